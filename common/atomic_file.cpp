/*
 * Writes a file by way of a temporary neighbour and a rename. Write collects small pieces in a
 * buffer, Flush and WriteOut pass them to the descriptor, and Commit flushes, optionally syncs,
 * closes and renames, in that order. Once committed_ is set, by success or by failure, the object
 * accepts no more calls to Write or Commit and the destructor has nothing to remove.
 */
#include "common/atomic_file.h"

#include "common/user_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace common {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// The name stays in the target's folder because a rename cannot cross file systems. Should the
// random suffix already be taken, O_EXCL makes the open fail and the existing file is not
// overwritten.
std::filesystem::path TempNameFor(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
    return std::filesystem::path(target.string() + suffix);
}

[[noreturn]] void Throw(const std::filesystem::path& target, const std::string& why) {
    throw UserError("Cannot write file " + target.string() + ": " + why);
}

}  // namespace

AtomicOutFile::AtomicOutFile(std::filesystem::path target, Durability durability)
    : target_(std::move(target)), durability_(durability) {
    temp_ = TempNameFor(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) Throw(target_, std::strerror(errno));
}

AtomicOutFile::~AtomicOutFile() {
    if (!committed_) {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

// The error number comes in as a value because close and unlink may change errno before the
// message is built.
void AtomicOutFile::Fail(int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    committed_ = true;  // nothing left to clean up
    Throw(target_, std::strerror(err));
}

void AtomicOutFile::WriteOut(const char* p, std::size_t left) {
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicOutFile::Flush() {
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void AtomicOutFile::Write(const void* data, std::size_t size) {
    if (committed_ || fd_ < 0) Throw(target_, "already closed");
    const char* p = static_cast<const char*>(data);
    if (size >= kBufferSize) {  // a large piece goes out as it stands, without a copy
        // Buffered bytes must go out first to keep the order of the stream.
        Flush();
        WriteOut(p, size);
        return;
    }
    while (size > 0) {
        // With 1,000,000 bytes buffered, a piece of 100,000 fills the remaining 48,576, is
        // flushed, and leaves 51,424 in the buffer.
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t n = size < room ? size : room;
        buffer_.insert(buffer_.end(), p, p + n);
        p += n;
        size -= n;
        if (buffer_.size() == kBufferSize) Flush();
    }
}

void AtomicOutFile::Commit() {
    if (committed_ || fd_ < 0) Throw(target_, "already closed");
    Flush();
    if (durability_ == Durability::kSync && ::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    // Cleared before closing, so that Fail does not close the same descriptor twice.
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    committed_ = true;
    if (ec) {
        ::unlink(temp_.c_str());
        Throw(target_, ec.message());
    }
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view data) {
    AtomicOutFile out(path);
    out.Write(data);
    out.Commit();
}

}  // namespace common
