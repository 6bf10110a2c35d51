#pragma once
// Per-user registry values (installation folder, product version, first-run restore flag, window placement,
// recent files) behind a small interface, so that the core reads and writes them without knowing where they live.
// Key paths are relative to the user's software root and use '/' or '\' ("Tarvolin/Qumo/YebList"); key names
// compare without regard to case, as in the registry.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace common {

class Registry {
public:
    virtual ~Registry() = default;

    // True when the key exists (it may hold no values).
    virtual bool KeyExists(std::string_view keyPath) const = 0;
    // Creates the key (and the keys above it) when missing.
    virtual void CreateKey(std::string_view keyPath) = 0;
    // The text value `name` of the key; nothing when the key or the value is missing.
    virtual std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) const = 0;
    // Writes a text value, creating the key when missing.
    virtual void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) = 0;
};

// A registry in memory, for tests and for running without a real one.
class MemoryRegistry : public Registry {
public:
    bool KeyExists(std::string_view keyPath) const override;
    void CreateKey(std::string_view keyPath) override;
    std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) const override;
    void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) override;

private:
    // Normalised key path ("tarvolin/qumo") -> lower-case value name -> value.
    std::map<std::string, std::map<std::string, std::string>> keys_;
};

// A key path in one form: '/' separators, no separators at either end, lower case.
std::string NormaliseKeyPath(std::string_view keyPath);

}  // namespace common
