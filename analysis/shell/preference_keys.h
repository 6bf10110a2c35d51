#pragma once
// Typed access to the two 300-integer tables (a preference set and the common settings). The files stay plain
// integers; code reads and writes them only through these keys, so every index carries its encoding:
//   colour     red + 256 green + 65536 blue, or a system-colour constant (high bit set)
//   flag       on only when the value is 1 (writers store 0 or 1)
//   switch     on when the value is non-zero (a few common settings are read this way)
//   direction  gradient direction 0..6, pattern: fill pattern 0..7 (damaged values are clamped)
//   scaled     a real stored as value x 10000 (clamped into the 32-bit range when written)
//   integer    a plain whole number

#include "analysis/shell/session.h"

#include <cstdint>
#include <span>

namespace shell::pref {

// How an entry is stored (see the top of this file).
enum class Encoding { kColour, kFlag, kSwitch, kDirection, kPattern, kScaled, kInt };

// An entry of a table of kind `T`, stored as `E`. A key compiles only against a table of its own kind.
template <Encoding E, Table T>
struct Key {
    int index;
};

// Keys of a preference set.
using ColourKey = Key<Encoding::kColour, Table::kPreferenceSet>;
using FlagKey = Key<Encoding::kFlag, Table::kPreferenceSet>;
using SwitchKey = Key<Encoding::kSwitch, Table::kPreferenceSet>;
using DirectionKey = Key<Encoding::kDirection, Table::kPreferenceSet>;
using PatternKey = Key<Encoding::kPattern, Table::kPreferenceSet>;
using ScaledKey = Key<Encoding::kScaled, Table::kPreferenceSet>;
using IntKey = Key<Encoding::kInt, Table::kPreferenceSet>;

// Keys of the common settings.
using CommonFlagKey = Key<Encoding::kFlag, Table::kCommon>;
using CommonSwitchKey = Key<Encoding::kSwitch, Table::kCommon>;
using CommonScaledKey = Key<Encoding::kScaled, Table::kCommon>;
using CommonIntKey = Key<Encoding::kInt, Table::kCommon>;
// A common-settings entry holding Round(value x factor); the spectrum windows read and write it
// (spectral_settings.h).
struct CommonFactorKey {
    int index;
    double factor;
};

// A colour as stored: either an RGB value or a system colour that the window layer resolves through its palette.
struct Colour {
    std::int32_t raw = 0;

    bool IsSystem() const { return raw < 0; }  // high bit set
    int SystemIndex() const { return raw & 0xFF; }
    int Red() const { return raw & 0xFF; }
    int Green() const { return (raw >> 8) & 0xFF; }
    int Blue() const { return (raw >> 16) & 0xFF; }
    static Colour Rgb(int r, int g, int b) { return Colour{r + 256 * g + 65536 * b}; }
    bool operator==(const Colour&) const = default;
};

inline constexpr int kDirectionCount = 7;  // Top Bottom, Bottom Top, Left Right, Right Left, From Center,
                                           // From Top Left, From Bottom Left
inline constexpr int kPatternCount = 8;    // Solid, None, Horizontal, Vertical, Diagonal, Back. Diagonal, Cross,
                                           // Diagonal Cross

template <Table T>
Colour Get(const IntTable<T>& table, Key<Encoding::kColour, T> key);
template <Table T>
bool Get(const IntTable<T>& table, Key<Encoding::kFlag, T> key);
template <Table T>
bool Get(const IntTable<T>& table, Key<Encoding::kSwitch, T> key);
template <Table T>
int Get(const IntTable<T>& table, Key<Encoding::kDirection, T> key);
template <Table T>
int Get(const IntTable<T>& table, Key<Encoding::kPattern, T> key);
template <Table T>
double Get(const IntTable<T>& table, Key<Encoding::kScaled, T> key);
template <Table T>
std::int32_t Get(const IntTable<T>& table, Key<Encoding::kInt, T> key);

template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kColour, T> key, Colour value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kFlag, T> key, bool value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kSwitch, T> key, bool value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kDirection, T> key, int value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kPattern, T> key, int value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kScaled, T> key, double value);
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kInt, T> key, std::int32_t value);

// ---- A preference set. Every index of this table is allocated here, by the page of the preferences dialog that
// edits it.
namespace tacho {
inline constexpr ColourKey Plot{0};
inline constexpr ColourKey Panel{1};
inline constexpr ColourKey PlotBack{2};
inline constexpr ColourKey Grid{3};
inline constexpr ColourKey Axis{4};
inline constexpr ColourKey Title{5};  // read only, not edited by the dialog
inline constexpr ColourKey Cursor{8};
inline constexpr FlagKey NoBack{9};
inline constexpr FlagKey GradientVisible{10};
inline constexpr ColourKey Segment{17};
inline constexpr ColourKey EventMarker{23};
inline constexpr ScaledKey Scaled25{25};  // read only
inline constexpr DirectionKey GradientDirection{45};
inline constexpr FlagKey WiderPen{46};
inline constexpr ColourKey EndColour{47};
}  // namespace tacho

namespace stats {
inline constexpr ColourKey Panel{19};
inline constexpr ColourKey SubtitlesBack{20};
inline constexpr ColourKey Title{21};
inline constexpr ColourKey Results{22};
}  // namespace stats

namespace segstats {
inline constexpr FlagKey WiderLines{38};
inline constexpr FlagKey NoBack{39};
inline constexpr FlagKey GradientVisible{40};
inline constexpr ColourKey PlotBack{101};
inline constexpr ColourKey Panel{102};
inline constexpr ColourKey EndColour{103};
inline constexpr DirectionKey GradientDirection{104};
inline constexpr ColourKey Mean{105};
inline constexpr ColourKey MeanPlusSd{106};
inline constexpr ColourKey MeanPlusMinusSd{107};
inline constexpr ColourKey TimeDiagram{108};
inline constexpr ColourKey Segment{109};
inline constexpr ColourKey Cursor{110};
inline constexpr ColourKey Grid{111};
inline constexpr ColourKey Axis{112};
inline constexpr ColourKey Sd{115};
}  // namespace segstats

namespace histogram {
inline constexpr ColourKey Plot2Back{12};
inline constexpr ColourKey Plot1Back{146};
inline constexpr ColourKey Panel{147};
inline constexpr ColourKey EndColour{148};
inline constexpr ColourKey BarPlot{149};
inline constexpr ColourKey LinePlot{150};
inline constexpr ColourKey Gauss{151};
inline constexpr ColourKey Stat{152};
inline constexpr ColourKey Cursor{153};
inline constexpr ColourKey Grid{154};
inline constexpr ColourKey Axis{155};
inline constexpr DirectionKey GradientDirection{157};
inline constexpr FlagKey NoBack{158};
inline constexpr FlagKey GradientVisible{159};
inline constexpr FlagKey WiderPlotLine{160};
inline constexpr FlagKey RectGradient{161};
inline constexpr FlagKey Stairs{162};
inline constexpr FlagKey WiderGaussLine{163};
inline constexpr PatternKey Pattern{164};
}  // namespace histogram

namespace fft {
inline constexpr ColourKey Ulf{14};
inline constexpr ColourKey Vlf{87};
inline constexpr ColourKey Lf{88};
inline constexpr ColourKey Hf{89};
inline constexpr ColourKey Vhf{15};
inline constexpr PatternKey UlfPattern{30};
inline constexpr PatternKey VlfPattern{170};
inline constexpr PatternKey LfPattern{171};
inline constexpr PatternKey HfPattern{172};
inline constexpr PatternKey VhfPattern{24};
inline constexpr ColourKey Plot2Back{26};
inline constexpr ColourKey LinePlot{77};
inline constexpr ColourKey Panel{78};
inline constexpr ColourKey Plot1Back{79};
inline constexpr ColourKey Grid{80};
inline constexpr ColourKey Axis{81};
inline constexpr ColourKey Cursor{83};
inline constexpr ColourKey EndColour{85};
inline constexpr ColourKey BarPlot{86};
inline constexpr FlagKey NoBack{92};
inline constexpr FlagKey GradientVisible{93};
inline constexpr FlagKey WiderPlotLine{94};
inline constexpr DirectionKey GradientDirection{95};
inline constexpr ColourKey Smooth{96};
inline constexpr FlagKey WiderSmoothLine{97};
}  // namespace fft

namespace ar {
inline constexpr ColourKey Plot2Back{13};
inline constexpr ColourKey Ulf{16};
inline constexpr ColourKey Vlf{199};
inline constexpr ColourKey Lf{200};
inline constexpr ColourKey Hf{201};
inline constexpr ColourKey Vhf{18};
inline constexpr PatternKey UlfPattern{41};
inline constexpr PatternKey VlfPattern{212};
inline constexpr PatternKey LfPattern{213};
inline constexpr PatternKey HfPattern{214};
inline constexpr PatternKey VhfPattern{29};
inline constexpr ColourKey LinePlot{197};
inline constexpr ColourKey Cursor{202};
inline constexpr ColourKey Grid{203};
inline constexpr ColourKey Axis{204};
inline constexpr ColourKey Plot1Back{206};
inline constexpr ColourKey Panel{207};
inline constexpr ColourKey EndColour{208};
inline constexpr FlagKey NoBack{209};
inline constexpr FlagKey GradientVisible{210};
inline constexpr FlagKey WiderPlotLine{211};
inline constexpr DirectionKey GradientDirection{215};
}  // namespace ar

namespace scatter {
inline constexpr ColourKey Plot2Back{27};
inline constexpr ColourKey Plot1Back{50};
inline constexpr ColourKey Panel{51};
inline constexpr ColourKey EndColour{52};
inline constexpr ColourKey Points{53};
inline constexpr ColourKey Trend{54};
inline constexpr ColourKey Cursor{55};
inline constexpr ColourKey Grid{56};
inline constexpr ColourKey Axis{57};
inline constexpr DirectionKey GradientDirection{58};
inline constexpr FlagKey NoBack{59};
inline constexpr FlagKey GradientVisible{60};
inline constexpr FlagKey WiderTrendLine{61};
inline constexpr ColourKey PointBorder{63};
inline constexpr ColourKey Sd1{64};
inline constexpr ColourKey Sd2{65};
inline constexpr FlagKey WiderSdLine{66};
inline constexpr ColourKey Ellipse{67};
inline constexpr FlagKey WiderEllipseLine{68};
}  // namespace scatter

namespace editor {
inline constexpr ColourKey PlotBack{219};
inline constexpr ColourKey Panel{221};
inline constexpr ColourKey ZoomBorder{225};
inline constexpr ColourKey Grid{226};
inline constexpr ColourKey Axis{227};
inline constexpr ColourKey ZoomArea{228};
inline constexpr ColourKey OriginalData{229};
inline constexpr ColourKey ModifiedData{230};
inline constexpr FlagKey WiderPlotLines{231};
inline constexpr FlagKey WiderPointSize{232};
inline constexpr ColourKey DataPointBorder{233};
inline constexpr ColourKey DataPointArea{234};
inline constexpr DirectionKey GradientDirection{222};
inline constexpr FlagKey NoBack{223};           // 1 = transparent back wall
inline constexpr FlagKey GradientVisible{224};  // 1 = panel gradient on
}  // namespace editor

// The statistics windows' switches kept in the preference sets; each window stores its switches 1 or 0 the moment
// they change and the next window of its kind starts from them (their common-settings switches are below).
namespace histogram_window {
inline constexpr FlagKey ShowBar{169};
}  // namespace histogram_window
namespace segstats_window {
inline constexpr FlagKey ShowMeanPlusSD{33};
inline constexpr FlagKey ShowMean{34};
inline constexpr FlagKey ShowTachogram{35};
inline constexpr FlagKey ShowSegments{36};
inline constexpr FlagKey ShowGrid{37};
inline constexpr FlagKey ShowPeriods{11};
inline constexpr ColourKey Title{113};
}  // namespace segstats_window

// ---- The common settings. Every index of this table is allocated here.

namespace common {
inline constexpr CommonSwitchKey ShowTimeSegments{0};   // non-zero = on
inline constexpr CommonFlagKey CrossHairHorizontal{1};  // 1 = the cross-hair also has a horizontal line
inline constexpr CommonScaledKey ClassIntervalHR{2};    // histogram class interval, bpm
inline constexpr CommonScaledKey ClassIntervalRR{58};   // histogram class interval, ms
inline constexpr CommonIntKey SegmentLength{4};         // s
inline constexpr CommonFlagKey ShowGrid{84};            // 1 = on
inline constexpr CommonFlagKey EditorGrid{105};         // the data editor's grid, 1 = on
inline constexpr CommonIntKey PolarDataFormat{100};     // 0 RR in ms, 1 heart rate in bpm
inline constexpr CommonSwitchKey TimeAxisHMS{101};      // non-zero = h:m:s
inline constexpr CommonIntKey SegmentDivisor{203};      // used only by the no-navigation edition
}  // namespace common

// Switches and values of the statistics windows, stored as their preference-set switches are.
namespace scatter_window {
inline constexpr CommonFlagKey ResultsShown{5};
inline constexpr CommonIntKey PointSize{90};
inline constexpr CommonFlagKey ShowPoints{91};
inline constexpr CommonFlagKey ShowSlope{92};
inline constexpr CommonFlagKey ShowGrid{93};
inline constexpr CommonFlagKey ShowSD{96};
inline constexpr CommonFlagKey ShowEllipse{97};
inline constexpr CommonIntKey ExportForm{98};  // 1 results, 2 pairs, 3 pairs without header
// Where the result table was dragged to (never read back); the FFT window keeps its legend's place in the same cells.
inline constexpr CommonIntKey TableLeft{88}, TableTop{89};
}  // namespace scatter_window
namespace histogram_window {
inline constexpr CommonScaledKey ClassIntervalHR{2};  // the histogram's own name for common::ClassIntervalHR
inline constexpr CommonFlagKey ShowLine{53};
inline constexpr CommonFlagKey ShowGauss{54};
inline constexpr CommonFlagKey ShowStatistics{55};
inline constexpr CommonFlagKey ShowGrid{56};
inline constexpr CommonFlagKey CrossHairHorizontal{57};  // cleared by the histogram's redraw
inline constexpr CommonScaledKey ClassIntervalRR{58};    // the histogram's own name for common::ClassIntervalRR
inline constexpr CommonIntKey BarWidth{59};              // percent
}  // namespace histogram_window
namespace segstats_window {
inline constexpr CommonFlagKey ShowMeanSD{8};
inline constexpr CommonFlagKey ShowSD{44};
inline constexpr CommonFlagKey CrossHairHorizontal{57};  // the cross-hair also has a horizontal line
}  // namespace segstats_window

// The two spectrum windows (spectral_settings.h reads them as spectral::key). Frequencies are stored x 100 and
// spectral values x 100000.
namespace spectrum_window {
// Shared by both windows.
inline constexpr CommonFlagKey ShowAreas{21};
inline constexpr CommonFlagKey CrossHairHorizontal{38};
inline constexpr CommonFactorKey TotalPowerLimit{70, 100000.0};  // Hz

// FFT window.
inline constexpr CommonFactorKey FFTFreqMin{9, 100.0}, FFTFreqMax{10, 100.0};
inline constexpr CommonFactorKey FFTAmplMin{11, 100000.0}, FFTAmplMax{12, 100000.0};
inline constexpr CommonIntKey FFTSpectrumType{13};  // 1 amplitude, 2 RMS, 3 power
inline constexpr CommonIntKey FFTWindowIndex{14};   // 0..11, the window list's order
inline constexpr CommonIntKey FFTLogScale{15};
inline constexpr CommonIntKey FFTLogType{16};
inline constexpr CommonIntKey FFTLogSpan{18};
inline constexpr CommonSwitchKey FFTShowBars{19};
inline constexpr CommonSwitchKey FFTShowLine{20};
inline constexpr CommonFlagKey FFTFreqAuto{22};
inline constexpr CommonFlagKey FFTAmplAuto{23}, FFTRmsAuto{24}, FFTPowerAuto{25};
inline constexpr CommonFactorKey FFTRmsMin{26, 100000.0}, FFTRmsMax{27, 100000.0};
inline constexpr CommonFactorKey FFTPowerMin{28, 100000.0}, FFTPowerMax{29, 100000.0};
inline constexpr CommonFlagKey FFTShowGrid{37};
inline constexpr CommonFlagKey FFTShowSmooth{41};
inline constexpr CommonIntKey FFTSmoothIndex{42};
inline constexpr CommonIntKey FFTAreaSource{43};  // 0 original, 1 smoothed
inline constexpr CommonFlagKey FFTShowResults{45};
inline constexpr CommonFactorKey FFTAmplMinNU{61, 100000.0}, FFTAmplMaxNU{62, 100000.0};
inline constexpr CommonFactorKey FFTRmsMinNU{63, 100000.0}, FFTRmsMaxNU{64, 100000.0};
inline constexpr CommonFactorKey FFTPowerMinNU{65, 100000.0}, FFTPowerMaxNU{66, 100000.0};
inline constexpr CommonFlagKey FFTAmplAutoNU{67}, FFTRmsAutoNU{68}, FFTPowerAutoNU{69};
inline constexpr CommonIntKey FFTExportForm{86};
inline constexpr CommonSwitchKey FFTNormalized{87};
inline constexpr CommonIntKey FFTGridLeft{88}, FFTGridTop{89};  // the scatter window's table place (see there)

// Autoregressive window.
inline constexpr CommonFlagKey ARShowGrid{3};
inline constexpr CommonSwitchKey ARNormalized{60};
inline constexpr CommonFlagKey ARPSDAuto{71};
inline constexpr CommonFactorKey ARPSDAxisMin{72, 100000.0}, ARPSDAxisMax{73, 100000.0};
inline constexpr CommonSwitchKey ARPSDAutoNU{74};
inline constexpr CommonFactorKey ARPSDAxisMinNU{75, 100000.0}, ARPSDAxisMaxNU{76, 100000.0};
inline constexpr CommonFlagKey ARFreqAuto{77};
inline constexpr CommonFactorKey ARFreqAxisMin{78, 100.0}, ARFreqAxisMax{79, 100.0};
inline constexpr CommonIntKey ARModelOrder{80};
inline constexpr CommonFlagKey ARShowResults{81};
inline constexpr CommonIntKey ARTableLeft{82}, ARTableTop{83};
inline constexpr CommonIntKey ARExportForm{85};
}  // namespace spectrum_window

// ---- The index maps: every key above, by table, with its name. A test checks that the maps hold every key
// declared here and that no two keys of a table share a cell unless the pair is listed in `kSharedCells`.
struct MappedKey {
    const char* name;
    int index;
};

// Two names of one cell, on purpose.
struct SharedCell {
    const char* first;
    const char* second;
};

std::span<const MappedKey> PreferenceSetMap();
std::span<const MappedKey> CommonMap();
std::span<const SharedCell> SharedCells();

}  // namespace shell::pref
