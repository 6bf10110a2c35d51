/*
 * Turns any channel reader into a work file: values are pulled from a stream block by block,
 * mapped to 16-bit samples and appended to a writer, with progress reported after each block. The
 * cheap refusals (channel, rate, offset, length) run first, so a bad request fails before a sample
 * is read. CheckChannel has to come first among them, because the later checks index the channel
 * list without testing it. The overload that takes a path wraps the loop with folder, space and
 * commit handling.
 */
#include "prep/import/acquisition_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "common/strings.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

namespace {

// Also the step of progress and cancelling in the conversion loop: a cancel takes effect at the
// end of a block, not inside it.
constexpr std::size_t kChannelBlockValues = 32768;
// Room kept free beside the work file for the other files of the session.
constexpr std::int64_t kSpaceMargin = 1 << 20;

// The refusal of a channel too short to convert says how many samples it holds and how many are needed; only a
// channel without any sample is said to have none.
std::string TooFewSamplesText(std::int64_t available, std::int64_t needed, bool afterOffset) {
    if (available <= 0) return "No usable samples found.";
    return "The channel holds " + common::Counted(available, "sample") + (afterOffset ? " after the offset" : "") +
           "; a conversion needs at least " + std::to_string(needed) + ".";
}

}  // namespace

// Loops because a Read may hand back less than was asked for. Reaching the end early is not an
// error here: the next Read of the caller then returns 0. A count of zero or below reads nothing.
void ChannelStream::Skip(std::int64_t count) {
    std::vector<double> scratch(kChannelBlockValues);
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, kChannelBlockValues));
        const std::size_t got = Read(std::span<double>(scratch.data(), n));
        if (got == 0) return;
        count -= static_cast<std::int64_t>(got);
    }
}

void MakeWorkFileFolder(const std::filesystem::path& workFile) {
    std::error_code ec;
    if (!workFile.parent_path().empty()) std::filesystem::create_directories(workFile.parent_path(), ec);
}

void CheckFreeSpace(const std::filesystem::path& target, std::int64_t samples) {
    std::error_code ec;
    std::filesystem::path folder = target.parent_path();
    // A bare file name has no parent path, and the space query needs a real folder, so the current
    // one stands in.
    if (folder.empty()) folder = ".";
    const auto info = std::filesystem::space(folder, ec);
    if (ec) return;  // unknown: the write itself reports a full disk
    // A count below zero (an offset past the end) needs no room; the conversion refuses it.
    const std::int64_t need = std::max<std::int64_t>(samples, 0) * 2 + prep::kTrailerWords * 2 + kSpaceMargin;
    // The count was held at 0 or above, so need is positive and keeps its value in the unsigned
    // comparison. The message rounds up to the next MB: 1000000 samples take 2000000 bytes, with
    // the margin 3048576 and the trailer on top, which divides to 2 and is shown as 3.
    if (static_cast<std::uintmax_t>(need) > info.available)
        throw ImportError(DiagnosticKind::kNoSpace, "Not enough free disk space in " + folder.string() +
                                                        " for the ECG work file (" +
                                                        std::to_string(need / (1 << 20) + 1) + " MB needed).");
}

void CheckChannel(const AcquisitionReader& reader, int channel) {
    const auto count = static_cast<int>(reader.Channels().size());
    // Channels count from 0 in the code and from 1 in messages, so index 2 of a two-channel file
    // is reported as channel 3.
    if (channel < 0 || channel >= count)
        throw ImportError(DiagnosticKind::kBadChannel, "The file has no channel " + std::to_string(channel + 1) +
                                                           " (it holds " + std::to_string(count) + ").");
}

std::vector<std::vector<double>> ReadPreview(const AcquisitionReader& reader, std::int64_t count) {
    std::vector<std::vector<double>> out;
    for (std::size_t c = 0; c < reader.Channels().size(); ++c) {
        // count must not be negative, since the clamp needs its upper bound at or above 0.
        const std::int64_t n = std::clamp<std::int64_t>(reader.Channels()[c].sampleCount, 0, count);
        std::vector<double> values(static_cast<std::size_t>(n));
        const auto stream = reader.OpenChannel(static_cast<int>(c));
        std::size_t got = 0;
        // One Read can stop at a block boundary of the file, so the rest of the buffer is filled
        // by further calls.
        while (got < values.size()) {
            const std::size_t more = stream->Read(std::span<double>(values).subspan(got));
            if (more == 0) break;
            got += more;
        }
        // Drops the unfilled tail when the stream ends before its announced count, so no zeros
        // pass for samples.
        values.resize(got);
        out.push_back(std::move(values));
    }
    return out;
}

int RoundRate(double rate) {
    // Converting a double outside the range of int is undefined, so such rates become 0, which
    // WorkFileRateOf refuses. The negated form catches NaN, for which both comparisons are false.
    if (!(rate > -1e9 && rate < 1e9)) return 0;  // also NaN; refused as a rate later
    return static_cast<int>(std::nearbyint(rate));
}

int WorkFileRateOf(double rate) {
    const int whole = RoundRate(rate);
    // The limits apply after rounding: 0.6 Hz passes as 1, while 0.5 Hz rounds to the even 0 and
    // is refused.
    if (whole < 1 || whole > prep::kMaxTrailerRate) {
        // Six digits, as a rate computed from a stated interval (100 / 1e-30) holds no more.
        char text[32] = "(none)";
        // NaN and infinity keep the "(none)" text.
        if (std::isfinite(rate)) std::snprintf(text, sizeof text, "%.6g", rate);
        throw ImportError(DiagnosticKind::kBadRate, "Invalid sampling rate " + std::string(text) +
                                                        " Hz: the ECG work file takes 1 to " +
                                                        std::to_string(prep::kMaxTrailerRate) + " Hz.");
    }
    return whole;
}

void CheckFirstSample(const AcquisitionReader& reader, int channel, std::int64_t firstSample) {
    const std::int64_t total = reader.Channels()[static_cast<std::size_t>(channel)].sampleCount;
    if (firstSample < 0)
        throw ImportError(DiagnosticKind::kBadValue,
                          "The start sample " + std::to_string(firstSample) + " lies before the file's samples.");
    // Offset 0 passes even for an empty channel, which is left to the minimum-length checks. With
    // 5000 samples an offset of 4999 passes and 5000 is refused.
    if (firstSample > 0 && firstSample >= total)
        throw ImportError(DiagnosticKind::kBadValue, "The offset of " + common::Counted(firstSample, "sample") +
                                                         " lies beyond the file's " + common::Counted(total, "sample") +
                                                         ".");
}

void CheckUsableSamples(const AcquisitionReader& reader, int channel, std::int64_t firstSample, std::int64_t needed) {
    // May be negative for an offset past the end; the message then says that no usable samples
    // were found.
    const std::int64_t left = reader.Channels()[static_cast<std::size_t>(channel)].sampleCount - firstSample;
    if (left < needed) throw ImportError(DiagnosticKind::kNoSamples, TooFewSamplesText(left, needed, firstSample > 0));
}

ConversionResult ConvertChannel(const AcquisitionReader& reader, const ConversionRequest& request,
                                prep::EcgWorkFileWriter& out, const ProgressFn& progress) {
    CheckChannel(reader, request.channel);
    CheckImportRate(request.rate, request.runFilter);
    const std::int64_t total = reader.Channels()[static_cast<std::size_t>(request.channel)].sampleCount;
    CheckFirstSample(reader, request.channel, request.firstSample);
    if (request.minSamples > 0) CheckUsableSamples(reader, request.channel, request.firstSample, request.minSamples);

    auto stream = reader.OpenChannel(request.channel);
    stream->Skip(request.firstSample);
    ConversionResult result;
    ProgressTracker tracker(progress, total);
    std::vector<double> values(kChannelBlockValues);
    std::vector<std::int16_t> words(kChannelBlockValues);
    // Skipped samples count as done, because the tracker's total is the whole channel: with an
    // offset of 25000 in 100000 samples, a full first block reports 57768 of 100000.
    std::int64_t position = request.firstSample;
    for (;;) {
        const std::size_t got = stream->Read(values);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            bool limited = false;
            words[i] = MapSample(values[i], request.mapping, &limited);
            if (limited) ++result.samplesLimited;
        }
        // Only the first got words belong to this block; the rest of the buffer is left over from
        // an earlier one.
        out.Append(std::span<const std::int16_t>(words.data(), got));
        position += static_cast<std::int64_t>(got);
        result.samplesWritten += static_cast<std::int64_t>(got);
        if (!tracker.Update(position)) {
            result.cancelled = true;
            return result;
        }
    }
    // Counts what really arrived, as a stream may end before its announced sampleCount. Throwing
    // here keeps the caller from reaching Finish.
    if (result.samplesWritten < request.minSamples)
        throw ImportError(DiagnosticKind::kNoSamples,
                          TooFewSamplesText(result.samplesWritten, request.minSamples, request.firstSample > 0));
    return result;
}

ConversionResult ConvertChannel(const AcquisitionReader& reader, const ConversionRequest& request,
                                const std::filesystem::path& workFile, const ProgressFn& progress) {
    // Needed although the inner call repeats it, because the space check below already indexes the
    // channel list.
    CheckChannel(reader, request.channel);
    CheckWorkFileRate(request.rate);
    MakeWorkFileFolder(workFile);
    if (request.checkSpace)
        CheckFreeSpace(workFile,
                       reader.Channels()[static_cast<std::size_t>(request.channel)].sampleCount - request.firstSample);
    prep::EcgWorkFileWriter out(workFile);
    ConversionResult result = ConvertChannel(reader, request, out, progress);
    // Without Finish the writer leaves the old work file in place, which is how a cancel or an
    // exception keeps it unchanged.
    if (!result.cancelled) out.Finish(request.rate);
    return result;
}

}  // namespace importer
