#pragma once
// Two running instances never share work files: each takes a lock on its work folder. The first instance works in
// the program folder; a later one, finding it locked, works in the first free subfolder "Instance 2",
// "Instance 3", ... of it. The lock goes with the object.

#include <QLockFile>

#include <filesystem>
#include <memory>

namespace prep_ui {

class WorkFolderLock {
public:
    // Locks `program_dir` or the first free instance subfolder (created when missing). Throws common::UserError
    // when no folder can be locked.
    explicit WorkFolderLock(const std::filesystem::path& program_dir);
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace prep_ui
