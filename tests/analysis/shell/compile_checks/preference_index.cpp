// Built by the test "PreferenceRawIndexDoesNotCompile": the tables are read through their typed keys, and an index
// into a table does not compile. With QUMO_RAW_INDEX defined the file must fail to build on the subscript.

#include "analysis/shell/preference_keys.h"

int ReadThroughKey(const shell::PreferenceSet& set) {
    return shell::pref::Get(set, shell::pref::common::SegmentLength);
}

#ifdef QUMO_RAW_INDEX
int ReadByIndex(const shell::PreferenceSet& set) { return set[4]; }
#endif
