#pragma once
// The integer a settings file holds at `index` of a table. The program reads the tables only through their typed
// keys; the tests of the encodings and of the files look at the stored integers through this.

#include "analysis/shell/session.h"

#include <cstdint>

namespace qumo_test {

template <shell::pref::Table T>
std::int32_t& Stored(shell::IntTable<T>& table, int index) {
    return *(table.begin() + index);
}
template <shell::pref::Table T>
std::int32_t Stored(const shell::IntTable<T>& table, int index) {
    return *(table.begin() + index);
}

}  // namespace qumo_test
