// Writes the settings files of an installation into the folder given as the argument, unless they are there.

#include "analysis/shell/default_settings.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: qumo_settings_files <folder>\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    if (std::filesystem::exists(folder / "QumoSystem.cfg")) return 0;
    try {
        shell::WriteDefaultSettingsFiles(folder);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
