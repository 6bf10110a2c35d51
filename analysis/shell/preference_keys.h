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

namespace shell::pref {

struct ColourKey {
    int index;
};
struct FlagKey {
    int index;
};
struct SwitchKey {
    int index;
};
struct DirectionKey {
    int index;
};
struct PatternKey {
    int index;
};
struct ScaledKey {
    int index;
};
struct IntKey {
    int index;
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

Colour Get(const PreferenceSet& table, ColourKey key);
bool Get(const PreferenceSet& table, FlagKey key);
bool Get(const PreferenceSet& table, SwitchKey key);
int Get(const PreferenceSet& table, DirectionKey key);
int Get(const PreferenceSet& table, PatternKey key);
double Get(const PreferenceSet& table, ScaledKey key);
std::int32_t Get(const PreferenceSet& table, IntKey key);

void Set(PreferenceSet& table, ColourKey key, Colour value);
void Set(PreferenceSet& table, FlagKey key, bool value);
void Set(PreferenceSet& table, SwitchKey key, bool value);
void Set(PreferenceSet& table, DirectionKey key, int value);
void Set(PreferenceSet& table, PatternKey key, int value);
void Set(PreferenceSet& table, ScaledKey key, double value);
void Set(PreferenceSet& table, IntKey key, std::int32_t value);

// Preference-set indices, by the page of the preferences dialog that edits them.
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

// Common-settings indices.
namespace common {
inline constexpr SwitchKey ShowTimeSegments{0};   // non-zero = on
inline constexpr FlagKey CrossHairHorizontal{1};  // 1 = the cross-hair also has a horizontal line
inline constexpr ScaledKey ClassIntervalHR{2};    // histogram class interval, bpm
inline constexpr ScaledKey ClassIntervalRR{58};   // histogram class interval, ms
inline constexpr IntKey SegmentLength{4};         // s
inline constexpr FlagKey ShowGrid{84};            // 1 = on
inline constexpr FlagKey EditorGrid{105};         // the data editor's grid, 1 = on
inline constexpr IntKey PolarDataFormat{100};     // 0 RR in ms, 1 heart rate in bpm
inline constexpr SwitchKey TimeAxisHMS{101};      // non-zero = h:m:s
inline constexpr IntKey SegmentDivisor{203};      // used only by the no-navigation edition
}  // namespace common

// Switches and values of the statistics windows (CS = common settings, PS = preference set); each window stores
// its switches 1 or 0 the moment they change and the next window of its kind starts from them.
namespace scatter_window {  // CS
inline constexpr FlagKey ResultsShown{5};
inline constexpr IntKey PointSize{90};
inline constexpr FlagKey ShowPoints{91};
inline constexpr FlagKey ShowSlope{92};
inline constexpr FlagKey ShowGrid{93};
inline constexpr FlagKey ShowSD{96};
inline constexpr FlagKey ShowEllipse{97};
inline constexpr IntKey ExportForm{98};  // 1 results, 2 pairs, 3 pairs without header
// Where the result table was dragged to (never read back); the FFT window keeps its legend's place in the same cells.
inline constexpr IntKey TableLeft{88}, TableTop{89};
}  // namespace scatter_window
namespace histogram_window {
inline constexpr FlagKey ShowBar{169};  // PS
inline constexpr ScaledKey ClassIntervalHR{2};
inline constexpr FlagKey ShowLine{53};
inline constexpr FlagKey ShowGauss{54};
inline constexpr FlagKey ShowStatistics{55};
inline constexpr FlagKey ShowGrid{56};
inline constexpr FlagKey CrossHairHorizontal{57};  // cleared by the histogram's redraw
inline constexpr ScaledKey ClassIntervalRR{58};
inline constexpr IntKey BarWidth{59};  // percent
}  // namespace histogram_window
namespace segstats_window {
inline constexpr FlagKey ShowMeanSD{8};            // CS
inline constexpr FlagKey ShowSD{44};               // CS
inline constexpr FlagKey ShowMeanPlusSD{33};       // PS
inline constexpr FlagKey ShowMean{34};             // PS
inline constexpr FlagKey ShowTachogram{35};        // PS
inline constexpr FlagKey ShowSegments{36};         // PS
inline constexpr FlagKey ShowGrid{37};             // PS
inline constexpr FlagKey ShowPeriods{11};          // PS
inline constexpr ColourKey Title{113};             // PS
inline constexpr FlagKey CrossHairHorizontal{57};  // CS: the cross-hair also has a horizontal line
}  // namespace segstats_window

}  // namespace shell::pref
