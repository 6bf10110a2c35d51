#pragma once
// The analysis program's state: one AnalysisSession owned by the program, made of small structs whose fields
// keep the names of the program-wide data. Computations are free functions over these structs; the few
// operations that change a recording bump `Revision`, which caches key on.

#include "analysis/shell/one_based.h"
#include "analysis/shell/system_settings.h"
#include "analysis/shell/time_axis.h"

#include <array>
#include <span>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Capacities that are part of the behaviour: reading stops there with a message.
inline constexpr int kBeatCapacity = 1'000'001;       // beats 0 .. 1,000,000
inline constexpr int kResampledCapacity = 2'000'002;  // resampled samples
inline constexpr int kMarkerCapacity = 1000;
inline constexpr int kMarkerLabelMax = 80;
inline constexpr int kSegmentCapacity = 18000;  // time segments per period
inline constexpr int kPreferenceSize = 300;

// Beat series. `BeatCount` is the LAST valid index: the recording holds BeatCount + 1 beats.
// BeatTime[0] = 0 and BeatTime[k] = float(BeatTime[k-1] + BeatRR[k] / 1000) (single-precision running sum).
struct BeatSeries {
    std::vector<float> BeatRR;    // ms
    std::vector<float> BeatTime;  // elapsed s
    std::int32_t BeatCount = 0;

    bool Empty() const { return BeatRR.empty(); }
    std::int64_t Size() const { return static_cast<std::int64_t>(BeatRR.size()); }
};

// Facts of the loaded file.
struct RecordingFacts {
    double RecordingStart = 0;            // clock time (day fraction incl. date); 0 = elapsed display
    std::optional<double> FileStartTime;  // start time stated by the file, when it states one
    bool RriHasHeader = false;
    bool RriClockTimes = false;
    std::string RriDateText, RriTimeText;
    std::string FileDateText, FileTimeText;
    std::string CurrentFileName;
    int InputFormat = 1;  // the Open dialog's file type, 1..InputFormatCount()
    bool DataEdited = false;
};

struct Folders {
    std::string ProgramDir;  // no trailing separator
    std::string DataDir;
    std::string ResultsDir;
};

// The tachogram resampled every ResampleInterval seconds; sample i stands for elapsed time
// ResampledFirstTime + i x ResampleInterval.
struct ResampledSeries {
    std::vector<float> ResampledRR;  // ms
    std::int32_t ResampledCount = 0;
    double ResampleInterval = 0.5;  // s; 0.1 in the fine-sampling edition
    double ResampledFirstTime = 0;  // s, time of sample 0 (the first grid time at or after beat 1)
    double RecordingDuration = 0;   // ResampledCount x ResampleInterval
    // Ascending indices of the samples that are the spline's swing beside a gap (SwingBesideGaps): no heart rate.
    std::vector<std::int32_t> SwingSamples;
};

// Where a period border was put by the user or the default placement: the axis it was put on and its value there.
// While the border stands where a change of the time axis moved it (`shown` on `shownAxis`), its elapsed time and
// its place on any other axis are taken from here, not from the converted value, so switching the axis back and
// forth leaves the border and its elapsed time exactly as they were.
struct BorderOrigin {
    TimeAxis axis;
    double value = 0;
    TimeAxis shownAxis;
    double shown = std::numeric_limits<double>::quiet_NaN();
};

// Index 1 = AWAKE, 2 = SLEEP.
struct Periods {
    OneBased<double, 2> PeriodStart{};  // elapsed s, ordered
    OneBased<double, 2> PeriodEnd{};
    OneBased<double, 2> PeriodBorderStart{};  // axis units (s, or days on a clock-time axis)
    OneBased<double, 2> PeriodBorderEnd{};
    OneBased<BorderOrigin, 2> StartOrigin{};  // origins of the borders, kept by OsveziDN and ConvertBorders
    OneBased<BorderOrigin, 2> EndOrigin{};
    bool PeriodsPlaced = false;        // the borders have been placed on the current recording
    std::int32_t PeriodFirstBeat = 0;  // range of the period last selected
    std::int32_t PeriodLastBeat = 0;
    std::int32_t SegmentLength = 300;  // s
    std::int32_t SegmentDivisor = 1;   // segment boundaries every SegmentLength div SegmentDivisor s
    OneBased<bool, 2> SegmentsValid{};
};

inline const OneBased<std::string, 2> PeriodNames{{"AWAKE Period", "SLEEP Period"}};

struct EventMarkers {
    std::vector<double> EventMarkerTimes;        // elapsed s, sorted
    std::vector<std::string> EventMarkerLabels;  // at most 80 characters, TABs removed
    std::string EventMarkerFile;
    bool EventMarkersPresent = false;
    bool EventMarkersShown = false;

    int EventMarkerCount() const { return static_cast<int>(EventMarkerTimes.size()); }
};

struct Patient {
    // Patient Name, ID, Date of Birth, Weight, Height, Sex, Physician, Assistant, Note 1..4.
    OneBased<std::string, 12> PatientRecord{};
    std::string PatientRecordFile;
};

// [period 1..2][quantity 1..2]; an undefined value (0/0) is NaN and is shown as "-".
struct TPeriodResultTable {
    OneBased<OneBased<double, 2>, 2> v{};
    double& operator()(int period, int quantity) { return v[period][quantity]; }
    double operator()(int period, int quantity) const { return v[period][quantity]; }
};

enum PeriodResultIndex : int {
    ResBeats = 0,
    ResMax,
    ResMin,
    ResMean,
    ResMeanAbsDiff,
    ResMaxMinRatio,
    ResRange,
    ResVariance,
    ResSD,
    ResSE,
    ResCI95,
    ResCI99,
    ResCV,
    ResRMSSD,
    ResNNCount,
    ResPNN,
    ResSDSD,
    ResSegments,
    ResSDANN,
    ResSDNNIndex,
    ResSDASD,
    ResMedian,
    ResLnHRV,
    ResUncertainty,
    ResDispersion,
    ResSkewness,
    ResKurtosis,
    PeriodResultCount
};

// One row per time segment of a period, for one quantity.
struct SegmentTables {
    std::vector<double> SegmentBeats, SegmentMean, SegmentSD, SegmentSE, SegmentCI95, SegmentCI99;
};

// Inputs of the period statistics that the user chooses.
struct StatisticsSettings {
    std::array<std::uint16_t, 3> NNThresholds{50, 27, 50};  // ms: NN50, NN27, custom
    int NNThresholdIndex = 0;                               // 0..2, the threshold in force
    OneBased<double, 2> ClassInterval{};                    // histogram class interval, ms and bpm
};

struct Results {
    std::array<TPeriodResultTable, PeriodResultCount> PeriodResults{};
    OneBased<OneBased<SegmentTables, 2>, 2> Segments{};  // [period][quantity]
    OneBased<double, 2> AwakeSleepTValue{};              // per quantity
    OneBased<double, 2> AwakeSleepCoefA{};
    OneBased<double, 2> AwakeSleepCoefB{};
};

// Column titles of the statistics tables (index 0 is the row-caption column): both periods in both quantities, then
// the AWAKE - SLEEP differences.
inline const std::array<std::string, 7> StatColumnTitles{" ",          "[Awake] RRI", "[Awake] HR", "[Sleep] RRI",
                                                         "[Sleep] HR", "d[A/S] RRI",  "d[A/S] HR"};

inline const OneBased<std::string, 2> QuantityNames{{"RR Interval", "Heart Rate"}};
inline const OneBased<std::string, 2> QuantityShortNames{{"RR", "HR"}};
inline const OneBased<std::string, 2> QuantityUnits{{"ms", "bpm"}};

// Visible part of the tachogram, always in elapsed seconds / sample indices.
struct View {
    double ZoomStart = 0, ZoomEnd = 0;
    double ViewStart = 0, ViewEnd = 0;
    std::int32_t ViewFirstSample = 0, ViewLastSample = 0, ViewSampleCount = 0;
    bool ViewEndClamped = false;
    bool Zoomed = false;
};

struct Display {
    int Quantity = 1;  // 1 RR (ms), 2 HR (bpm)
    bool TimeFormatActual = false;
};

struct Identity {
    std::string ProgramName = "Qumo";
    std::string ProgramTitle = "Qumo";
    std::string VersionText;  // "Ver. x.y.z"
    char EditionSelector = 'k';
    bool EditionNoNavigation = false;
    bool EditionFineSampling = false;
};

namespace pref {
struct TableAccess;
// The two kinds of 300-integer table. Keys carry the kind of the table they index (preference_keys.h), so a key
// of one kind does not compile against a table of the other.
enum class Table { kPreferenceSet, kCommon };
}  // namespace pref

// A table of 300 integers: a preference set or the common settings. Its entries are read and written only through
// the typed keys of preference_keys.h (pref::Get / pref::Set), so every read knows the entry's encoding; an index
// into the table does not compile elsewhere. The settings files see the whole table (StoredValues, iteration).
template <pref::Table Kind>
class IntTable {
public:
    IntTable() = default;

    static constexpr std::size_t size() { return kPreferenceSize; }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    // The whole table in file order, for the readers and writers of the settings files.
    std::span<const std::int32_t> StoredValues() const { return values_; }
    bool operator==(const IntTable&) const = default;

private:
    friend struct pref::TableAccess;
    std::array<std::int32_t, kPreferenceSize> values_{};
};

// A preference set (Standard, Presentation, Custom): the colours and looks of every window.
using PreferenceSet = IntTable<pref::Table::kPreferenceSet>;
// The common settings: what the windows show and their values, whichever preference set is active.
using CommonTable = IntTable<pref::Table::kCommon>;

struct Settings {
    OneBased<PreferenceSet, 3> PreferenceSets{};  // 1 Standard, 2 Presentation, 3 Custom
    int ActivePreferenceSet = 1;
    CommonTable CommonSettings{};

    PreferenceSet& Active() { return PreferenceSets[ActivePreferenceSet]; }
    const PreferenceSet& Active() const { return PreferenceSets[ActivePreferenceSet]; }
};

struct AnalysisSession {
    BeatSeries beats;
    RecordingFacts facts;
    Folders folders;
    ResampledSeries resampled;
    Periods periods;
    EventMarkers markers;
    Patient patient;
    Results results;
    StatisticsSettings statistics;
    SystemSettings system;  // the rest of the system settings file
    View view;
    Display display;
    Identity identity;
    Settings settings;
    std::uint64_t Revision = 0;  // bumped by every change of the beat series (load, data edits)
};

}  // namespace shell
