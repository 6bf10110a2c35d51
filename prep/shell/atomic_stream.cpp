/*
 * Collects output in a 1 MiB buffer, writes it to a randomly named temporary file and renames that
 * over the target on Commit. Writing is possible while fd_ is open and committed_ is false. A
 * failed write, sync, close or rename sets committed_ too, so that later calls refuse and the
 * destructor has nothing to remove.
 */
#include "prep/shell/atomic_stream.h"

#include "common/user_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace prep {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Extending the full target path keeps the file in the same folder, since a rename cannot cross
// file systems.
std::filesystem::path TempNameFor(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(rng()));
    return std::filesystem::path(target.string() + suffix);
}

}  // namespace

AtomicOutFile::AtomicOutFile(std::filesystem::path target) : target_(std::move(target)) {
    temp_ = TempNameFor(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) throw common::UserError("Cannot write file " + target_.string() + ": " + std::strerror(errno));
    buffer_.reserve(kBufferSize);
}

AtomicOutFile::~AtomicOutFile() {
    if (!committed_) {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void AtomicOutFile::Fail(int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    committed_ = true;  // nothing left to clean up
    throw common::UserError("Cannot write file " + target_.string() + ": " + std::strerror(err));
}

void AtomicOutFile::Flush() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        // write may take fewer bytes than offered; the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void AtomicOutFile::Write(const void* data, std::size_t size) {
    if (committed_ || fd_ < 0) throw common::UserError("Cannot write file " + target_.string() + ": already closed");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // Above 0 here, because a full buffer is flushed at once; otherwise the loop would not
        // advance.
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t n = size < room ? size : room;
        buffer_.insert(buffer_.end(), p, p + n);
        p += n;
        size -= n;
        if (buffer_.size() == kBufferSize) Flush();
    }
}

void AtomicOutFile::Commit() {
    if (committed_ || fd_ < 0) throw common::UserError("Cannot write file " + target_.string() + ": already closed");
    Flush();
    // Synced before the rename, so that a crash does not leave the target's name on data that had
    // not reached the disk.
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    // Cleared first so that Fail does not close the descriptor a second time.
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) {
        ::unlink(temp_.c_str());
        committed_ = true;
        throw common::UserError("Cannot write file " + target_.string() + ": " + ec.message());
    }
    committed_ = true;
}

}  // namespace prep
