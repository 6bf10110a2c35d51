#include "analysis/shell/resample.h"

#include "analysis/shell/cubic_spline.h"
#include "common/atomic_file.h"
#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace shell {

namespace {

// Linear interpolation between the knots around t (knots 1..last, times x ascending); `hint` is a knot index
// near t. Used only for grid points that the window's spline does not cover.
float LinearBetweenKnots(std::span<const float> x, std::span<const float> y, std::size_t last, std::size_t hint,
                         float t) {
    std::size_t i = std::clamp<std::size_t>(hint, 1, last);
    while (i > 1 && x[i] > t) --i;
    while (i < last && x[i + 1] <= t) ++i;
    if (i >= last) return y[last];
    const float width = x[i + 1] - x[i];
    if (!(width > 0.0f)) return y[i];
    return y[i] + (y[i + 1] - y[i]) * ((t - x[i]) / width);
}

}  // namespace

std::string ResampleCapacityNotice() {
    return "The resampled tachogram would hold more than 2,000,002 samples; resampling stopped there.";
}

namespace {

// Knot times: the single-precision running sum of the intervals from beat 1 on (the values of BeatTime); entry 0
// is not a knot.
std::vector<float> KnotTimes(std::span<const float> beatRR) {
    std::vector<float> x(beatRR.size());
    float sum = 0;
    for (std::size_t i = 1; i < beatRR.size(); ++i) {
        sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(beatRR[i]) / 1000.0);
        x[i] = sum;
    }
    return x;
}

ResampleResult SampleSpline(std::span<const float> beatRR, double dt) {
    ResampleResult result;
    if (beatRR.size() < 2 || !(dt > 0) || !std::isfinite(dt)) return result;
    const std::size_t last = beatRR.size() - 1;  // BeatCount

    const std::vector<float> x = KnotTimes(beatRR);
    const std::span<const float> xs(x), ys(beatRR);
    const float tEnd = x[last];

    const std::int64_t k = std::max<std::int64_t>(1, common::Round(0.5 / dt));
    const double windowLength = 30.0 / static_cast<double>(k);
    const double windowStep = 2.0 * windowLength / 3.0;
    const std::int64_t stepSamples = std::max<std::int64_t>(1, common::Round(windowStep / dt));
    const std::int64_t lastOffset = std::max<std::int64_t>(0, common::Round(windowLength / dt) - 10);
    const std::int64_t firstOffset = std::max<std::int64_t>(0, lastOffset - stepSamples + 1);

    result.ResampledRR.reserve(static_cast<std::size_t>(
        std::min<double>(kResampledCapacity, std::max(0.0, static_cast<double>(tEnd) / dt + 2))));
    NaturalSpline spline;
    bool started = false;

    std::size_t next = 1;  // next beat to add
    std::size_t lo = 1;    // first knot of the window
    for (std::int64_t m = 0; next <= last; ++m) {
        // Knots: the carried ones (lo .. next-1), then new beats until one lies beyond m·S + W.
        const double limit = static_cast<double>(m) * windowStep + windowLength;
        const std::size_t firstNew = next;
        do {
            ++next;
        } while (next <= last && !(static_cast<double>(x[next - 1]) > limit));
        const std::size_t hi = next - 1;
        spline.Fit(xs.subspan(lo, hi - lo + 1), ys.subspan(lo, hi - lo + 1));
        const std::span<const SplinePiece> pieces = spline.Pieces();
        const std::size_t nPieces = hi - lo;

        const std::int64_t gFirst = m == 0 ? 0 : m * stepSamples + firstOffset;
        const std::int64_t gLast = m * stepSamples + lastOffset;
        std::size_t piece = 0;
        for (std::int64_t g = gFirst; g <= gLast; ++g) {
            const float t = static_cast<float>(static_cast<double>(g) * dt);
            if (t >= tEnd) break;
            float v;
            if (t >= x[lo] && t < x[hi]) {
                while (piece + 1 < nPieces && !(t < x[lo + piece + 1])) ++piece;
                v = EvalCubicPoly(pieces[piece], t - x[lo + piece]);
            } else if (t < x[1]) {
                continue;  // before the first beat: no sample yet
            } else {
                v = LinearBetweenKnots(xs, ys, last, lo, t);
            }
            if (!started) {
                if (v == 0.0f) continue;  // samples begin at the first value that is not 0
                started = true;
                result.FirstSampleNumber = g;
            }
            if (result.ResampledRR.size() >= static_cast<std::size_t>(kResampledCapacity)) {
                result.CapacityReached = true;
                return result;
            }
            result.ResampledRR.push_back(v);
        }

        // The knots added here that lie beyond (m+1)·S start the next window.
        const double carryLimit = static_cast<double>(m + 1) * windowStep;
        lo = firstNew;
        while (lo <= hi && !(static_cast<double>(x[lo]) > carryLimit)) ++lo;
    }
    return result;
}

}  // namespace

ResampleResult ResampleTachogram(std::span<const float> beatRR, double dt) {
    ResampleResult result = SampleSpline(beatRR, dt);
    result.SwingSamples = SwingBesideGaps(beatRR, result.ResampledRR, result.FirstSampleNumber, dt);
    return result;
}

std::vector<std::int32_t> SwingBesideGaps(std::span<const float> beatRR, std::span<const float> samples,
                                          std::int64_t firstSampleNumber, double dt) {
    std::vector<std::int32_t> swing;
    if (beatRR.size() < 2 || samples.empty() || !(dt > 0) || !std::isfinite(dt)) return swing;
    const std::size_t last = beatRR.size() - 1;
    const std::size_t reach = kSwingReach;
    const std::vector<float> x = KnotTimes(beatRR);
    std::vector<float> around;
    for (std::size_t k = 1; k <= last; ++k) {
        const std::size_t a = k > reach ? k - reach : 0, b = std::min(last, k + reach);
        // A gap is longer than kGapRatio times the shortest beat around it before it is so much longer than the
        // median: most beats are passed over on that alone.
        float shortest = std::numeric_limits<float>::infinity();
        for (std::size_t j = a; j <= b; ++j)
            if (j != k && beatRR[j] > 0) shortest = std::min(shortest, beatRR[j]);
        if (!(beatRR[k] > kGapRatio * shortest)) continue;
        around.clear();
        for (std::size_t j = a; j <= b; ++j)
            if (j != k) around.push_back(beatRR[j]);
        const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
        std::nth_element(around.begin(), middle, around.end());
        const float gapFrom = kGapRatio * *middle;
        if (!(beatRR[k] > gapFrom)) continue;
        // The shortest beat around the gap that is no gap itself: no heart beat there was faster.
        float allowed = std::numeric_limits<float>::infinity();
        for (std::size_t j = a; j <= b; ++j)
            if (j != k && beatRR[j] > 0 && !(beatRR[j] > gapFrom)) allowed = std::min(allowed, beatRR[j]);
        if (!std::isfinite(allowed)) continue;
        // The samples from the first knot of the reach to its last.
        const double from = std::ceil(static_cast<double>(x[std::max<std::size_t>(a, 1)]) / dt);
        const double to = std::floor(static_cast<double>(x[b]) / dt);
        if (!std::isfinite(from) || !std::isfinite(to)) continue;
        const double base = static_cast<double>(firstSampleNumber);
        const double count = static_cast<double>(samples.size());
        const auto i0 = static_cast<std::size_t>(std::clamp(from - base, 0.0, count));
        const auto i1 = static_cast<std::size_t>(std::clamp(to - base + 1, 0.0, count));
        for (std::size_t i = i0; i < i1; ++i)
            if (samples[i] < allowed) swing.push_back(static_cast<std::int32_t>(i));
    }
    std::sort(swing.begin(), swing.end());
    swing.erase(std::unique(swing.begin(), swing.end()), swing.end());
    return swing;
}

namespace {

// Fixed-point text with six decimals, written at `p`; returns the end. The values of the dump (a float, or the
// difference of two float times) have so few significant bits that fraction x 10^6 is exact in double, so llrint
// (round half to even) gives the correctly rounded text. Anything else goes the general way.
constexpr double kFastLimit = 2147483648.0;

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value (|value| < kFastLimit) at p with six decimals and returns the end (at most 19 characters).
char* PutSix(char* p, double value) {
    const bool negative = value < 0;
    const double a = std::fabs(value);
    std::uint32_t whole = static_cast<std::uint32_t>(a);
    // Round half to even in the default rounding mode: adding and taking away 2^52 drops the fraction.
    const double scaled = (a - static_cast<double>(whole)) * 1e6;
    std::uint32_t frac = static_cast<std::uint32_t>((scaled + 4503599627370496.0) - 4503599627370496.0);
    if (frac >= 1000000) {
        ++whole;
        frac -= 1000000;
    }
    if (negative && (whole != 0 || frac != 0)) *p++ = '-';
    p = std::to_chars(p, p + 11, whole).ptr;
    *p++ = '.';
    std::memcpy(p, kTwoDigits + 2 * (frac / 10000), 2);
    std::memcpy(p + 2, kTwoDigits + 2 * (frac / 100 % 100), 2);
    std::memcpy(p + 4, kTwoDigits + 2 * (frac % 100), 2);
    return p + 6;
}

}  // namespace

namespace {

// Appends the dump lines of samples [begin, end) to `out`.
void AppendDumpLines(const ResampleResult& result, double dt, std::size_t begin, std::size_t end, std::string& out) {
    const double t0 = static_cast<float>(static_cast<double>(result.FirstSampleNumber) * dt);
    const std::size_t start = out.size();
    out.resize(start + (end - begin) * 41);
    char* p = out.data() + start;
    for (std::size_t i = begin; i < end; ++i) {
        const double g = static_cast<double>(result.FirstSampleNumber + static_cast<std::int64_t>(i));
        const double t = static_cast<double>(static_cast<float>(g * dt)) - t0;
        const double v = result.ResampledRR[i];
        if (!(std::fabs(t) < kFastLimit && std::fabs(v) < kFastLimit)) {
            // Only from absurd data: the general routine, whatever the length.
            std::string line = common::FormatFixed(t, 6) + ' ' + common::FormatFixed(v, 6) + "\r\n";
            const std::size_t at = static_cast<std::size_t>(p - out.data());
            out.resize(at);
            out += line;
            out.resize(out.size() + (end - i - 1) * 41);
            p = out.data() + at + line.size();
            continue;
        }
        // A float, or the difference of two float times, has so few significant bits that fraction x 10^6 is
        // exact in double, so llrint (half to even) rounds the text correctly.
        p = PutSix(p, t);
        *p++ = ' ';
        p = PutSix(p, v);
        *p++ = '\r';
        *p++ = '\n';
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace

std::string FormatResampleDump(const ResampleResult& result, double dt) {
    std::string out;
    AppendDumpLines(result, dt, 0, result.ResampledRR.size(), out);
    return out;
}

void WriteResampleDump(const std::string& path, const ResampleResult& result, double dt) {
    const std::size_t n = result.ResampledRR.size();
    constexpr std::size_t kChunk = 16384;
    std::size_t done = 0;
    WriteScratchFile(path, [&](std::string& chunk) {
        if (done >= n) return false;
        const std::size_t end = std::min(n, done + kChunk);
        AppendDumpLines(result, dt, done, end, chunk);
        done = end;
        return true;
    });
}

void WriteScratchFile(const std::string& path, const std::function<bool(std::string&)>& nextChunk) {
    common::AtomicOutFile out(path, common::AtomicOutFile::Durability::kNoSync);
    std::string chunk;
    for (;;) {
        chunk.clear();
        if (!nextChunk(chunk)) break;
        out.Write(chunk);
    }
    out.Commit();
}

}  // namespace shell
