#pragma once
// Test support: a fresh temporary folder per test, removed afterwards, and whole-file read and write helpers.
// Header only, so every test folder can use it without a library of its own.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace test_support {

// The whole content of a file in binary; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `text` to the file in binary, replacing what was there.
inline void WriteText(const std::filesystem::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Replaces line `line` (1-based) of a CR LF text with `with`; the line must exist.
inline void ReplaceLine(std::string& text, int line, std::string_view with) {
    std::size_t pos = 0;
    for (int i = 1; i < line; ++i) pos = text.find("\r\n", pos) + 2;
    text.replace(pos, text.find("\r\n", pos) - pos, with);
}

// How many entries a folder holds (to check that no temporary file was left behind).
inline std::size_t FileCount(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}));
}

// A new, empty folder below the system's temporary folder, named `prefix` plus the process id and a random part
// (tests of one program may run in parallel), removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "qumo_test") {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / (std::string(prefix) + "_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // The path of `name` in the folder, as a string.
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    std::string Dir() const { return path_.string(); }
    // Writes a file into the folder and gives its path.
    std::string Write(std::string_view name, std::string_view text) const {
        WriteText(path_ / name, text);
        return File(name);
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
