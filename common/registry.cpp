/*
 * Holds registry keys and their values in nested maps in memory. The methods bring key paths to
 * the form of NormaliseKeyPath, and value names to lower case, before they touch the maps, so any
 * spelling reaches the same entry. Parent keys are not stored on their own; KeyExists infers them
 * from a key below.
 */
#include "common/registry.h"

namespace common {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string NormaliseKeyPath(std::string_view keyPath) {
    std::string out;
    for (char c : keyPath) {
        if (c == '\\') c = '/';
        // Drops a separator at the start or behind another one, so "\Tarvolin//Qumo" becomes
        // "tarvolin/qumo".
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == '/') out.pop_back();
    return Lower(out);
}

bool MemoryRegistry::KeyExists(std::string_view keyPath) const {
    const std::string key = NormaliseKeyPath(keyPath);
    if (keys_.count(key)) return true;
    // A key exists as well when a key below it does.
    const std::string prefix = key + "/";
    // Keys sharing a prefix are neighbours in the sorted map, so looking at the first one not
    // below it is enough. The '/' at its end keeps "tarvolin/qumox" from counting as a child of
    // "tarvolin/qumo".
    auto it = keys_.lower_bound(prefix);
    return it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// The subscript adds an empty key when there is none and leaves the values of an existing one
// alone.
void MemoryRegistry::CreateKey(std::string_view keyPath) { keys_[NormaliseKeyPath(keyPath)]; }

std::optional<std::string> MemoryRegistry::ReadString(std::string_view keyPath, std::string_view name) const {
    auto k = keys_.find(NormaliseKeyPath(keyPath));
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(Lower(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

void MemoryRegistry::WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
    keys_[NormaliseKeyPath(keyPath)][Lower(name)] = std::string(value);
}

}  // namespace common
