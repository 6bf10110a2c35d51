/*
 * Stores typed settings in two kinds of table made of 32-bit integer cells and lists the keys of
 * both by name. A key that Get or Set accepts carries an index and, in its type, an encoding and
 * the table it belongs to; the encoding picks the overload, which converts between the raw cell
 * and a colour, bool, int or double. Each access then goes through Entry to TableAccess, which
 * bounds the index. The second half builds constant arrays that pair qualified key names with cell
 * indices, and a list of name pairs that stand for one cell. The only state is the table the
 * caller passes in, so no order of calls is needed.
 */
#include "analysis/shell/preference_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell::pref {

// The one place that indexes the tables.
struct TableAccess {
    // Returns a reference into the table itself, so an assignment to the result changes the stored
    // cell. It must not outlive the table.
    template <Table T>
    static std::int32_t& At(IntTable<T>& t, int index) {
        // Slot bounds the index at both ends, so the access stays inside the array: -3 selects
        // cell 0, and kPreferenceSize selects cell kPreferenceSize - 1.
        return t.values_[Slot(index)];
    }
    // The const overload hands out a copy, so a reader holding a const table gets no way to change
    // a cell.
    template <Table T>
    static std::int32_t At(const IntTable<T>& t, int index) {
        return t.values_[Slot(index)];
    }

private:
    // Keys are compile-time constants inside the table; a bad one is a programming error.
    static std::size_t Slot(int index) { return static_cast<std::size_t>(std::clamp(index, 0, kPreferenceSize - 1)); }
};

namespace {
// Entry lets the Get and Set overloads reach a cell without naming TableAccess. Whether the table
// is const decides which of the two versions is called: Set takes a non-const table and gets this
// reference.
template <Table T>
std::int32_t& Entry(IntTable<T>& t, int index) {
    return TableAccess::At(t, index);
}
// Chosen by the Get overloads, whose table is const; they convert a copy of the cell.
template <Table T>
std::int32_t Entry(const IntTable<T>& t, int index) {
    return TableAccess::At(t, index);
}
}  // namespace

template <Table T>
Colour Get(const IntTable<T>& table, Key<Encoding::kColour, T> key) {
    // The cell is the colour's raw value, with no conversion or range check, so what Set stored
    // comes back bit for bit.
    return Colour{Entry(table, key.index)};
}
template <Table T>
bool Get(const IntTable<T>& table, Key<Encoding::kFlag, T> key) {
    // Only the exact value 1 counts as true. A cell holding 2 or -1 reads as false here but as
    // true through a kSwitch key, so the two encodings can't be exchanged for tables that hold
    // other values than 0 and 1.
    return Entry(table, key.index) == 1;
}
template <Table T>
bool Get(const IntTable<T>& table, Key<Encoding::kSwitch, T> key) {
    // Any non-zero cell is on, negative values included.
    return Entry(table, key.index) != 0;
}
template <Table T>
int Get(const IntTable<T>& table, Key<Encoding::kDirection, T> key) {
    // Clamped on reading as well as on writing, because a cell may have been filled by something
    // other than this Set. The result is in 0 .. kDirectionCount - 1, so a cell of -1 gives 0; the
    // cell itself is not corrected.
    return std::clamp<std::int32_t>(Entry(table, key.index), 0, kDirectionCount - 1);
}
template <Table T>
int Get(const IntTable<T>& table, Key<Encoding::kPattern, T> key) {
    // The same bounding as for directions, but against the number of patterns: a cell equal to
    // kPatternCount gives kPatternCount - 1.
    return std::clamp<std::int32_t>(Entry(table, key.index), 0, kPatternCount - 1);
}
template <Table T>
double Get(const IntTable<T>& table, Key<Encoding::kScaled, T> key) {
    // Scaled cells are fixed point with four decimals: a cell of 12500 reads as 1.25. The divisor
    // is a double, since an integer division would drop the fraction. The readable range is about
    // -214748.3648 to 214748.3647.
    return Entry(table, key.index) / 10000.0;
}
template <Table T>
std::int32_t Get(const IntTable<T>& table, Key<Encoding::kInt, T> key) {
    // Plain integers are returned as stored; any limit on their range is up to the caller.
    return Entry(table, key.index);
}

template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kColour, T> key, Colour value) {
    // Writes the raw value that the colour Get wraps again.
    Entry(table, key.index) = value.raw;
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kFlag, T> key, bool value) {
    // True has to be stored as exactly 1, because the flag Get compares with 1 and would read any
    // other non-zero value as false.
    Entry(table, key.index) = value ? 1 : 0;
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kSwitch, T> key, bool value) {
    // Storing true replaces whatever non-zero value the cell held by 1, so a switch cell of 5 that
    // is read and written back becomes 1. It still reads as on.
    Entry(table, key.index) = value ? 1 : 0;
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kDirection, T> key, int value) {
    // An out-of-range choice is stored as the nearest valid one, so a negative value becomes 0 and
    // a value of kDirectionCount or more becomes the last direction.
    Entry(table, key.index) = std::clamp(value, 0, kDirectionCount - 1);
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kPattern, T> key, int value) {
    // Bounded by kPatternCount in the same way; the caller is not told when the value was changed.
    Entry(table, key.index) = std::clamp(value, 0, kPatternCount - 1);
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kScaled, T> key, double value) {
    // Clamp instead of letting the product wrap around the 32-bit range.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    // Both 32-bit limits are exactly representable as double, so a value clamped to lo .. hi
    // always fits the cast below.
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Rounds to the nearest step of 0.0001 instead of truncating: 1.23456 becomes 12346 and reads
    // back as 1.2346. NaN is replaced by 0 first, because it would pass through the clamp
    // unchanged and its conversion to an integer is undefined.
    double scaled = std::isnan(value) ? 0.0 : std::nearbyint(value * 10000.0);
    // The clamp has to come before the cast, since converting an out-of-range double is undefined.
    // 300000 scales to 3000000000, is stored as 2147483647 and reads back as 214748.3647; an
    // infinity ends at the limit of its sign.
    Entry(table, key.index) = static_cast<std::int32_t>(std::clamp(scaled, lo, hi));
}
template <Table T>
void Set(IntTable<T>& table, Key<Encoding::kInt, T> key, std::int32_t value) {
    // Stored unchanged, without a range check.
    Entry(table, key.index) = value;
}

// Both kinds of table get every encoding.
#define QUMO_TABLE_ACCESS(T)                                               \
    template Colour Get(const IntTable<T>&, Key<Encoding::kColour, T>);    \
    template bool Get(const IntTable<T>&, Key<Encoding::kFlag, T>);        \
    template bool Get(const IntTable<T>&, Key<Encoding::kSwitch, T>);      \
    template int Get(const IntTable<T>&, Key<Encoding::kDirection, T>);    \
    template int Get(const IntTable<T>&, Key<Encoding::kPattern, T>);      \
    template double Get(const IntTable<T>&, Key<Encoding::kScaled, T>);    \
    template std::int32_t Get(const IntTable<T>&, Key<Encoding::kInt, T>); \
    template void Set(IntTable<T>&, Key<Encoding::kColour, T>, Colour);    \
    template void Set(IntTable<T>&, Key<Encoding::kFlag, T>, bool);        \
    template void Set(IntTable<T>&, Key<Encoding::kSwitch, T>, bool);      \
    template void Set(IntTable<T>&, Key<Encoding::kDirection, T>, int);    \
    template void Set(IntTable<T>&, Key<Encoding::kPattern, T>, int);      \
    template void Set(IntTable<T>&, Key<Encoding::kScaled, T>, double);    \
    template void Set(IntTable<T>&, Key<Encoding::kInt, T>, std::int32_t);
// The templates are defined in this source file, so other files can link only to the versions
// instantiated here. A new encoding needs its Get and Set lines in the macro, and a new kind of
// table needs its own line here; otherwise their users fail at link time. The lines must stay
// below the definitions they instantiate.
QUMO_TABLE_ACCESS(Table::kPreferenceSet)
QUMO_TABLE_ACCESS(Table::kCommon)
#undef QUMO_TABLE_ACCESS

namespace {

// A map entry takes only keys of its own table.
template <Encoding E>
constexpr MappedKey InSet(const char* name, Key<E, Table::kPreferenceSet> key) {
    // Only the name and the index go into the entry. The encoding E is deduced so that a key of
    // any encoding is accepted, and is then dropped, so an entry alone doesn't tell how its cell
    // is to be converted.
    return {name, key.index};
}
template <Encoding E>
constexpr MappedKey InCommon(const char* name, Key<E, Table::kCommon> key) {
    // Works like InSet for the other table. The table is part of the key's type, so a key listed
    // in the wrong map fails to compile instead of pointing at an unrelated cell.
    return {name, key.index};
}
// CommonFactorKey is a type of its own, which no Get or Set above names; this overload lets such
// keys stand in the common map beside the others.
constexpr MappedKey InCommon(const char* name, CommonFactorKey key) { return {name, key.index}; }

// Builds the name and the index from one token, so they can't drift apart: tacho::Plot gives the
// string "tacho::Plot" and that key's index. Renaming a key therefore also changes its name in the
// map.
#define QUMO_SET_KEY(k) InSet(#k, k)
// The namespace does not tell which macro to use: histogram_window::ShowBar belongs to the
// preference set, while histogram_window::ShowLine belongs to the common table.
#define QUMO_COMMON_KEY(k) InCommon(#k, k)

// Names keep their namespace because the last part repeats: tacho::Panel, stats::Panel and
// fft::Panel are different keys. The array's length is deduced, so a line added here reaches the
// users of PreferenceSetMap without further changes, but a key left out causes no compile error.
constexpr MappedKey kPreferenceSetMap[] = {
    QUMO_SET_KEY(tacho::Plot),
    QUMO_SET_KEY(tacho::Panel),
    QUMO_SET_KEY(tacho::PlotBack),
    QUMO_SET_KEY(tacho::Grid),
    QUMO_SET_KEY(tacho::Axis),
    QUMO_SET_KEY(tacho::Title),
    QUMO_SET_KEY(tacho::Cursor),
    QUMO_SET_KEY(tacho::NoBack),
    QUMO_SET_KEY(tacho::GradientVisible),
    QUMO_SET_KEY(tacho::Segment),
    QUMO_SET_KEY(tacho::EventMarker),
    QUMO_SET_KEY(tacho::Scaled25),
    QUMO_SET_KEY(tacho::GradientDirection),
    QUMO_SET_KEY(tacho::WiderPen),
    QUMO_SET_KEY(tacho::EndColour),
    QUMO_SET_KEY(stats::Panel),
    QUMO_SET_KEY(stats::SubtitlesBack),
    QUMO_SET_KEY(stats::Title),
    QUMO_SET_KEY(stats::Results),
    QUMO_SET_KEY(segstats::WiderLines),
    QUMO_SET_KEY(segstats::NoBack),
    QUMO_SET_KEY(segstats::GradientVisible),
    QUMO_SET_KEY(segstats::PlotBack),
    QUMO_SET_KEY(segstats::Panel),
    QUMO_SET_KEY(segstats::EndColour),
    QUMO_SET_KEY(segstats::GradientDirection),
    QUMO_SET_KEY(segstats::Mean),
    QUMO_SET_KEY(segstats::MeanPlusSd),
    QUMO_SET_KEY(segstats::MeanPlusMinusSd),
    QUMO_SET_KEY(segstats::TimeDiagram),
    QUMO_SET_KEY(segstats::Segment),
    QUMO_SET_KEY(segstats::Cursor),
    QUMO_SET_KEY(segstats::Grid),
    QUMO_SET_KEY(segstats::Axis),
    QUMO_SET_KEY(segstats::Sd),
    QUMO_SET_KEY(histogram::Plot2Back),
    QUMO_SET_KEY(histogram::Plot1Back),
    QUMO_SET_KEY(histogram::Panel),
    QUMO_SET_KEY(histogram::EndColour),
    QUMO_SET_KEY(histogram::BarPlot),
    QUMO_SET_KEY(histogram::LinePlot),
    QUMO_SET_KEY(histogram::Gauss),
    QUMO_SET_KEY(histogram::Stat),
    QUMO_SET_KEY(histogram::Cursor),
    QUMO_SET_KEY(histogram::Grid),
    QUMO_SET_KEY(histogram::Axis),
    QUMO_SET_KEY(histogram::GradientDirection),
    QUMO_SET_KEY(histogram::NoBack),
    QUMO_SET_KEY(histogram::GradientVisible),
    QUMO_SET_KEY(histogram::WiderPlotLine),
    QUMO_SET_KEY(histogram::RectGradient),
    QUMO_SET_KEY(histogram::Stairs),
    QUMO_SET_KEY(histogram::WiderGaussLine),
    QUMO_SET_KEY(histogram::Pattern),
    QUMO_SET_KEY(fft::Ulf),
    QUMO_SET_KEY(fft::Vlf),
    QUMO_SET_KEY(fft::Lf),
    QUMO_SET_KEY(fft::Hf),
    QUMO_SET_KEY(fft::Vhf),
    QUMO_SET_KEY(fft::UlfPattern),
    QUMO_SET_KEY(fft::VlfPattern),
    QUMO_SET_KEY(fft::LfPattern),
    QUMO_SET_KEY(fft::HfPattern),
    QUMO_SET_KEY(fft::VhfPattern),
    QUMO_SET_KEY(fft::Plot2Back),
    QUMO_SET_KEY(fft::LinePlot),
    QUMO_SET_KEY(fft::Panel),
    QUMO_SET_KEY(fft::Plot1Back),
    QUMO_SET_KEY(fft::Grid),
    QUMO_SET_KEY(fft::Axis),
    QUMO_SET_KEY(fft::Cursor),
    QUMO_SET_KEY(fft::EndColour),
    QUMO_SET_KEY(fft::BarPlot),
    QUMO_SET_KEY(fft::NoBack),
    QUMO_SET_KEY(fft::GradientVisible),
    QUMO_SET_KEY(fft::WiderPlotLine),
    QUMO_SET_KEY(fft::GradientDirection),
    QUMO_SET_KEY(fft::Smooth),
    QUMO_SET_KEY(fft::WiderSmoothLine),
    QUMO_SET_KEY(ar::Plot2Back),
    QUMO_SET_KEY(ar::Ulf),
    QUMO_SET_KEY(ar::Vlf),
    QUMO_SET_KEY(ar::Lf),
    QUMO_SET_KEY(ar::Hf),
    QUMO_SET_KEY(ar::Vhf),
    QUMO_SET_KEY(ar::UlfPattern),
    QUMO_SET_KEY(ar::VlfPattern),
    QUMO_SET_KEY(ar::LfPattern),
    QUMO_SET_KEY(ar::HfPattern),
    QUMO_SET_KEY(ar::VhfPattern),
    QUMO_SET_KEY(ar::LinePlot),
    QUMO_SET_KEY(ar::Cursor),
    QUMO_SET_KEY(ar::Grid),
    QUMO_SET_KEY(ar::Axis),
    QUMO_SET_KEY(ar::Plot1Back),
    QUMO_SET_KEY(ar::Panel),
    QUMO_SET_KEY(ar::EndColour),
    QUMO_SET_KEY(ar::NoBack),
    QUMO_SET_KEY(ar::GradientVisible),
    QUMO_SET_KEY(ar::WiderPlotLine),
    QUMO_SET_KEY(ar::GradientDirection),
    QUMO_SET_KEY(scatter::Plot2Back),
    QUMO_SET_KEY(scatter::Plot1Back),
    QUMO_SET_KEY(scatter::Panel),
    QUMO_SET_KEY(scatter::EndColour),
    QUMO_SET_KEY(scatter::Points),
    QUMO_SET_KEY(scatter::Trend),
    QUMO_SET_KEY(scatter::Cursor),
    QUMO_SET_KEY(scatter::Grid),
    QUMO_SET_KEY(scatter::Axis),
    QUMO_SET_KEY(scatter::GradientDirection),
    QUMO_SET_KEY(scatter::NoBack),
    QUMO_SET_KEY(scatter::GradientVisible),
    QUMO_SET_KEY(scatter::WiderTrendLine),
    QUMO_SET_KEY(scatter::PointBorder),
    QUMO_SET_KEY(scatter::Sd1),
    QUMO_SET_KEY(scatter::Sd2),
    QUMO_SET_KEY(scatter::WiderSdLine),
    QUMO_SET_KEY(scatter::Ellipse),
    QUMO_SET_KEY(scatter::WiderEllipseLine),
    QUMO_SET_KEY(editor::PlotBack),
    QUMO_SET_KEY(editor::Panel),
    QUMO_SET_KEY(editor::ZoomBorder),
    QUMO_SET_KEY(editor::Grid),
    QUMO_SET_KEY(editor::Axis),
    QUMO_SET_KEY(editor::ZoomArea),
    QUMO_SET_KEY(editor::OriginalData),
    QUMO_SET_KEY(editor::ModifiedData),
    QUMO_SET_KEY(editor::WiderPlotLines),
    QUMO_SET_KEY(editor::WiderPointSize),
    QUMO_SET_KEY(editor::DataPointBorder),
    QUMO_SET_KEY(editor::DataPointArea),
    QUMO_SET_KEY(editor::GradientDirection),
    QUMO_SET_KEY(editor::NoBack),
    QUMO_SET_KEY(editor::GradientVisible),
    QUMO_SET_KEY(histogram_window::ShowBar),
    QUMO_SET_KEY(segstats_window::ShowMeanPlusSD),
    QUMO_SET_KEY(segstats_window::ShowMean),
    QUMO_SET_KEY(segstats_window::ShowTachogram),
    QUMO_SET_KEY(segstats_window::ShowSegments),
    QUMO_SET_KEY(segstats_window::ShowGrid),
    QUMO_SET_KEY(segstats_window::ShowPeriods),
    QUMO_SET_KEY(segstats_window::Title),
};

// Both names of each pair in kSharedCells are listed here, so code that walks this map meets those
// cells twice under different names. An index is therefore not a unique identifier of an entry;
// the name is.
constexpr MappedKey kCommonMap[] = {
    QUMO_COMMON_KEY(common::ShowTimeSegments),
    QUMO_COMMON_KEY(common::CrossHairHorizontal),
    QUMO_COMMON_KEY(common::ClassIntervalHR),
    QUMO_COMMON_KEY(common::ClassIntervalRR),
    QUMO_COMMON_KEY(common::SegmentLength),
    QUMO_COMMON_KEY(common::ShowGrid),
    QUMO_COMMON_KEY(common::EditorGrid),
    QUMO_COMMON_KEY(common::PolarDataFormat),
    QUMO_COMMON_KEY(common::TimeAxisHMS),
    QUMO_COMMON_KEY(common::SegmentDivisor),
    QUMO_COMMON_KEY(scatter_window::ResultsShown),
    QUMO_COMMON_KEY(scatter_window::PointSize),
    QUMO_COMMON_KEY(scatter_window::ShowPoints),
    QUMO_COMMON_KEY(scatter_window::ShowSlope),
    QUMO_COMMON_KEY(scatter_window::ShowGrid),
    QUMO_COMMON_KEY(scatter_window::ShowSD),
    QUMO_COMMON_KEY(scatter_window::ShowEllipse),
    QUMO_COMMON_KEY(scatter_window::ExportForm),
    QUMO_COMMON_KEY(scatter_window::TableLeft),
    QUMO_COMMON_KEY(scatter_window::TableTop),
    QUMO_COMMON_KEY(histogram_window::ClassIntervalHR),
    QUMO_COMMON_KEY(histogram_window::ShowLine),
    QUMO_COMMON_KEY(histogram_window::ShowGauss),
    QUMO_COMMON_KEY(histogram_window::ShowStatistics),
    QUMO_COMMON_KEY(histogram_window::ShowGrid),
    QUMO_COMMON_KEY(histogram_window::CrossHairHorizontal),
    QUMO_COMMON_KEY(histogram_window::ClassIntervalRR),
    QUMO_COMMON_KEY(histogram_window::BarWidth),
    QUMO_COMMON_KEY(segstats_window::ShowMeanSD),
    QUMO_COMMON_KEY(segstats_window::ShowSD),
    QUMO_COMMON_KEY(segstats_window::CrossHairHorizontal),
    QUMO_COMMON_KEY(spectrum_window::ShowAreas),
    QUMO_COMMON_KEY(spectrum_window::CrossHairHorizontal),
    QUMO_COMMON_KEY(spectrum_window::TotalPowerLimit),
    QUMO_COMMON_KEY(spectrum_window::FFTFreqMin),
    QUMO_COMMON_KEY(spectrum_window::FFTFreqMax),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplMin),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplMax),
    QUMO_COMMON_KEY(spectrum_window::FFTSpectrumType),
    QUMO_COMMON_KEY(spectrum_window::FFTWindowIndex),
    QUMO_COMMON_KEY(spectrum_window::FFTLogScale),
    QUMO_COMMON_KEY(spectrum_window::FFTLogType),
    QUMO_COMMON_KEY(spectrum_window::FFTLogSpan),
    QUMO_COMMON_KEY(spectrum_window::FFTShowBars),
    QUMO_COMMON_KEY(spectrum_window::FFTShowLine),
    QUMO_COMMON_KEY(spectrum_window::FFTFreqAuto),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplAuto),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsAuto),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerAuto),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsMin),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsMax),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerMin),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerMax),
    QUMO_COMMON_KEY(spectrum_window::FFTShowGrid),
    QUMO_COMMON_KEY(spectrum_window::FFTShowSmooth),
    QUMO_COMMON_KEY(spectrum_window::FFTSmoothIndex),
    QUMO_COMMON_KEY(spectrum_window::FFTAreaSource),
    QUMO_COMMON_KEY(spectrum_window::FFTShowResults),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplMinNU),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplMaxNU),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsMinNU),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsMaxNU),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerMinNU),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerMaxNU),
    QUMO_COMMON_KEY(spectrum_window::FFTAmplAutoNU),
    QUMO_COMMON_KEY(spectrum_window::FFTRmsAutoNU),
    QUMO_COMMON_KEY(spectrum_window::FFTPowerAutoNU),
    QUMO_COMMON_KEY(spectrum_window::FFTExportForm),
    QUMO_COMMON_KEY(spectrum_window::FFTNormalized),
    QUMO_COMMON_KEY(spectrum_window::FFTGridLeft),
    QUMO_COMMON_KEY(spectrum_window::FFTGridTop),
    QUMO_COMMON_KEY(spectrum_window::ARShowGrid),
    QUMO_COMMON_KEY(spectrum_window::ARNormalized),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAuto),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAxisMin),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAxisMax),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAutoNU),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAxisMinNU),
    QUMO_COMMON_KEY(spectrum_window::ARPSDAxisMaxNU),
    QUMO_COMMON_KEY(spectrum_window::ARFreqAuto),
    QUMO_COMMON_KEY(spectrum_window::ARFreqAxisMin),
    QUMO_COMMON_KEY(spectrum_window::ARFreqAxisMax),
    QUMO_COMMON_KEY(spectrum_window::ARModelOrder),
    QUMO_COMMON_KEY(spectrum_window::ARShowResults),
    QUMO_COMMON_KEY(spectrum_window::ARTableLeft),
    QUMO_COMMON_KEY(spectrum_window::ARTableTop),
    QUMO_COMMON_KEY(spectrum_window::ARExportForm),
};

#undef QUMO_SET_KEY
#undef QUMO_COMMON_KEY

// Each pair declares two common keys that use one cell on purpose, so a Set through either name
// changes what the other one reads. The names are typed by hand and must match the strings made by
// QUMO_COMMON_KEY letter for letter; when a key is renamed, the compiler won't point out the old
// text here.
constexpr SharedCell kSharedCells[] = {
    // The histogram reads the common class intervals under its own names.
    {"common::ClassIntervalHR", "histogram_window::ClassIntervalHR"},
    {"common::ClassIntervalRR", "histogram_window::ClassIntervalRR"},
    // The scatter window's table and the FFT window's legend keep their places in the same two cells.
    {"scatter_window::TableLeft", "spectrum_window::FFTGridLeft"},
    {"scatter_window::TableTop", "spectrum_window::FFTGridTop"},
    // The histogram and the segmented statistics share the switch of the cross-hair's horizontal line.
    {"histogram_window::CrossHairHorizontal", "segstats_window::CrossHairHorizontal"},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const MappedKey> PreferenceSetMap() { return kPreferenceSetMap; }
// Gives entries of the common table only; their indices must not be applied to a preference set,
// where the same number is a different setting.
std::span<const MappedKey> CommonMap() { return kCommonMap; }
// Lets a check for duplicate indices tell the intended pairs from accidental ones.
std::span<const SharedCell> SharedCells() { return kSharedCells; }

}  // namespace shell::pref
