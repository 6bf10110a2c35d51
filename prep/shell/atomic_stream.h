#pragma once
// A file written as a stream and committed atomically: the bytes go to a temporary file in the target's folder,
// which replaces the target only on Commit. Large outputs (work files of long recordings) never sit in memory.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace prep {

class AtomicOutFile {
public:
    // Throws common::UserError when the temporary file cannot be created.
    explicit AtomicOutFile(std::filesystem::path target);
    ~AtomicOutFile();  // an uncommitted file is removed; the target stays as it was
    AtomicOutFile(const AtomicOutFile&) = delete;
    AtomicOutFile& operator=(const AtomicOutFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Flushes, syncs and renames over the target. Throws common::UserError on failure (the target is untouched).
    void Commit();
    const std::filesystem::path& Target() const { return target_; }

private:
    void Flush();
    [[noreturn]] void Fail(int err);
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    std::vector<char> buffer_;
    bool committed_ = false;
};

}  // namespace prep
