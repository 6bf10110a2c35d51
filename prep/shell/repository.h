#pragma once
// The repository of prepared recordings: <ProgramDir>/Repository holds three files per recording, named by the
// complete base name of the source: <base>.rpr (the beat list as "<ms>\t<RR ms>" lines), <base>.rpd (the ECG work
// file with exactly one rate trailer) and <base>.rpe (the marker work file; only when the recording has markers).

#include <filesystem>
#include <string>
#include <vector>

#include "prep/shell/beat_list.h"

namespace prep {

inline constexpr const char* kRepositoryFolder = "Repository";

std::filesystem::path RepositoryDir(const std::filesystem::path& program_dir);

// The entry files of a source or entry path: <dir>/<complete base name>.rpr/.rpd/.rpe.
struct RepositoryEntry {
    std::filesystem::path rpr, rpd, rpe;
};
RepositoryEntry EntryFor(const std::filesystem::path& repository_dir, const std::filesystem::path& source);

// The beat list text of an entry (no header line).
std::string FormatEntryBeats(const BeatList& beats);

// Saves the current recording as an entry (each file written atomically). The ECG work file is copied as it is
// when it ends with a rate trailer, else with the trailer of `rate_hz` appended; the marker work file is copied
// when it exists, else the entry keeps no marker file (an older one is removed). Throws common::UserError (a
// missing ECG work file included); files already written stay.
void SaveRepositoryEntry(const RepositoryEntry& entry, const BeatList& beats,
                         const std::filesystem::path& ecg_work_file, const std::filesystem::path& marker_work_file,
                         int rate_hz);

// Restores an entry into the work files: its beat list and ECG files must exist (else common::UserError and nothing
// is touched); they are copied to temporary files in the work folder first and renamed over the work files only
// when every copy succeeded. An entry without a marker file (or with an empty one) leaves no marker work file.
struct RestoredWorkFiles {
    std::filesystem::path rr_work_file, ecg_work_file, marker_work_file;
    bool has_markers = false;
};
RestoredWorkFiles RestoreRepositoryEntry(const RepositoryEntry& entry, const std::filesystem::path& work_dir);

// Deletes exactly the three files of the entry (those that exist). Throws common::UserError when one cannot be
// removed.
void DeleteRepositoryEntry(const RepositoryEntry& entry);
// Deletes every file of the repository folder.
void DeleteAllRepositoryEntries(const std::filesystem::path& repository_dir);

// The entries' rpr files, sorted by name.
std::vector<std::filesystem::path> ListRepositoryEntries(const std::filesystem::path& repository_dir);

}  // namespace prep
