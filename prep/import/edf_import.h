#pragma once
// What the EDF import does with a channel beyond reading it: the window of physical values it shows, the map of
// that window onto the detector's 4096 units (EDF2TMP), the start offset in seconds, and the start time moved on by
// that offset.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "prep/import/edf_reader.h"

namespace importer {

// The full scale of a channel without physical scaling: stored values are limited to +-this.
inline constexpr double kEdfDigitalLimit = 32760.0;

// How a channel's values are shown and converted. With physical scaling the value shown is the EDF definition
// pmin + (d - dmin) x (pmax - pmin) / (dmax - dmin) on an axis from the smaller to the larger physical extreme;
// without it (digital extremes both 0, equal digital extremes or equal physical extremes, unreadable extremes) the
// stored value itself on an axis of +-32760.
struct EdfScaling {
    bool physical = false;
    double scale = 1.0, offset = 0.0;  // value shown = d x scale + offset
    double axisMin = -kEdfDigitalLimit, axisMax = kEdfDigitalLimit;
    // EdfSpan: |axis minimum| + |axis maximum|; the zero line and the conversion are measured in it.
    double Span() const;
    double Value(double d) const { return d * scale + offset; }
};
EdfScaling EdfScalingOf(const EdfSignal& signal);

// The user's choices that shape the converted values.
struct EdfMapping {
    double gain = 1.0;  // EcgGain
    int zeroAdj = 0;    // percent of the span
    bool invert = false;
};

// EDF2TMP for one value d of a channel: v = (+-value shown) x gain + ZeroAdj x span / 100, then 4096 x v / span,
// limited to +-32760 (the caller rounds it to a sample).
double EdfDetectorValue(double d, const EdfScaling& scaling, const EdfMapping& mapping);

// A reader that delivers channel `channel` of `edf` as EdfDetectorValue gives it (other channels as stored), so that
// the one conversion loop with an identity mapping writes EDF2TMP's samples. `edf` must outlive it.
std::unique_ptr<AcquisitionReader> EdfDetectorReader(const EdfReader& edf, int channel, const EdfMapping& mapping);

// Samples of a channel (0-based, of the reader's channels) passed over for a start offset of `seconds`: whole records
// first, then the rest of the offset at the channel's own rate (rounded half to even). Negative offsets count as 0.
std::int64_t EdfOffsetSamples(const EdfReader& edf, int channel, double seconds);

// The start of the recording as the import hands it on: the header's dd.mm.yy with '/' for '.', and its hh.mm.ss
// with ':' for '.' moved on by the offset rounded to whole seconds (H:MM:SS, wrapping at midnight). A time the header
// does not give as a clock time is handed on as written.
struct EdfStart {
    std::string date;
    std::string time;
};
EdfStart EdfStartAfterOffset(const EdfHeader& header, double offsetSeconds);

}  // namespace importer
