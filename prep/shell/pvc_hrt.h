#pragma once
// Search for single premature ventricular contractions (PVCs) in the beat list and heart-rate turbulence:
// turbulence onset (TO) and turbulence slope (TS) of each PVC and of the tachogram averaged over all PVCs.
//
// Notation: RR[k] is the interval in ms that ends at beat k, T[k] the beat time in s (the beat list of the
// preparation program, entries 0 .. BeatCount - 1). A PVC is named by the index i of its coupling interval RR[i];
// RR[i+1] is the compensatory pause. Offsets k = -4 .. 15 count intervals relative to RR[i].

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prep {

inline constexpr int kHrtFirstOffset = -4;
inline constexpr int kHrtLastOffset = 15;
inline constexpr int kHrtOffsetCount = kHrtLastOffset - kHrtFirstOffset + 1;  // 20 intervals around a PVC

// Shown when a search finds nothing (also for fewer than 7 beats).
inline constexpr const char* kNoPvcMessage = "No Postamature Ventricular Contractions in this file!";

// The PVC search: the indices i (ascending) whose RR[i] is at least 20 % shorter than the mean of RR[i-5..i-2],
// lies in 300..2000 ms, is at most RR[i-1] + 200 ms and is followed by a pause RR[i+1] >= 1.2 RR[i].
// i runs over 5 .. size - 2; adjacent candidates are possible. Empty when nothing qualifies.
std::vector<std::int64_t> PoisciPVC(std::span<const double> beatRR);

// A least-squares line over one five-point window, the best (largest slope) of a series of windows.
struct RegressionWindow {
    int start = 0;         // start offset of the window with the largest slope
    double slope = 0;      // b
    double intercept = 0;  // a: y = b x + a in the window's own x units
};

// Turbulence of one PVC. The figures need the complete window of beats i-4 .. i+15; for a PVC among the last
// 15 beats of the list they are left undefined ("n/a") and the PVC's own data stays available.
struct PvcTurbulence {
    std::int64_t beat = 0;              // i
    double couplingInterval = 0;        // RR[i], ms
    double compensatoryPause = 0;       // RR[i+1], ms
    bool windowComplete = false;        // beats i-4 .. i+15 exist
    std::optional<double> levelBefore;  // (RR[i-2] + RR[i-1]) / 2, ms
    std::optional<double> levelAfter;   // (RR[i+2] + RR[i+3]) / 2, ms
    std::optional<double> TO;           // (after - before) / before * 100, %
    // Slope of RR (ms) over beat time (s) of RR[i+s .. i+s+4], s = 2 .. 10: ms per second.
    // x of the line is T in seconds, so intercept is RR at T = 0.
    std::optional<RegressionWindow> tsTime;
    // Slope of RR (ms) over the interval number of RR[i+s+1 .. i+s+5], s = 1 .. 9 (x = s + r): ms per beat.
    std::optional<RegressionWindow> tsBeat;
};

PvcTurbulence ComputePvcTurbulence(std::span<const double> beatTime, std::span<const double> beatRR, std::int64_t i);

// The tachogram averaged over the PVCs with a complete window, and its TO and TS.
struct HrtAverage {
    std::int64_t pvcsUsed = 0;                                // PVCs averaged (those with a complete window)
    std::array<double, kHrtOffsetCount> averagedTachogram{};  // index k - kHrtFirstOffset: mean of Round(RR[i+k])
    double levelBefore = 0;                                   // (avg[-2] + avg[-1]) / 2
    double levelAfter = 0;                                    // (avg[2] + avg[3]) / 2
    double TO = 0;                                            // %
    RegressionWindow TS;  // over avg[s .. s+4], s = 2 .. 10, x = offset: ms per beat

    double AveragedAt(int k) const { return averagedTachogram[static_cast<std::size_t>(k - kHrtFirstOffset)]; }
};

// Nothing when no PVC has a complete window.
std::optional<HrtAverage> ComputeHrtAverage(std::span<const double> beatRR, std::span<const std::int64_t> pvcBeats);

// Texts of the results panel; an undefined figure reads "n/a". The numbers have 4 decimals and a '.'.
std::string PvcPositionLabel(std::int64_t current, std::int64_t count);                       // "3 / 17"
std::string PvcToLabel(std::int64_t current, const std::optional<double>& to);                // "TO [3] = -2.5000 %"
std::string PvcTsTimeLabel(std::int64_t current, const std::optional<RegressionWindow>& ts);  // "... ms/s"
std::string PvcTsBeatLabel(std::int64_t current, const std::optional<RegressionWindow>& ts);  // "... ms/beat"
std::string HrtToLabel(const std::optional<HrtAverage>& hrt);                                 // "TO = 1.2345 %"
std::string HrtTsLabel(const std::optional<HrtAverage>& hrt);                                 // "TS = 1.2345 ms/beat"

}  // namespace prep
