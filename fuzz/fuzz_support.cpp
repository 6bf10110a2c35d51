/*
 * Gives a fuzz process its own temporary folder and writes input files. Failure to create the
 * folder or write a file aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz_support {

namespace {

struct OwnDir {
    std::filesystem::path path;
    OwnDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qumo-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern then holds the real folder
        // name.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~OwnDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& WorkDir() {
    static OwnDir dir;
    return dir.path;
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also catches late write errors.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace fuzz_support
