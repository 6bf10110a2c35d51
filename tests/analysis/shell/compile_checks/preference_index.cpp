// Built by the tests "PreferenceRawIndexDoesNotCompile" and "PreferenceKeyOfTheOtherTableDoesNotCompile": the tables
// are read through their typed keys, each key against its own kind of table only. With QUMO_RAW_INDEX defined the
// file must fail to build on the subscript; with QUMO_OTHER_TABLE, on the keys read from the other kind of table.

#include "analysis/shell/preference_keys.h"

int ReadThroughKey(const shell::CommonTable& common, const shell::PreferenceSet& set) {
    return shell::pref::Get(common, shell::pref::common::SegmentLength) +
           shell::pref::Get(set, shell::pref::tacho::Plot).raw;
}

#ifdef QUMO_RAW_INDEX
int ReadByIndex(const shell::PreferenceSet& set) { return set[4]; }
#endif

#ifdef QUMO_OTHER_TABLE
int ReadCommonKeyFromASet(const shell::PreferenceSet& set) {
    return shell::pref::Get(set, shell::pref::common::SegmentLength);
}
bool ReadSetKeyFromTheCommonSettings(const shell::CommonTable& common) {
    return shell::pref::Get(common, shell::pref::tacho::NoBack);
}
#endif
