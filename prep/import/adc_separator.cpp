/*
 * Splits an interleaved 16-bit recording into one file per channel and feeds the chosen ECG
 * channel to the work file as well. PlanAdcSplit settles everything that can be refused from the
 * file's size, its name and the settings, and SplitAdcFile then relies on that plan without
 * checking it again. Both must therefore get the same source and settings, with ExistingOutputs in
 * between for the overwrite question. The split runs in blocks of whole frames, a frame being one
 * sample of each channel, and commits its outputs after the last block.
 */
#include "prep/import/adc_separator.h"

#include <bit>
#include <memory>
#include <system_error>

#include "common/atomic_file.h"
#include "common/numbers.h"
#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

namespace {

// Counted over all channels together: 4000 samples in an eight-channel file are 500 frames.
constexpr std::int64_t kMinSamples = 4000;
// With eight channels a block is 5040 x 8 x 2 = 80640 bytes; progress and cancelling go by this
// step.
constexpr std::int64_t kSeparatorBlockFrames = 5040;
static_assert(std::endian::native == std::endian::little, "channel files are written as the host holds them");

// Two existing files are compared by identity, so different spellings or links to one file are
// caught. When either is missing, only the normalised paths can be compared.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

AdcSplitPlan PlanAdcSplit(const std::filesystem::path& source, const AdcSplitSettings& s) {
    const std::int64_t size = BinaryFile(source).Size();
    if (size / 2 < kMinSamples)
        throw ImportError(DiagnosticKind::kNotThisFormat,
                          "Selected file is not a multichannel binary format "
                          "compatible file.");
    const std::string name = source.filename().string();
    const char last = name.empty() ? '\0' : name.back();
    // Three characters are the least the name may have, because the base name below is cut three
    // from the end. An empty name gives a null character, which falls outside the digits too.
    if (last < '1' || last > '8' || name.size() < 3)
        throw ImportError(DiagnosticKind::kUnsupportedVariant,
                          "The channel count is the last character of the file name (1 to 8): " + name + ".");
    AdcSplitPlan plan;
    plan.channelCount = last - '0';
    if (s.ecgChannel < 0 || s.ecgChannel >= plan.channelCount)
        throw ImportError(DiagnosticKind::kBadChannel, "The ECG channel " + std::to_string(s.ecgChannel + 1) +
                                                           " is not one of the file's " +
                                                           std::to_string(plan.channelCount) + " channels.");
    CheckWorkFileRate(s.rate);
    plan.baseName = name.substr(0, name.size() - 3);
    for (int k = 0; k < plan.channelCount; ++k) {
        const auto out =
            s.channelDirs[static_cast<std::size_t>(k)] / (plan.baseName + s.channelExts[static_cast<std::size_t>(k)]);
        // The source is still being read while the outputs are written, and a commit onto it would
        // destroy the recording.
        if (SamePath(out, source))
            throw ImportError(DiagnosticKind::kBadValue, "The file of channel " + std::to_string(k + 1) + " (" +
                                                             out.string() + ") would replace the ADC file.");
        for (std::size_t j = 0; j < plan.outputs.size(); ++j)
            if (SamePath(out, plan.outputs[j]))
                throw ImportError(DiagnosticKind::kBadValue, "Channels " + std::to_string(j + 1) + " and " +
                                                                 std::to_string(k + 1) + " would write the same file " +
                                                                 out.string() + ".");
        plan.outputs.push_back(out);
    }
    // Bytes after the last whole frame are dropped: 24004 bytes of three channels give 4000 frames
    // of 6 bytes and leave 4 unread.
    plan.frames = size / (2 * plan.channelCount);
    // The rate check above has already refused 0, so the division is defined.
    plan.recordingSeconds = common::Round(static_cast<double>(plan.frames) / s.rate);
    return plan;
}

std::vector<std::filesystem::path> ExistingOutputs(const AdcSplitPlan& plan) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& p : plan.outputs)
        if (std::filesystem::exists(p, ec)) out.push_back(p);
    return out;
}

ConversionResult SplitAdcFile(const std::filesystem::path& source, const AdcSplitSettings& s, const AdcSplitPlan& plan,
                              const std::filesystem::path& workFile, const ProgressFn& progress) {
    const int n = plan.channelCount;
    BinaryFile in(source);
    MakeWorkFileFolder(workFile);
    std::vector<std::unique_ptr<common::AtomicOutFile>> files;
    for (const auto& p : plan.outputs) files.push_back(std::make_unique<common::AtomicOutFile>(p));
    prep::EcgWorkFileWriter work(workFile);
    ConversionResult result;
    ProgressTracker tracker(progress, plan.frames);
    std::vector<std::uint8_t> bytes;
    std::vector<std::vector<std::int16_t>> channels(static_cast<std::size_t>(n));
    std::int64_t done = 0;
    while (done < plan.frames) {
        const std::int64_t frames = std::min(kSeparatorBlockFrames, plan.frames - done);
        // The last block is usually shorter, and the buffers shrink with it so that the writes
        // below take no stale samples.
        bytes.resize(static_cast<std::size_t>(frames * n * 2));
        in.ReadExact(bytes);
        ByteCursor cur(bytes);
        for (auto& c : channels) c.resize(static_cast<std::size_t>(frames));
        for (std::int64_t f = 0; f < frames; ++f)
            for (int k = 0; k < n; ++k) {
                // Held as int because negating -32768 gives 32768, which 16 bits cannot hold;
                // after the division it is 2048 and fits. Division is not the same as a shift
                // here: -20 / 16 is -1, while a shift right by 4 gives -2.
                int v = cur.I16LE();
                if (k == s.ecgChannel && s.invert) v = -v;
                channels[static_cast<std::size_t>(k)][static_cast<std::size_t>(f)] =
                    static_cast<std::int16_t>(v / 16);  // truncates toward zero
            }
        for (int k = 0; k < n; ++k) {
            const auto& c = channels[static_cast<std::size_t>(k)];
            files[static_cast<std::size_t>(k)]->Write(c.data(), c.size() * 2);  // little-endian host
        }
        // The work file gets the samples already negated and divided, the same values as the ECG
        // channel's own file.
        work.Append(channels[static_cast<std::size_t>(s.ecgChannel)]);
        done += frames;
        result.samplesWritten += frames;
        if (!tracker.Update(done)) {
            // Returns before any Commit or Finish, so the targets stay as they were.
            result.cancelled = true;
            return result;
        }
    }
    // Reached only when all planned frames are written; the work file is finished after the
    // channel files.
    for (auto& f : files) f->Commit();
    work.Finish(s.rate);
    return result;
}

}  // namespace importer
