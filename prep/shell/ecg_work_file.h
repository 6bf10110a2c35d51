#pragma once
// The ECG work file: signed 16-bit little-endian samples of one ECG channel, no header, normally followed by the
// rate trailer (rate, rate, 11, 111). Readers recognise the trailer from the last four words alone; a file without
// it ends with samples. Writing goes to a temporary file beside the target, renamed over it only when complete.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "common/atomic_file.h"

namespace prep {

inline constexpr std::int16_t kTrailerMark1 = 11;
inline constexpr std::int16_t kTrailerMark2 = 111;
inline constexpr int kTrailerWords = 4;
// The trailer holds the rate in one signed 16-bit word.
inline constexpr int kMaxTrailerRate = 32767;

// The rate a trailer carries, or nothing when `last4` (the last four words of a file) is not a rate trailer.
std::optional<int> TrailerRate(std::span<const std::int16_t, 4> last4);

// What the last four words of an ECG work file say. Throws common::UserError when the file cannot be opened or
// holds fewer than four words (the trailer position would lie before its start).
struct EcgFileInfo {
    std::int64_t word_count = 0;      // length in 16-bit words, trailer included
    std::optional<int> trailer_rate;  // sampling rate in Hz when the file ends with a rate trailer
    std::int64_t SampleCount() const { return trailer_rate ? word_count - kTrailerWords : word_count; }
};
EcgFileInfo InspectEcgWorkFile(const std::filesystem::path& path);

// Sequential reader of the words of a work file (samples and trailer alike; the caller decides what to read).
class EcgWorkFileReader {
public:
    // Throws common::UserError when the file cannot be opened or holds fewer than four words.
    explicit EcgWorkFileReader(const std::filesystem::path& path);
    ~EcgWorkFileReader();
    EcgWorkFileReader(const EcgWorkFileReader&) = delete;
    EcgWorkFileReader& operator=(const EcgWorkFileReader&) = delete;

    const EcgFileInfo& Info() const { return info_; }
    std::int64_t Position() const { return position_; }  // in words from the start
    void Seek(std::int64_t word);                        // 0 .. word_count
    // Reads up to out.size() words from the current position; returns how many were read (0 at the end).
    // Throws common::UserError on a read error.
    std::size_t Read(std::span<std::int16_t> out);

private:
    std::filesystem::path path_;
    std::ifstream in_;
    EcgFileInfo info_;
    std::int64_t position_ = 0;
    std::vector<char> bytes_;
};

// Whole-file convenience for small files and tests: every word, trailer included.
std::vector<std::int16_t> ReadAllWords(const std::filesystem::path& path);

// Streaming writer. Samples go to a temporary file in the target's folder; Finish writes the trailer (when a rate
// is given), flushes and renames the file over the target. Destroying an unfinished writer removes the temporary
// file and leaves the target as it was.
class EcgWorkFileWriter {
public:
    // Throws common::UserError when the temporary file cannot be created.
    explicit EcgWorkFileWriter(const std::filesystem::path& target);
    ~EcgWorkFileWriter();
    EcgWorkFileWriter(const EcgWorkFileWriter&) = delete;
    EcgWorkFileWriter& operator=(const EcgWorkFileWriter&) = delete;

    void Append(std::int16_t word);
    void Append(std::span<const std::int16_t> words);
    std::int64_t WordsWritten() const { return words_written_; }

    // Writes rate, rate, 11, 111 and commits. A rate outside 1..32767 is refused (common::UserError) before
    // anything is committed: the trailer cannot hold it and the detection needs a positive rate.
    void Finish(int rate);
    // Commits the words as they are, without a trailer (channel files of the multichannel separator).
    void FinishWithoutTrailer();

private:
    common::AtomicOutFile out_;
    std::int64_t words_written_ = 0;
};

// Whole-file convenience: writes `samples` followed by the rate trailer, atomically.
void WriteEcgWorkFile(const std::filesystem::path& target, std::span<const std::int16_t> samples, int rate);

}  // namespace prep
