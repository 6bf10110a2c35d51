#pragma once
// Every file the programs write goes through here: the data lands in a temporary file in the target's folder
// and is renamed over the target only when it is complete, so a failed write leaves the old file as it was.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace common {

// A file written as a stream and committed atomically: the bytes go to a temporary file in the target's folder,
// which replaces the target only on Commit. Large outputs (work files of long recordings) never sit in memory.
class AtomicOutFile {
public:
    // kSync flushes the data to the disk before the rename, so a crash leaves either the old or the new file.
    // kNoSync is for scratch files nothing reads after a crash: a failed write still never leaves half a file.
    enum class Durability { kSync, kNoSync };

    // Throws common::UserError when the temporary file cannot be created.
    explicit AtomicOutFile(std::filesystem::path target, Durability durability = Durability::kSync);
    ~AtomicOutFile();  // an uncommitted file is removed; the target stays as it was
    AtomicOutFile(const AtomicOutFile&) = delete;
    AtomicOutFile& operator=(const AtomicOutFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Flushes, syncs (kSync) and renames over the target. Throws common::UserError on failure (the target is
    // untouched).
    void Commit();
    const std::filesystem::path& Target() const { return target_; }

private:
    void Flush();
    void WriteOut(const char* p, std::size_t size);
    [[noreturn]] void Fail(int err);
    std::filesystem::path target_;
    std::filesystem::path temp_;
    Durability durability_;
    int fd_ = -1;
    std::vector<char> buffer_;
    bool committed_ = false;
};

// Writes `data` to `path` atomically. Throws common::UserError with a readable text on failure.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view data);

}  // namespace common
