#pragma once
// The beat list of the preparation program and its event markers.

#include <cstdint>
#include <string>
#include <vector>

namespace prep {

// Capacity of the beat list: reading stops there with a notice.
inline constexpr std::int64_t kBeatCapacity = 1'000'001;
// Capacity of the marker list.
inline constexpr std::int64_t kMarkerCapacity = 255;

// Beats with an RR interval other than 0, in file order: entry 0 is the second detected beat.
struct BeatList {
    std::vector<double> BeatTime;  // s from the start of the ECG work file
    std::vector<double> BeatRR;    // ms, the interval ending at the beat
    std::int64_t BeatCount() const { return static_cast<std::int64_t>(BeatTime.size()); }
    std::int64_t LastBeatIndex() const { return BeatCount() - 1; }
};

// Event markers: times in s from the start of the ECG work file, in file order (ascending as written).
struct MarkerList {
    std::vector<double> MarkerTimes;
    std::vector<std::string> MarkerLabels;
    bool MarkersPresent = false;  // the recording has a marker work file
    std::int64_t MarkerCount() const { return static_cast<std::int64_t>(MarkerTimes.size()); }
};

}  // namespace prep
