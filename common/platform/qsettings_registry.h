#pragma once
// The per-user registry through QSettings, organisation "Tarvolin" and the product's name: the real registry
// (HKEY_CURRENT_USER\Software\Tarvolin\<product>) on Windows, a per-user INI file elsewhere
// (<config folder>/Tarvolin/<product>.ini, the folder Tarvolin standing for the maker key).
//
// Key paths are those of common::Registry: "Tarvolin" is the maker key, "Tarvolin/<product>" the product key,
// deeper paths are groups inside it ("Tarvolin/Qumo/YebList"). Other paths name nothing: they do not exist,
// read nothing, and writing to them throws std::invalid_argument.

#include "common/registry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace platform {

class QSettingsRegistry : public common::Registry {
public:
    // The user's own store.
    explicit QSettingsRegistry(std::string product);
    // The same layout below `folder` instead of the user's configuration folder (tests, portable runs).
    QSettingsRegistry(std::string product, const std::filesystem::path& folder);
    ~QSettingsRegistry() override;

    bool KeyExists(std::string_view keyPath) const override;
    void CreateKey(std::string_view keyPath) override;
    std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) const override;
    // Throws common::UserError when the store cannot be written.
    void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) override;

private:
    enum class Target { None, Maker, Product };
    // Which store the path names, and the group path inside the product store ("" for the product key).
    Target Resolve(std::string_view keyPath, std::string& group) const;

    std::string product_;
    std::optional<std::filesystem::path> folder_;  // set: INI files below it
    std::unique_ptr<QSettings> settings_;          // the product key
};

}  // namespace platform
