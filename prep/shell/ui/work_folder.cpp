#include "prep/shell/ui/work_folder.h"

#include "common/user_error.h"

#include <QString>

namespace prep_ui {

namespace {
constexpr const char* kLockName = "RRQumo.lock";
constexpr int kMaxInstances = 64;
}  // namespace

WorkFolderLock::WorkFolderLock(const std::filesystem::path& program_dir) {
    for (int n = 1; n <= kMaxInstances; ++n) {
        const std::filesystem::path dir = n == 1 ? program_dir : program_dir / ("Instance " + std::to_string(n));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) continue;
        auto lock = std::make_unique<QLockFile>(QString::fromStdString((dir / kLockName).string()));
        lock->setStaleLockTime(0);  // a lock of a process that died is taken over
        if (lock->tryLock(0)) {
            folder_ = dir;
            lock_ = std::move(lock);
            return;
        }
        // Only a lock held by another instance sends this one on to the next folder; a folder in which no lock
        // file can be made cannot hold work files either.
        if (n == 1 && lock->error() != QLockFile::LockFailedError)
            throw common::UserError("The folder " + program_dir.string() +
                                    " cannot be written: RRQumo keeps its work files there.");
    }
    throw common::UserError("No work folder is free in " + program_dir.string() + ".");
}

WorkFolderLock::~WorkFolderLock() {
    if (lock_) lock_->unlock();
}

}  // namespace prep_ui
