#pragma once
// Test helper: runs a scope under a C locale whose decimal separator is ',' (German), so that tests show that
// number texts of the system's own files do not follow the locale. When the machine has no such locale
// installed, one is compiled once with localedef into the temp folder and found through LOCPATH.

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qumo_test {

class ScopedCommaLocale {
public:
    ScopedCommaLocale() {
        const char* cur = std::setlocale(LC_ALL, nullptr);
        saved_ = cur ? cur : "C";
        ok_ = Try();
    }
    ~ScopedCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    // False when no ',' locale could be had; the caller skips.
    bool ok() const { return ok_; }

private:
    static bool Active() {
        const std::lconv* lc = std::localeconv();
        return lc && lc->decimal_point && std::string(lc->decimal_point) == ",";
    }

    bool Try() {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") && Active()) return true;
        namespace fs = std::filesystem;
        const fs::path root = fs::temp_directory_path() / ("qumo_test_locales_" + std::to_string(::getuid()));
        if (!fs::exists(root / "de_DE.UTF-8")) {
            // Build beside the final place and move it in, so parallel test programs never see half a locale.
            const fs::path work = root.string() + "_" + std::to_string(::getpid());
            std::error_code ec;
            fs::create_directories(work, ec);
            const std::string cmd =
                "localedef -i de_DE -f UTF-8 '" + (work / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) {
                fs::create_directories(root, ec);
                fs::rename(work / "de_DE.UTF-8", root / "de_DE.UTF-8", ec);
            }
            fs::remove_all(work, ec);
        }
        ::setenv("LOCPATH", root.c_str(), 1);
        return std::setlocale(LC_ALL, "de_DE.UTF-8") && Active();
    }

    std::string saved_;
    bool ok_ = false;
};

}  // namespace qumo_test
