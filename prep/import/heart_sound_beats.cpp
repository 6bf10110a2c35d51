#include "prep/import/heart_sound_beats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "prep/import/byte_reader.h"
#include "prep/import/diagnostic.h"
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

std::vector<prep::RrLine> HeartSoundBeats(std::span<const std::int16_t> samples, int rate, const HeartSoundOptions& o) {
    CheckHeartSoundRate(rate);
    std::vector<double> env;
    AppendEnvelope(samples, rate, env);
    return BeatsFromEnvelope(env, o);
}

std::vector<prep::RrLine> BeatsFromEnvelope(const std::vector<double>& env, const HeartSoundOptions& o) {
    // 2. Triangular smoothing.
    const int width = std::clamp(OrDefault(o.smooth, 10), 1, 1000);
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

std::vector<prep::RrLine> ImportHeartSoundWav(const std::filesystem::path& wav, const HeartSoundOptions& options,
                                              const std::filesystem::path& rrWorkFile, int* rateOut) {
    BinaryFile in(wav);
    std::vector<std::uint8_t> head(12);
    in.ReadExact(head);
    int rate = 0;
    std::int64_t dataSize = -1;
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
            dataSize = std::min(size, in.Size() - in.Position());
            break;
        } else {
            if (size > in.Size() - in.Position())
                FailAtByte(DiagnosticKind::kTruncated, in.Size(), "The file is truncated.");
            in.Seek(in.Position() + size + (size & 1 && in.Position() + size < in.Size() ? 1 : 0));
        }
    }
    if (dataSize < 0) throw ImportError(DiagnosticKind::kNotThisFormat, "The file holds no data chunk.");
    CheckHeartSoundRate(rate);
    // The samples are read in blocks of whole envelope blocks; only the 500 Hz envelope is kept.
    const std::int64_t blockSamples = static_cast<std::int64_t>(rate / kEnvelopeRate) * 4096;
    std::vector<double> env;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> samples;
    for (std::int64_t left = dataSize / 2; left > 0;) {
        const std::int64_t n = std::min(left, blockSamples);
        bytes.resize(static_cast<std::size_t>(n * 2));
        in.ReadExact(bytes);
        samples.resize(static_cast<std::size_t>(n));
        ByteCursor cur(bytes);
        for (auto& s : samples) s = cur.I16LE();
        AppendEnvelope(samples, rate, env);
        left -= n;
    }
    auto beats = BeatsFromEnvelope(env, options);
    if (beats.size() < 2) throw ImportError(DiagnosticKind::kNoSamples, "No heart beats found in the recording.");
    prep::WriteRrWorkFile(rrWorkFile, beats, std::nullopt);
    if (rateOut) *rateOut = rate;
    return beats;
}

}  // namespace importer
