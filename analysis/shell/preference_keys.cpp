#include "analysis/shell/preference_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell::pref {

namespace {
std::size_t At(int index) {
    // Keys are compile-time constants inside the table; a bad one is a programming error.
    return static_cast<std::size_t>(std::clamp(index, 0, kPreferenceSize - 1));
}
}  // namespace

Colour Get(const PreferenceSet& table, ColourKey key) { return Colour{table[At(key.index)]}; }
bool Get(const PreferenceSet& table, FlagKey key) { return table[At(key.index)] == 1; }
bool Get(const PreferenceSet& table, SwitchKey key) { return table[At(key.index)] != 0; }
int Get(const PreferenceSet& table, DirectionKey key) {
    return std::clamp<std::int32_t>(table[At(key.index)], 0, kDirectionCount - 1);
}
int Get(const PreferenceSet& table, PatternKey key) {
    return std::clamp<std::int32_t>(table[At(key.index)], 0, kPatternCount - 1);
}
double Get(const PreferenceSet& table, ScaledKey key) { return table[At(key.index)] / 10000.0; }
std::int32_t Get(const PreferenceSet& table, IntKey key) { return table[At(key.index)]; }

void Set(PreferenceSet& table, ColourKey key, Colour value) { table[At(key.index)] = value.raw; }
void Set(PreferenceSet& table, FlagKey key, bool value) { table[At(key.index)] = value ? 1 : 0; }
void Set(PreferenceSet& table, SwitchKey key, bool value) { table[At(key.index)] = value ? 1 : 0; }
void Set(PreferenceSet& table, DirectionKey key, int value) {
    table[At(key.index)] = std::clamp(value, 0, kDirectionCount - 1);
}
void Set(PreferenceSet& table, PatternKey key, int value) {
    table[At(key.index)] = std::clamp(value, 0, kPatternCount - 1);
}
void Set(PreferenceSet& table, ScaledKey key, double value) {
    // Clamp instead of letting the product wrap around the 32-bit range.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    double scaled = std::isnan(value) ? 0.0 : std::nearbyint(value * 10000.0);
    table[At(key.index)] = static_cast<std::int32_t>(std::clamp(scaled, lo, hi));
}
void Set(PreferenceSet& table, IntKey key, std::int32_t value) { table[At(key.index)] = value; }

}  // namespace shell::pref
