/*
 * Maps stored EDF values onto the detector's units and moves a recording's start on by an offset.
 * EdfScalingOf reads the extremes from the header text; DetectorReader keeps that scaling for one
 * channel and wraps the channel's stream, so each block read is converted in place. The two offset
 * functions stand apart from that path: one turns seconds into samples, the other into a new clock
 * time.
 */
#include "prep/import/edf_import.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/numbers.h"
#include "prep/shell/start_time.h"

namespace importer {

double EdfScaling::Span() const { return std::abs(axisMin) + std::abs(axisMax); }

EdfScaling EdfScalingOf(const EdfSignal& g) {
    EdfScaling s;
    const auto pmin = common::ParseDouble(g.physicalMin), pmax = common::ParseDouble(g.physicalMax);
    const auto dmin = common::ParseDouble(g.digitalMin), dmax = common::ParseDouble(g.digitalMax);
    // Past this point the digital extremes differ, so the division below has a non-zero divisor,
    // and the physical extremes differ, so at least one is non-zero and Span() is above 0 for
    // EdfDetectorValue to divide by.
    if (!pmin || !pmax || !dmin || !dmax || *dmin == *dmax || *pmin == *pmax) return s;
    const double scale = (*pmax - *pmin) / (*dmax - *dmin);
    if (!std::isfinite(scale) || scale == 0) return s;
    s.physical = true;
    s.scale = scale;
    s.offset = *pmin - *dmin * scale;
    // A header that states inverted polarity (pmin above pmax) still gets an axis in order.
    s.axisMin = std::min(*pmin, *pmax);
    s.axisMax = std::max(*pmin, *pmax);
    return s;
}

double EdfDetectorValue(double d, const EdfScaling& scaling, const EdfMapping& m) {
    const double span = scaling.Span();
    double v = scaling.Value(d);
    if (m.invert) v = -v;
    // The inversion comes first, so it does not turn the zero line round. On an axis of -5 to 5
    // the span is 10: a shown value of 2.5 with gain 1 and zeroAdj 10 gives 2.5 + 1 = 3.5, then
    // 4096 x 3.5 / 10 = 1433.6.
    v = v * m.gain + m.zeroAdj * span / 100.0;
    v = 4096.0 * v / span;
    return std::clamp(v, -kEdfDigitalLimit, kEdfDigitalLimit);
}

namespace {

class DetectorStream : public ChannelStream {
public:
    DetectorStream(std::unique_ptr<ChannelStream> base, const EdfScaling& scaling, const EdfMapping& mapping)
        : base_(std::move(base)), scaling_(scaling), mapping_(mapping) {}
    std::size_t Read(std::span<double> out) override {
        const std::size_t n = base_->Read(out);
        for (std::size_t i = 0; i < n; ++i) out[i] = EdfDetectorValue(out[i], scaling_, mapping_);
        return n;
    }
    void Skip(std::int64_t count) override { base_->Skip(count); }

private:
    std::unique_ptr<ChannelStream> base_;
    EdfScaling scaling_;
    EdfMapping mapping_;
};

class DetectorReader : public AcquisitionReader {
public:
    DetectorReader(const EdfReader& edf, int channel, const EdfMapping& mapping)
        : edf_(edf), channel_(channel), mapping_(mapping) {
        CheckChannel(edf_, channel_);
        scaling_ = EdfScalingOf(edf_.Header().signalList[static_cast<std::size_t>(edf_.SignalOfChannel(channel_))]);
    }
    const std::vector<ChannelInfo>& Channels() const override { return edf_.Channels(); }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        auto base = edf_.OpenChannel(channel);
        if (channel != channel_) return base;
        return std::make_unique<DetectorStream>(std::move(base), scaling_, mapping_);
    }

private:
    const EdfReader& edf_;
    int channel_;
    EdfMapping mapping_;
    EdfScaling scaling_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> EdfDetectorReader(const EdfReader& edf, int channel, const EdfMapping& mapping) {
    return std::make_unique<DetectorReader>(edf, channel, mapping);
}

std::int64_t EdfOffsetSamples(const EdfReader& edf, int channel, double seconds) {
    const EdfHeader& h = edf.Header();
    const std::int64_t spr = h.signalList[static_cast<std::size_t>(edf.SignalOfChannel(channel))].samplesPerRecord;
    if (!(seconds > 0) || !(h.recordDuration > 0)) return 0;
    const double records = std::floor(seconds / h.recordDuration);
    // Compared as doubles before the cast, so an offset too large for 64 bits ends at the
    // channel's length.
    if (records >= static_cast<double>(h.records)) return h.records * spr;
    const auto whole = static_cast<std::int64_t>(records);
    const double rest = seconds - records * h.recordDuration;
    // With 250 values per record of 2 s, 5.5 s is 2 whole records and a rest of 1.5 s, or 187.5
    // values, rounded to 188: 688 in all.
    const std::int64_t within =
        std::clamp<std::int64_t>(common::Round(rest * static_cast<double>(spr) / h.recordDuration), 0, spr);
    return whole * spr + within;
}

EdfStart EdfStartAfterOffset(const EdfHeader& header, double offsetSeconds) {
    EdfStart s{header.startDate, header.startTime};
    std::replace(s.date.begin(), s.date.end(), '.', '/');
    std::replace(s.time.begin(), s.time.end(), '.', ':');
    const auto t = prep::ParseClockTime(s.time);
    if (!t) return s;
    // An infinite or NaN offset moves nothing. 23.59.30 with an offset of 45.2 s becomes 0:00:15.
    const double whole = std::isfinite(offsetSeconds) ? static_cast<double>(common::Round(offsetSeconds)) : 0.0;
    s.time = prep::FormatClockTime(prep::AddSeconds(*t, whole));
    return s;
}

}  // namespace importer
