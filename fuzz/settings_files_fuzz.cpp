// The settings files of the analysis program: the 300-line integer tables (preference sets, common settings) with
// their range check, and the system settings file read key by key into a session.
#include "analysis/shell/settings_store.h"
#include "analysis/shell/system_ini.h"
#include "common/int_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::AsText(data, size);
    const auto values = common::ParseIntTable(text, shell::kPreferenceSize);
    shell::CommonTable table{};
    auto it = table.begin();  // the whole table in file order, as the settings reader fills it
    for (std::size_t i = 0; it != table.end() && i < values.size(); ++i, ++it) *it = values[i].value_or(0);
    (void)shell::CheckCommonSettingsRanges(table, std::nullopt);

    common::IniFile ini = common::IniFile::Parse(text);
    shell::AnalysisSession session;
    const auto repaired = shell::ReadSystemSettings(ini, session);
    (void)shell::RepairedKeysMessage(repaired);
    shell::WriteExitSettings(ini, session);
    (void)ini.Text();
    return 0;
}
