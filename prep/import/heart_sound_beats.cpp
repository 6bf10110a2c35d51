#include "prep/import/heart_sound_beats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
#include "prep/import/acquisition_reader.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rr_work_file.h"

namespace importer {

namespace {

int OrDefault(int v, int def) { return v > 0 ? v : def; }

// Largest value within [i - half, i + half] for every i, by a monotonic queue.
std::vector<double> SlidingMax(const std::vector<double>& v, std::int64_t half) {
    const auto n = static_cast<std::int64_t>(v.size());
    std::vector<double> out(v.size());
    std::deque<std::int64_t> q;
    std::int64_t next = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + half; ++next) {
            while (!q.empty() && v[static_cast<std::size_t>(q.back())] <= v[static_cast<std::size_t>(next)])
                q.pop_back();
            q.push_back(next);
        }
        while (q.front() < i - half) q.pop_front();
        out[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(q.front())];
    }
    return out;
}

}  // namespace

namespace {

void CheckHeartSoundRate(int rate) {
    if (rate < kEnvelopeRate || rate % kEnvelopeRate != 0 || rate > 1'000'000)
        throw ImportError(DiagnosticKind::kBadRate,
                          "The sampling rate of a heart-sound recording must be a multiple "
                          "of 500 Hz, not " +
                              std::to_string(rate) + " Hz.");
}

void AppendEnvelope(std::span<const std::int16_t> samples, int rate, std::vector<double>& env) {
    const std::size_t block = static_cast<std::size_t>(rate / kEnvelopeRate);
    for (std::size_t k = 0; k + block <= samples.size(); k += block) {
        int m = 0;
        for (std::size_t j = 0; j < block; ++j) m = std::max(m, std::abs(static_cast<int>(samples[k + j])));
        env.push_back(m);
    }
}

}  // namespace

std::vector<double> EnvelopeOfSamples(std::span<const std::int16_t> samples, int rate) {
    CheckHeartSoundRate(rate);
    std::vector<double> env;
    AppendEnvelope(samples, rate, env);
    return env;
}

std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate, const HeartSoundOptions& o) {
    return BeatsFromEnvelope(EnvelopeOfSamples(samples, rate), o);
}

std::vector<double> SmoothEnvelope(const std::vector<double>& env, int smoothWidth) {
    const int width = std::clamp(OrDefault(smoothWidth, 10), 1, 1000);
    std::vector<double> w(static_cast<std::size_t>(width));
    double sum = 0;
    for (int i = 0; i < width; ++i) sum += w[static_cast<std::size_t>(i)] = std::min(i + 1, width - i);
    for (double& x : w) x /= sum;
    std::vector<double> smooth(env.size());
    const int half = (width - 1) / 2;
    for (std::size_t k = 0; k < env.size(); ++k) {
        double acc = 0;
        for (int i = 0; i < width; ++i) {
            const auto at = static_cast<std::int64_t>(k) + i - half;
            if (at >= 0 && at < static_cast<std::int64_t>(env.size()))
                acc += w[static_cast<std::size_t>(i)] * env[static_cast<std::size_t>(at)];
        }
        smooth[k] = acc;
    }
    return smooth;
}

std::vector<prep::RrLine> BeatsFromEnvelope(const std::vector<double>& env, const HeartSoundOptions& o) {
    // 2. Triangular smoothing.
    const std::vector<double> smooth = SmoothEnvelope(env, o.smooth);
    // 3. Beats.
    const auto ms = [](int v) { return static_cast<std::int64_t>(v) * kEnvelopeRate / 1000; };
    const std::int64_t search = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow1, 100)) / 2);
    const std::int64_t refractory = ms(OrDefault(o.timeWindow2, 400));
    const std::int64_t threshold = std::max<std::int64_t>(1, ms(OrDefault(o.timeWindow3, 3000)) / 2);
    const std::vector<double> localMax = SlidingMax(smooth, search);
    const std::vector<double> levelMax = SlidingMax(smooth, threshold);
    std::vector<prep::RrLine> beats;
    std::int64_t last = -refractory - 1;
    for (std::size_t k = 0; k < smooth.size(); ++k) {
        const auto i = static_cast<std::int64_t>(k);
        if (smooth[k] <= 0 || smooth[k] != localMax[k] || smooth[k] <= 0.5 * levelMax[k] || i - last < refractory)
            continue;
        // 4. Centre time of the envelope sample, RR to the previous beat.
        const double t = (static_cast<double>(k) + 0.5) * 1000.0 / kEnvelopeRate;
        beats.push_back({t, beats.empty() ? 0.0 : t - beats.back().time_ms});
        last = i;
    }
    return beats;
}

HeartSoundWav ReadHeartSoundWav(const std::filesystem::path& wav) {
    BinaryFile in(wav);
    std::vector<std::uint8_t> head(12);
    in.ReadExact(head);
    int rate = 0;
    // Chunks after "RIFF" size "WAVE": "fmt " gives the rate, "data" the samples.
    while (in.Position() + 8 <= in.Size()) {
        std::vector<std::uint8_t> hdr(8);
        in.ReadExact(hdr);
        ByteCursor cur(hdr);
        const std::string name = cur.Text(4);
        const std::int64_t size = cur.U32LE();
        if (name == "fmt ") {
            if (size < 16) FailAtByte(DiagnosticKind::kBadValue, in.Position(), "The format chunk is too short.");
            std::vector<std::uint8_t> fmt(16);
            in.ReadExact(fmt);
            ByteCursor f(fmt);
            f.Skip(4);
            rate = static_cast<int>(std::min<std::uint32_t>(f.U32LE(), 1u << 30));
            in.Seek(std::min(in.Size(), in.Position() - 16 + size + (size & 1)));
        } else if (name == "data") {
            CheckHeartSoundRate(rate);
            HeartSoundWav info;
            info.rate = rate;
            info.dataOffset = in.Position();
            info.sampleCount = std::min(size, in.Size() - in.Position()) / 2;
            return info;
        } else {
            if (size > in.Size() - in.Position())
                FailAtByte(DiagnosticKind::kTruncated, in.Size(), "The file is truncated.");
            in.Seek(in.Position() + size + (size & 1 && in.Position() + size < in.Size() ? 1 : 0));
        }
    }
    throw ImportError(DiagnosticKind::kNotThisFormat, "The file holds no data chunk.");
}

std::vector<std::int16_t> ReadHeartSoundSamples(const std::filesystem::path& wav, const HeartSoundWav& info,
                                                std::int64_t first, std::int64_t count) {
    first = std::clamp<std::int64_t>(first, 0, info.sampleCount);
    count = std::clamp<std::int64_t>(count, 0, info.sampleCount - first);
    BinaryFile in(wav);
    in.Seek(std::min(in.Size(), info.dataOffset + first * 2));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * 2));
    in.ReadExact(bytes);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    ByteCursor cur(bytes);
    for (auto& v : samples) v = cur.I16LE();
    return samples;
}

std::vector<double> HeartSoundEnvelope(const std::filesystem::path& wav, const HeartSoundWav& info) {
    CheckHeartSoundRate(info.rate);
    BinaryFile in(wav);
    in.Seek(std::min(in.Size(), info.dataOffset));
    // The samples are read in blocks of whole envelope blocks; only the 500 Hz envelope is kept.
    const std::int64_t blockSamples = static_cast<std::int64_t>(info.rate / kEnvelopeRate) * 4096;
    std::vector<double> env;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> samples;
    for (std::int64_t left = info.sampleCount; left > 0;) {
        const std::int64_t n = std::min(left, blockSamples);
        bytes.resize(static_cast<std::size_t>(n * 2));
        in.ReadExact(bytes);
        samples.resize(static_cast<std::size_t>(n));
        ByteCursor cur(bytes);
        for (auto& v : samples) v = cur.I16LE();
        AppendEnvelope(samples, info.rate, env);
        left -= n;
    }
    return env;
}

std::vector<std::int16_t> ProcessedHeartSound(const std::vector<double>& smoothed) {
    double top = 0;
    for (double v : smoothed) top = std::max(top, std::abs(v));
    std::vector<std::int16_t> out(smoothed.size());
    if (top <= 0) return out;
    const double scale = 2000.0 / top;
    for (std::size_t i = 0; i < smoothed.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::nearbyint(smoothed[i] * scale));
    return out;
}

HeartSoundImport ImportHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options,
                                     const std::filesystem::path& ecgWorkFile,
                                     const std::filesystem::path& rrWorkFile) {
    const HeartSoundWav info = ReadHeartSoundWav(wav);
    const std::vector<double> env = HeartSoundEnvelope(wav, info);
    HeartSoundImport result;
    result.rate = info.rate;
    result.beats = BeatsFromEnvelope(env, options);
    if (result.beats.size() < 2)
        throw ImportError(DiagnosticKind::kNoSamples, "No heart beats found in the recording.");
    const std::vector<std::int16_t> processed = ProcessedHeartSound(SmoothEnvelope(env, options.smooth));
    CheckFreeSpace(ecgWorkFile, static_cast<std::int64_t>(processed.size()));
    // Both files are written to temporaries; the large ECG work file is committed first, then the RR work file.
    prep::EcgWorkFileWriter ecg(ecgWorkFile);
    ecg.Append(processed);
    prep::RrWorkFileWriter rr(rrWorkFile, std::nullopt);
    rr.Write(result.beats);
    ecg.Finish(kEnvelopeRate);
    rr.Commit();
    result.ecgSamples = static_cast<std::int64_t>(processed.size());
    return result;
}

}  // namespace importer
