// The order-preserving INI document: any text parses, writes back byte for byte, and survives edits.
#include "common/config_files.h"
#include "common/ini_file.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

// Feeds arbitrary text to the INI parser and aborts when a promise breaks: unedited text must come
// back identical, each listed key must be found again, and a float just written must read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::AsText(data, size);
    common::IniFile ini = common::IniFile::Parse(text);
    if (ini.Text() != text) std::abort();

    for (const std::string& section : ini.Sections())
        for (const std::string& key : ini.Keys(section)) {
            if (!ini.Get(section, key)) std::abort();
            (void)ini.ReadInt(section, key, 0);
            (void)ini.ReadFloat(section, key, 0.0);
        }
    ini.WriteString("settings", "savesett.", "1");
    ini.WriteStringFirst("settings", "savesett.", "2");
    ini.WriteFloat("System", "max. dRRI", 0.25);
    // 0.25 is exact in binary, so its text can be compared character by character.
    if (ini.ReadString("System", "max. dRRI", "") != "0.25") std::abort();
    (void)common::IniFile::Parse(ini.Text());

    (void)common::RewriteSaveSettingsLine(text, 1);
    return 0;
}
