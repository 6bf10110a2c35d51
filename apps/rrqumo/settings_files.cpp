// Writes the settings files of an installation (and its sample folders) into the folder given as the argument,
// unless they are there.

#include "prep/shell/prep_settings.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: rrqumo_settings_files <folder>\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    const prep::Edition edition = prep::MakeEdition(QUMO_EDITION_LETTER);
    try {
        for (const char* sub : {"ECGsamples", "RRIsamples", "Repository"})
            std::filesystem::create_directories(folder / sub);
        if (!std::filesystem::exists(folder / edition.SystemFileName()))
            prep::WriteDefaultPrepSettingsFiles(folder, edition);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
