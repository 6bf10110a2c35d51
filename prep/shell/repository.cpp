/*
 * Moves a prepared recording between the work folder and its three repository files. Saving
 * formats the beats from memory but copies ECG and markers from the work files; restoring copies
 * all of them back by way of temporary files. The beat text uses the line format of the RR work
 * file, without a first line, so a restore needs no conversion. EntryFor ties the files together
 * by base name, and the helpers Exists and Remove decide what a missing file means.
 */
#include "prep/shell/repository.h"

#include "common/atomic_file.h"
#include "common/user_error.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/prep_utils.h"
#include "prep/shell/rr_work_file.h"

#include <algorithm>
#include <fstream>

namespace prep {

namespace fs = std::filesystem;

fs::path RepositoryDir(const fs::path& program_dir) { return program_dir / kRepositoryFolder; }

// Folder and last extension of the source are dropped, so "x/a.edf" and "y/a.dat" share one entry,
// and saving the second replaces the first. The path of an entry file in the same folder maps to
// its own entry.
RepositoryEntry EntryFor(const fs::path& repository_dir, const fs::path& source) {
    const std::string base = source.stem().string();  // the complete base name: "a.b.edf" gives "a.b"
    return {repository_dir / (base + ".rpr"), repository_dir / (base + ".rpd"), repository_dir / (base + ".rpe")};
}

std::string FormatEntryBeats(const BeatList& beats) {
    std::string text;
    // An estimate: "3850.00", TAB, "850.00" and CR LF take 16 bytes; longer lines just make the
    // string grow.
    text.reserve(static_cast<std::size_t>(beats.BeatCount()) * 20);
    for (std::int64_t i = 0; i < beats.BeatCount(); ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Beat times are held in seconds and RR in ms, so just the time is scaled: 3.85 s is
        // written as 3850.00.
        AppendRrLine(text, beats.BeatTime[u] * 1000.0, beats.BeatRR[u]);
    }
    return text;
}

namespace {

// Copies `from` to `to` (atomically), appending a rate trailer when `rate_hz` > 0 and the data lacks one.
void CopyEcg(const fs::path& from, const fs::path& to, int rate_hz) {
    EcgWorkFileReader reader(from);
    const bool has_trailer = reader.Info().trailer_rate.has_value();
    // The rate matters just for data without a trailer. It is checked before the writer is
    // created, so a bad rate leaves an existing target alone.
    if (!has_trailer && (rate_hz < 1 || rate_hz > kMaxTrailerRate))
        throw common::UserError("The sampling rate " + std::to_string(rate_hz) +
                                " Hz cannot be stored with the recording in the Repository.");
    EcgWorkFileWriter writer(to);
    std::vector<std::int16_t> block(1 << 16);
    for (;;) {
        const std::size_t got = reader.Read(block);
        if (got == 0) break;
        writer.Append(std::span<const std::int16_t>(block.data(), got));
    }
    // The source's trailer has already been copied along with the samples; Finish would add a
    // second one, and an entry holds exactly one.
    if (has_trailer)
        writer.FinishWithoutTrailer();
    else
        writer.Finish(rate_hz);
}

// A folder of that name, or a failed query, counts as missing.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A file that does not exist is no error for fs::remove, so callers need not check first.
void Remove(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) throw common::UserError("Cannot delete file " + p.string() + ": " + ec.message());
}

}  // namespace

void SaveRepositoryEntry(const RepositoryEntry& entry, const BeatList& beats, const fs::path& ecg_work_file,
                         const fs::path& marker_work_file, int rate_hz) {
    // Checked before the first write, so an older entry of the same name survives when the work
    // file is missing.
    if (!Exists(ecg_work_file)) throw common::UserError("File " + ecg_work_file.string() + " is missing.");
    common::WriteFileAtomic(entry.rpr, FormatEntryBeats(beats));
    CopyEcg(ecg_work_file, entry.rpd, rate_hz);
    // A recording without markers has no marker file in its entry; one left by an earlier recording of the same
    // name would give this one its markers.
    if (Exists(marker_work_file))
        CopyFileTXT(marker_work_file, entry.rpe);
    else
        Remove(entry.rpe);
}

RestoredWorkFiles RestoreRepositoryEntry(const RepositoryEntry& entry, const fs::path& work_dir) {
    for (const fs::path& p : {entry.rpr, entry.rpd})
        if (!Exists(p))
            throw common::UserError("The Repository entry " + entry.rpr.stem().string() + " is incomplete: file " +
                                    p.string() + " is missing.");
    {
        // The ECG copy must carry a trailer, or the restored beats would not line up with its samples.
        const EcgFileInfo info = InspectEcgWorkFile(entry.rpd);
        if (!info.trailer_rate)
            throw common::UserError("The Repository entry " + entry.rpr.stem().string() +
                                    " has no sampling rate in its ECG file.");
    }
    RestoredWorkFiles r;
    r.rr_work_file = work_dir / kRrWorkFileName;
    r.ecg_work_file = work_dir / kEcgWorkFileName;
    r.marker_work_file = work_dir / kMarkerWorkFileName;
    std::error_code ec;
    // On failure file_size returns the largest value, which is above 0, so `ec` must be tested
    // too, and after the call that sets it. An absent or empty marker file gives false.
    r.has_markers = fs::file_size(entry.rpe, ec) > 0 && !ec;

    // Copies first, beside the work files; the work files are replaced only when all copies are complete.
    const fs::path rr_tmp = work_dir / "Temp.tmp.restore";
    const fs::path ecg_tmp = work_dir / "Temp1.tmp.restore";
    const fs::path ema_tmp = work_dir / "Temp.ema.restore";
    try {
        CopyFileTXT(entry.rpr, rr_tmp);
        CopyFileTXT(entry.rpd, ecg_tmp);
        if (r.has_markers) CopyFileTXT(entry.rpe, ema_tmp);
    } catch (...) {
        // The error code overload keeps a failed cleanup from replacing the exception that is
        // rethrown.
        for (const fs::path& p : {rr_tmp, ecg_tmp, ema_tmp}) fs::remove(p, ec);
        throw;
    }
    auto rename = [](const fs::path& from, const fs::path& to) {
        std::error_code e;
        fs::rename(from, to, e);
        if (e) throw common::UserError("Cannot replace file " + to.string() + ": " + e.message());
    };
    rename(rr_tmp, r.rr_work_file);
    rename(ecg_tmp, r.ecg_work_file);
    // Without markers, the previous recording's marker work file has to go, or its markers would
    // be taken for this one's.
    if (r.has_markers)
        rename(ema_tmp, r.marker_work_file);
    else
        Remove(r.marker_work_file);
    return r;
}

void DeleteRepositoryEntry(const RepositoryEntry& entry) {
    // The rpr goes first: once it is gone ListRepositoryEntries no longer shows the entry, even if
    // a later removal throws.
    for (const fs::path& p : {entry.rpr, entry.rpd, entry.rpe}) Remove(p);
}

void DeleteAllRepositoryEntries(const fs::path& repository_dir) {
    std::error_code ec;
    // If the folder cannot be opened the loop has nothing to visit. Regular files go whatever
    // their extension; subfolders and their contents stay.
    for (const auto& e : fs::directory_iterator(repository_dir, ec))
        if (e.is_regular_file()) Remove(e.path());
}

std::vector<fs::path> ListRepositoryEntries(const fs::path& repository_dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // An entry counts by its rpr alone, and a folder that cannot be opened gives an empty list.
    // Directory order is unspecified, hence the sort below.
    for (const auto& e : fs::directory_iterator(repository_dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".rpr") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace prep
