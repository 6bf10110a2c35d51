#include "prep/import/ecg_conversion.h"

#include <cmath>
#include <vector>

#include "common/user_error.h"
#include "prep/import/byte_reader.h"
#include "prep/shell/ecg_work_file.h"

namespace importer {

std::int16_t MapSample(double s, const SampleMapping& m, bool* limited) {
    double v = m.invert ? -s : s;
    v = std::nearbyint(v * m.gain + m.zeroLevel);  // half to even (default rounding mode)
    if (!(v >= -32768.0)) {                        // also NaN
        if (limited) *limited = true;
        return -32768;
    }
    if (v > 32767.0) {
        if (limited) *limited = true;
        return 32767;
    }
    return static_cast<std::int16_t>(v);
}

void CheckWorkFileRate(int samplingRate) {
    if (samplingRate < 1 || samplingRate > prep::kMaxTrailerRate)
        throw common::UserError("Invalid sampling rate " + std::to_string(samplingRate) +
                                " Hz: the ECG work file takes 1 to " + std::to_string(prep::kMaxTrailerRate) + " Hz.");
}

bool ProgressTracker::Update(std::int64_t done) {
    if (!progress_ || total_ <= 0) return true;
    const int pct = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    if (pct <= last_) return true;
    last_ = pct;
    return progress_(pct);
}

ConversionResult BIN2TMP(const std::filesystem::path& source, std::int64_t offset, int samplingRate,
                         const SampleMapping& mapping, const std::filesystem::path& workFile,
                         const ProgressFn& progress) {
    CheckWorkFileRate(samplingRate);
    BinaryFile in(source);
    const std::int64_t total = in.Size() / 2;
    if (offset < 0 || offset >= total)
        throw common::UserError("The offset of " + std::to_string(offset) + " samples leaves nothing to convert in " +
                                source.filename().string() + " (" + std::to_string(total) + " samples).");
    in.Seek(offset * 2);

    prep::EcgWorkFileWriter out(workFile);
    ConversionResult result;
    ProgressTracker tracker(progress, total);
    constexpr std::int64_t kBlockSamples = 32768;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> words;
    std::int64_t position = offset;
    while (position < total) {
        const std::int64_t n = std::min(kBlockSamples, total - position);
        bytes.resize(static_cast<std::size_t>(n * 2));
        in.ReadExact(bytes);
        ByteCursor cur(bytes);
        words.resize(static_cast<std::size_t>(n));
        for (auto& w : words) {
            bool limited = false;
            w = MapSample(cur.I16LE(), mapping, &limited);
            if (limited) ++result.samplesLimited;
        }
        out.Append(words);
        position += n;
        result.samplesWritten += n;
        if (!tracker.Update(position)) {
            result.cancelled = true;
            return result;  // the writer's destructor drops the temporary file
        }
    }
    out.Finish(samplingRate);
    return result;
}

}  // namespace importer
