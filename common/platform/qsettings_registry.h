#pragma once
// The per-user registry through QSettings, organisation "Tarvolin": the real registry
// (HKEY_CURRENT_USER\Software\Tarvolin\<product>) on Windows, one per-user INI file per product elsewhere
// (<config folder>/Tarvolin/<product>.ini, the folder Tarvolin standing for the maker key).
//
// Key paths are those of common::Registry: "Tarvolin" is the maker key, "Tarvolin/<product>" a product key (any
// product of the maker: a program reads its siblings' keys and may keep its window placement under another
// product's name), deeper paths are groups inside it ("Tarvolin/Qumo/YebList"). Paths outside the maker key name
// nothing: they do not exist, read nothing, and writing to them throws std::invalid_argument.

#include "common/registry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace platform {

class QSettingsRegistry : public common::Registry {
public:
    // The user's own store.
    QSettingsRegistry();
    // The same layout below `folder` instead of the user's configuration folder (tests, portable runs).
    explicit QSettingsRegistry(const std::filesystem::path& folder);
    ~QSettingsRegistry() override;

    bool KeyExists(std::string_view keyPath) const override;
    void CreateKey(std::string_view keyPath) override;
    std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) const override;
    // Throws common::UserError when the store cannot be written.
    void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) override;

private:
    enum class Target { None, Maker, Product };
    // Which store the path names, the product it names (for Target::Product) and the group path inside the
    // product store ("" for the product key).
    Target Resolve(std::string_view keyPath, std::string& product, std::string& group) const;
    // The store of a product (opened once); the INI file's name keeps the spelling of an existing file.
    QSettings& Store(const std::string& product) const;
    std::filesystem::path ProductFile(const std::string& product) const;
    bool ProductExists(const std::string& product) const;

    std::optional<std::filesystem::path> folder_;                       // set: INI files below it
    mutable std::map<std::string, std::unique_ptr<QSettings>> stores_;  // by product name in lower case
};

}  // namespace platform
