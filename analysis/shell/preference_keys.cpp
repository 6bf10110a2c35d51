#include "analysis/shell/preference_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell::pref {

// The one place that indexes the tables.
struct TableAccess {
    static std::int32_t& At(PreferenceSet& t, int index) { return t.values_[Slot(index)]; }
    static std::int32_t At(const PreferenceSet& t, int index) { return t.values_[Slot(index)]; }

private:
    // Keys are compile-time constants inside the table; a bad one is a programming error.
    static std::size_t Slot(int index) { return static_cast<std::size_t>(std::clamp(index, 0, kPreferenceSize - 1)); }
};

namespace {
std::int32_t& Entry(PreferenceSet& t, int index) { return TableAccess::At(t, index); }
std::int32_t Entry(const PreferenceSet& t, int index) { return TableAccess::At(t, index); }
}  // namespace

Colour Get(const PreferenceSet& table, ColourKey key) { return Colour{Entry(table, key.index)}; }
bool Get(const PreferenceSet& table, FlagKey key) { return Entry(table, key.index) == 1; }
bool Get(const PreferenceSet& table, SwitchKey key) { return Entry(table, key.index) != 0; }
int Get(const PreferenceSet& table, DirectionKey key) {
    return std::clamp<std::int32_t>(Entry(table, key.index), 0, kDirectionCount - 1);
}
int Get(const PreferenceSet& table, PatternKey key) {
    return std::clamp<std::int32_t>(Entry(table, key.index), 0, kPatternCount - 1);
}
double Get(const PreferenceSet& table, ScaledKey key) { return Entry(table, key.index) / 10000.0; }
std::int32_t Get(const PreferenceSet& table, IntKey key) { return Entry(table, key.index); }

void Set(PreferenceSet& table, ColourKey key, Colour value) { Entry(table, key.index) = value.raw; }
void Set(PreferenceSet& table, FlagKey key, bool value) { Entry(table, key.index) = value ? 1 : 0; }
void Set(PreferenceSet& table, SwitchKey key, bool value) { Entry(table, key.index) = value ? 1 : 0; }
void Set(PreferenceSet& table, DirectionKey key, int value) {
    Entry(table, key.index) = std::clamp(value, 0, kDirectionCount - 1);
}
void Set(PreferenceSet& table, PatternKey key, int value) {
    Entry(table, key.index) = std::clamp(value, 0, kPatternCount - 1);
}
void Set(PreferenceSet& table, ScaledKey key, double value) {
    // Clamp instead of letting the product wrap around the 32-bit range.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    double scaled = std::isnan(value) ? 0.0 : std::nearbyint(value * 10000.0);
    Entry(table, key.index) = static_cast<std::int32_t>(std::clamp(scaled, lo, hi));
}
void Set(PreferenceSet& table, IntKey key, std::int32_t value) { Entry(table, key.index) = value; }

}  // namespace shell::pref
