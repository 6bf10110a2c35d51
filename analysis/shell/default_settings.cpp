/*
 * Builds default settings in memory and writes them out as files. Colours and window switches go
 * into preference sets, values shared by the sets go into one common table, and both are stored as
 * integer tables; the system settings are composed as INI text from a freshly constructed session.
 * WriteDefaultSettingsFiles drives the three builders and writes each result twice, once as the
 * live file and once as its template. The builders touch no files themselves, so their results can
 * be used without a folder.
 */
#include "analysis/shell/default_settings.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/settings_store.h"
#include "analysis/shell/system_ini.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/int_table.h"
#include "common/user_error.h"

#include <system_error>

namespace shell {

namespace {
namespace pk = pref;

// The values that differ between the presentation look and the plain one. Colours written as
// literals further down are the same in each set, so a colour that should vary by set has to come
// from here.
struct Look {
    pk::Colour panel, back, plot, grid, axis, end;
    bool gradient;
    bool wide;
};

// Applies the part of a look that the plot windows have in common; the keys passed in decide which
// window receives it. The plot colour, the wide-line switch and a second plot background are left
// out, as not each window has them under the same kind of key, so callers set those themselves.
void Page(PreferenceSet& s, const Look& l, pk::ColourKey panel, pk::ColourKey back, pk::ColourKey grid,
          pk::ColourKey axis, pk::ColourKey end, pk::FlagKey gradient) {
    pk::Set(s, panel, l.panel);
    pk::Set(s, back, l.back);
    pk::Set(s, grid, l.grid);
    pk::Set(s, axis, l.axis);
    pk::Set(s, end, l.end);
    pk::Set(s, gradient, l.gradient);
}

// Every converter section with the values its files usually need: without them a format whose data start after
// a header line (Burdick, Finometer) would read its header as data and be refused.
void WriteConverterSections(common::IniFile& ini, const SystemSettings& sys) {
    namespace k = ini_key;
    // The numbers come from the SystemSettings passed in, so a default is changed there and not
    // here. Burdick and Mortara each write two groups of keys into one section: the ectopic keys
    // share the section name with the column keys or the sampling rate.
    WriteColumnKeys(ini, k::kCsvFormat, sys.Csv);
    WriteColumnKeys(ini, k::kBurdickFormat, sys.Burdick);
    WriteEctopicKeys(ini, k::kBurdickFormat, sys.BurdickEct);
    ini.WriteInt(k::kMortaraFormat, k::kSamplingRate, sys.MortaraSamplingRate);
    WriteEctopicKeys(ini, k::kMortaraFormat, sys.MortaraEct);
    ini.WriteInt(k::kMortaraFormat, k::kNrRRI, sys.MortaraNrRRI);
    ini.WriteInt(k::kMiniLoggerFormat, k::kRriColumn, sys.MiniLogger.RriColumn);
    ini.WriteInt(k::kMiniLoggerFormat, k::kOffset, sys.MiniLogger.Offset);
    WriteColumnKeys(ini, k::kTextFormat, sys.Text);
    WriteColumnKeys(ini, k::kChartFormat, sys.Chart);
    ini.WriteInt(k::kZymedFormat, k::kEcgFormat, sys.Zymed.EcgFormat);
    WriteColumnKeys(ini, k::kFinometerFormat, sys.Finometer);
}
}  // namespace

// Only set 2 selects the presentation look. Any other number takes the plain one, which is how 1
// and 3 come out identical.
PreferenceSet DefaultPreferenceSet(int set) {
    using pk::Colour;
    const bool presentation = set == 2;
    // The back colour does more than fill the plots: the tachogram cursor is stored as red XOR
    // back. With the presentation back of 255,255,250 the stored cursor is 0,255,250, and
    // combining it with that background gives 255,0,0 again. Changing back therefore changes the
    // cursor value but not the red seen over it.
    const Look l = presentation ? Look{Colour::Rgb(214, 226, 246),
                                       Colour::Rgb(255, 255, 250),
                                       Colour::Rgb(0, 0, 160),
                                       Colour::Rgb(176, 188, 208),
                                       Colour::Rgb(16, 16, 64),
                                       Colour::Rgb(255, 255, 255),
                                       true,
                                       true}
                                : Look{Colour::Rgb(240, 240, 240),
                                       Colour::Rgb(255, 255, 255),
                                       Colour::Rgb(0, 0, 128),
                                       Colour::Rgb(200, 200, 200),
                                       Colour::Rgb(0, 0, 0),
                                       Colour::Rgb(255, 255, 255),
                                       false,
                                       false};
    // Entries that no line below sets keep the value they get from this initialization.
    PreferenceSet s{};

    // Tachogram.
    Page(s, l, pk::tacho::Panel, pk::tacho::PlotBack, pk::tacho::Grid, pk::tacho::Axis, pk::tacho::EndColour,
         pk::tacho::GradientVisible);
    pk::Set(s, pk::tacho::Plot, l.plot);
    pk::Set(s, pk::tacho::Title, l.axis);
    // The cursor colour combines with the plot background (XOR): cyan over white shows red.
    pk::Set(s, pk::tacho::Cursor, Colour{Colour::Rgb(255, 0, 0).raw ^ l.back.raw});
    pk::Set(s, pk::tacho::NoBack, false);
    pk::Set(s, pk::tacho::Segment, Colour::Rgb(0, 150, 0));
    pk::Set(s, pk::tacho::EventMarker, Colour::Rgb(200, 0, 200));
    pk::Set(s, pk::tacho::GradientDirection, 0);
    pk::Set(s, pk::tacho::WiderPen, l.wide);
    pk::Set(s, pk::tacho::Scaled25, 1.0);

    // Statistics.
    pk::Set(s, pk::stats::Panel, l.panel);
    pk::Set(s, pk::stats::SubtitlesBack, Colour::Rgb(255, 255, 225));
    pk::Set(s, pk::stats::Title, Colour::Rgb(0, 0, 128));
    pk::Set(s, pk::stats::Results, Colour::Rgb(0, 0, 0));

    // Segmented statistics.
    Page(s, l, pk::segstats::Panel, pk::segstats::PlotBack, pk::segstats::Grid, pk::segstats::Axis,
         pk::segstats::EndColour, pk::segstats::GradientVisible);
    pk::Set(s, pk::segstats::WiderLines, l.wide);
    pk::Set(s, pk::segstats::Mean, Colour::Rgb(0, 0, 160));
    pk::Set(s, pk::segstats::MeanPlusSd, Colour::Rgb(200, 0, 0));
    pk::Set(s, pk::segstats::MeanPlusMinusSd, Colour::Rgb(255, 200, 200));
    pk::Set(s, pk::segstats::TimeDiagram, Colour::Rgb(128, 128, 128));
    pk::Set(s, pk::segstats::Segment, Colour::Rgb(0, 150, 0));
    // A fixed cyan, the same in each set; unlike the tachogram cursor it is not computed from the
    // look's background. The histogram, spectrum and Poincare cursors below follow the same rule.
    pk::Set(s, pk::segstats::Cursor, Colour::Rgb(0, 255, 255));
    pk::Set(s, pk::segstats::Sd, Colour::Rgb(200, 0, 0));

    // Histogram.
    Page(s, l, pk::histogram::Panel, pk::histogram::Plot1Back, pk::histogram::Grid, pk::histogram::Axis,
         pk::histogram::EndColour, pk::histogram::GradientVisible);
    // Page takes a single plot background key, so the second plot of a window needs its own line.
    // Without it the two plots could differ in background.
    pk::Set(s, pk::histogram::Plot2Back, l.back);
    pk::Set(s, pk::histogram::BarPlot, Colour::Rgb(100, 149, 237));
    pk::Set(s, pk::histogram::LinePlot, Colour::Rgb(0, 0, 128));
    pk::Set(s, pk::histogram::Gauss, Colour::Rgb(200, 0, 0));
    pk::Set(s, pk::histogram::Stat, Colour::Rgb(255, 255, 160));
    pk::Set(s, pk::histogram::Cursor, Colour::Rgb(0, 255, 255));
    pk::Set(s, pk::histogram::WiderPlotLine, l.wide);

    // Switches of the statistics windows kept in the preference set.
    pk::Set(s, pk::histogram_window::ShowBar, true);
    // Other switches of these same windows, such as ShowGauss and ShowMeanSD, live in the common
    // table and are set in DefaultCommonSettings. Those hold for all sets, while the ones here can
    // differ from set to set.
    pk::Set(s, pk::segstats_window::ShowMean, true);
    pk::Set(s, pk::segstats_window::ShowTachogram, true);
    pk::Set(s, pk::segstats_window::ShowSegments, true);
    pk::Set(s, pk::segstats_window::ShowPeriods, true);
    pk::Set(s, pk::segstats_window::Title, l.axis);

    // FFT and AR spectra: bands from low to high frequency.
    const Colour bands[] = {Colour::Rgb(190, 190, 190), Colour::Rgb(255, 200, 120), Colour::Rgb(130, 200, 255),
                            Colour::Rgb(150, 230, 150), Colour::Rgb(230, 170, 230)};
    // Both spectrum windows index the same bands array, so a frequency band has one colour in FFT
    // and AR alike. The index follows the order ULF, VLF, LF, HF, VHF; reordering the array
    // recolours both windows.
    Page(s, l, pk::fft::Panel, pk::fft::Plot1Back, pk::fft::Grid, pk::fft::Axis, pk::fft::EndColour,
         pk::fft::GradientVisible);
    pk::Set(s, pk::fft::Plot2Back, l.back);
    pk::Set(s, pk::fft::Ulf, bands[0]);
    pk::Set(s, pk::fft::Vlf, bands[1]);
    pk::Set(s, pk::fft::Lf, bands[2]);
    pk::Set(s, pk::fft::Hf, bands[3]);
    pk::Set(s, pk::fft::Vhf, bands[4]);
    pk::Set(s, pk::fft::LinePlot, Colour::Rgb(0, 0, 128));
    pk::Set(s, pk::fft::BarPlot, Colour::Rgb(100, 149, 237));
    pk::Set(s, pk::fft::Smooth, Colour::Rgb(200, 0, 0));
    pk::Set(s, pk::fft::Cursor, Colour::Rgb(0, 255, 255));
    pk::Set(s, pk::fft::WiderPlotLine, l.wide);
    Page(s, l, pk::ar::Panel, pk::ar::Plot1Back, pk::ar::Grid, pk::ar::Axis, pk::ar::EndColour,
         pk::ar::GradientVisible);
    pk::Set(s, pk::ar::Plot2Back, l.back);
    pk::Set(s, pk::ar::Ulf, bands[0]);
    pk::Set(s, pk::ar::Vlf, bands[1]);
    pk::Set(s, pk::ar::Lf, bands[2]);
    pk::Set(s, pk::ar::Hf, bands[3]);
    pk::Set(s, pk::ar::Vhf, bands[4]);
    pk::Set(s, pk::ar::LinePlot, Colour::Rgb(0, 0, 128));
    pk::Set(s, pk::ar::Cursor, Colour::Rgb(0, 255, 255));
    pk::Set(s, pk::ar::WiderPlotLine, l.wide);

    // Poincare plot.
    Page(s, l, pk::scatter::Panel, pk::scatter::Plot1Back, pk::scatter::Grid, pk::scatter::Axis, pk::scatter::EndColour,
         pk::scatter::GradientVisible);
    pk::Set(s, pk::scatter::Plot2Back, l.back);
    pk::Set(s, pk::scatter::Points, Colour::Rgb(0, 0, 160));
    pk::Set(s, pk::scatter::Trend, Colour::Rgb(200, 0, 0));
    pk::Set(s, pk::scatter::Cursor, Colour::Rgb(0, 255, 255));
    pk::Set(s, pk::scatter::PointBorder, Colour::Rgb(0, 0, 96));
    pk::Set(s, pk::scatter::Sd1, Colour::Rgb(0, 150, 0));
    pk::Set(s, pk::scatter::Sd2, Colour::Rgb(200, 100, 0));
    pk::Set(s, pk::scatter::Ellipse, Colour::Rgb(128, 0, 128));

    // Data editor.
    pk::Set(s, pk::editor::PlotBack, l.back);
    pk::Set(s, pk::editor::Panel, l.panel);
    pk::Set(s, pk::editor::ZoomBorder, Colour::Rgb(255, 128, 64));
    pk::Set(s, pk::editor::Grid, l.grid);
    pk::Set(s, pk::editor::Axis, l.axis);
    pk::Set(s, pk::editor::ZoomArea, Colour::Rgb(255, 255, 200));
    pk::Set(s, pk::editor::OriginalData, Colour::Rgb(128, 128, 128));
    pk::Set(s, pk::editor::ModifiedData, Colour::Rgb(0, 0, 160));
    pk::Set(s, pk::editor::DataPointBorder, Colour::Rgb(0, 0, 96));
    pk::Set(s, pk::editor::DataPointArea, Colour::Rgb(255, 255, 255));
    return s;
}

// Fills the general defaults first and then overrides single entries, so the explicit values below
// win.
CommonTable DefaultCommonSettings() {
    CommonTable c{};
    SetCommonSettingsDefaults(c);
    pk::Set(c, pk::common::ShowTimeSegments, false);
    pk::Set(c, pk::common::CrossHairHorizontal, false);
    pk::Set(c, pk::common::SegmentLength, 300);
    pk::Set(c, pk::common::ShowGrid, true);
    pk::Set(c, pk::common::TimeAxisHMS, false);
    pk::Set(c, pk::common::SegmentDivisor, 1);
    // The spectrum windows open with bars, line, band areas, band tables and grids shown, every axis automatic,
    // and a total-power limit of 0.04 Hz (stored x 100000).
    namespace sw = pk::spectrum_window;
    // Flags and switches have different key types, and a braced list in a range loop needs one
    // type, hence the separate loops.
    for (pk::CommonFlagKey k : {sw::ARShowGrid, sw::ShowAreas, sw::FFTFreqAuto, sw::FFTAmplAuto, sw::FFTRmsAuto,
                                sw::FFTPowerAuto, sw::FFTShowGrid, sw::FFTShowResults, sw::FFTAmplAutoNU,
                                sw::FFTRmsAutoNU, sw::FFTPowerAutoNU, sw::ARPSDAuto, sw::ARFreqAuto, sw::ARShowResults})
        pk::Set(c, k, true);
    for (pk::CommonSwitchKey k : {sw::FFTShowBars, sw::FFTShowLine, sw::ARPSDAutoNU}) pk::Set(c, k, true);
    // Stores the scaled integer directly by wrapping the limit's index in a plain integer key:
    // 0.04 x 100000 = 4000.
    pk::Set(c, pk::CommonIntKey{sw::TotalPowerLimit.index}, 4000);
    // Statistics windows: what they show the first time.
    for (pk::CommonFlagKey k :
         {pk::scatter_window::ShowPoints, pk::scatter_window::ShowSlope, pk::scatter_window::ShowSD,
          pk::scatter_window::ShowEllipse, pk::histogram_window::ShowGauss, pk::histogram_window::ShowStatistics,
          pk::segstats_window::ShowMeanSD, pk::segstats_window::ShowSD})
        pk::Set(c, k, true);
    pk::Set(c, pk::scatter_window::PointSize, 3);
    pk::Set(c, pk::scatter_window::ExportForm, 1);
    pk::Set(c, pk::histogram_window::BarWidth, 75);
    return c;
}

// Starts from a parsed text that already holds the policy line, so that line stands at the top of
// [settings] before the writers add their keys. A policy of 2 gives "savesett.=2"; the dot belongs
// to the key name.
std::string DefaultSystemSettingsText(int savePolicy) {
    common::IniFile ini = common::IniFile::Parse("[settings]\r\nsavesett.=" + std::to_string(savePolicy) + "\r\n");
    // A throwaway session serves as the source of defaults: what is not assigned here is written
    // with the value its constructor gave it. The policy is repeated in it so that the writers see
    // the same number as the seeded line.
    AnalysisSession s;
    s.system.SaveSettingsPolicy = savePolicy;
    s.system.TextFileExtension = "txt";
    s.markers.EventMarkersShown = true;
    WriteFileOpenSettings(ini, s);
    WriteSystemCommandSettings(ini, s);
    WriteExitSettings(ini, s);
    ini.WriteBool(ini_key::kMarkers, ini_key::kShow, true);
    WriteConverterSections(ini, s.system);
    return ini.Text();
}

// The files are written one after another, not as a unit: if a write throws, those before it stay
// on disk and those after it are not made.
void WriteDefaultSettingsFiles(const std::filesystem::path& folder, int savePolicy) {
    std::error_code ec;
    // An error lands in ec and does not throw, so the table writes below are the first to meet an
    // unusable folder.
    std::filesystem::create_directories(folder, ec);
    // The set number picks the builder; 0 stands for the common table, which is a different type
    // from a preference set.
    const struct {
        const char* file;
        const char* templ;
        int set;
    } tables[] = {{kStandardSetFile, "Qumostand.tqc", 1},
                  {kPresentationSetFile, "Qumopres.tqc", 2},
                  {kCustomSetFile, "Qumocust.tqc", 3},
                  {kCommonSettingsFile, "Qumocomm.tqc", 0}};
    for (const auto& t : tables) {
        const auto write = [&](std::span<const std::int32_t> v) {
            common::WriteIntTable(folder / t.file, v);
            common::WriteIntTable(folder / t.templ, v);
        };
        // The temporary table lives until the write call ends, so the values it hands out stay
        // valid for both files. Storing the span in a variable first would leave it dangling.
        if (t.set == 0)
            write(DefaultCommonSettings().StoredValues());
        else
            write(DefaultPreferenceSet(t.set).StoredValues());
    }
    const std::string system = DefaultSystemSettingsText(savePolicy);
    common::WriteFileAtomic(folder / kSystemSettingsFile, system);
    common::WriteFileAtomic(folder / "QumoSystem.tqc", system);
}

}  // namespace shell
