#pragma once
// The integer a settings file holds at `index` of a table. The program reads the tables only through their typed
// keys; the tests of the encodings and of the files look at the stored integers through this.

#include "analysis/shell/session.h"

#include <cstdint>

namespace qumo_test {

inline std::int32_t& Stored(shell::PreferenceSet& table, int index) { return *(table.begin() + index); }
inline std::int32_t Stored(const shell::PreferenceSet& table, int index) { return *(table.begin() + index); }

}  // namespace qumo_test
