// Export texts: byte-exact golden files (CR LF) of the four windows' exports for the fixture recording under a '.'
// and a ',' decimal locale, and the formatting rules that the goldens alone would not explain.
// QUMO_UPDATE_GOLDEN=1 rewrites the golden files (then read them before committing).

#include "analysis/stats/histogram_text.h"
#include "analysis/stats/period_analysis.h"
#include "analysis/stats/poincare_text.h"
#include "analysis/stats/segmented_text.h"
#include "analysis/stats/summary_text.h"
#include "stats_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void ExpectGolden(const std::string& name, const std::string& text) {
    const fs::path file = fs::path(QUMO_TEST_DIR) / "golden" / name;
    if (std::getenv("QUMO_UPDATE_GOLDEN")) test_support::WriteText(file, text);
    EXPECT_EQ(text, test_support::ReadText(file)) << name;
}

struct Locale {
    char sep;
    const char* suffix;
};
const Locale kLocales[] = {{'.', "dot"}, {',', "comma"}};

std::string Exported(const std::string& what, const shell::AnalysisSession& s, char sep, bool hms = false) {
    if (what == "poincare") {
        const stats::ExportContext ctx = stats::ExportContextOf(s, hms, sep, '.');
        const auto results = stats::PoincareOfPeriods(s);
        return stats::PoincareExport(stats::PoincareExportForm::Results, ctx, results,
                                     {{stats::PeriodRR(s, 1), stats::PeriodRR(s, 2)}});
    }
    const stats::ExportContext ctx = stats::ExportContextOf(s, hms, sep, sep);
    if (what == "histogram") {
        const stats::PeriodHistograms h = stats::ComputePeriodHistograms(s, 1, 800, 950);
        stats::HistogramTextInput in{&s.results, s.statistics.ClassInterval, {}};
        for (int p = 1; p <= 2; ++p) in.figures[p][1] = h.Figures(p);
        return stats::HistogramExport(ctx, in, 1, h.bins, {{h.periods[1].counts, h.periods[2].counts}});
    }
    if (what == "segmented") {
        return stats::SegmentedExport(ctx, {&s.results, s.periods.SegmentsValid, s.periods.SegmentLength}, 1);
    }
    stats::SummaryInput in;
    in.results = &s.results;
    in.segmentsValid = s.periods.SegmentsValid;
    in.sep = sep;
    in.hms = hms;
    in.borderStart = s.periods.PeriodBorderStart;
    in.borderEnd = s.periods.PeriodBorderEnd;
    in.segmentLength = s.periods.SegmentLength;
    return stats::SummaryExport(stats::SummaryTablesOf(in), s.facts.CurrentFileName);
}

TEST(StatisticsExports, GoldenFilesUnderBothDecimalSeparators) {
    const shell::AnalysisSession s = stats_test::FixtureSession();
    for (const char* what : {"poincare", "histogram", "segmented", "summary"})
        for (const Locale& l : kLocales)
            ExpectGolden(std::string(what) + "_" + l.suffix + ".txt", Exported(what, s, l.sep));
}

// The two pair forms: every pair of both periods with one decimal and '.', with and without the header.
TEST(StatisticsExports, PoincarePairForms) {
    const shell::AnalysisSession s = stats_test::FixtureSession();
    const stats::ExportContext ctx = stats::ExportContextOf(s, false, ',', '.');
    const shell::OneBased<std::span<const float>, 2> beats{{stats::PeriodRR(s, 1), stats::PeriodRR(s, 2)}};
    const auto results = stats::PoincareOfPeriods(s);
    ExpectGolden("poincare_pairs.txt", stats::PoincareExport(stats::PoincareExportForm::Pairs, ctx, results, beats));
    const std::string bare = stats::PoincareExport(stats::PoincareExportForm::PairsNoHeader, ctx, results, beats);
    // 5 AWAKE pairs + 2 blank lines + 9 SLEEP pairs + 2 blank lines.
    EXPECT_EQ(bare.substr(0, 26), "800.0 900.0\r\n900.0 850.0\r\n");
    EXPECT_EQ(std::count(bare.begin(), bare.end(), '\n'), 5 + 2 + 9 + 2);
}

// On a clock-time axis starting 23:59:58 the period times pass midnight; the export header pads minutes and
// seconds, the period lines do not.
TEST(StatisticsExports, ClockTimeGolden) {
    shell::AnalysisSession s = stats_test::FixtureSession();
    s.facts.RecordingStart = (23 * 3600 + 59 * 60 + 58) / 86400.0;
    s.view.Zoomed = true;
    ExpectGolden("segmented_hms.txt", Exported("segmented", s, '.', true));
}

TEST(StatisticsTexts, TimesAndSpans) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {stats::SpanText(25 * 3600, false), "25:0:0"},  // a day or more counts in hours, not as a time of day
        {stats::SpanText(25 * 3600, true), "25:00:00"},
        {stats::SpanText(3723, false), "1:2:3"},
        {stats::TimeOfDayText((8 * 3600 + 5 * 60 + 3) / 86400.0, false), "8:5:3"},
        {stats::TimeOfDayText((8 * 3600 + 5 * 60 + 3) / 86400.0, true), "8:05:03"},
        {stats::PeriodTimeTexts({}, 600, 900).start, "600.00 s"},
        {stats::PeriodTimeTexts({}, 600, 900).duration, "300.00 s"},
        {stats::CentreTimeText({}, 100, 1300), "700.0"},
        {stats::WindowTimeTexts({}, 0, 1234.5, ',').to, "1234,5 s"},
        {stats::Field(25.5, 10, 2, '.'), "     25.50"},
        {stats::Localised(std::nan(""), 3, ','), "-"},
        {stats::HeaderOfLine("C:\\rec\\night.rri", {"0.0 s", "9.0 s", "9.0 s"}, false),
         "of NIGHT.RRI from 0.0 s to 9.0 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Summary table cells: decimals, suffixes, the NN row names and the segment rows of a period without segments.
TEST(SummaryTables, CellsAndRowNames) {
    const shell::AnalysisSession s = stats_test::FixtureSession();
    stats::SummaryInput in;
    in.results = &s.results;
    in.segmentsValid = s.periods.SegmentsValid;
    in.nnThreshold = 27;
    in.decimalsBasic = 0;
    in.segmentLength = 3;
    in.borderStart = s.periods.PeriodBorderStart;
    in.borderEnd = s.periods.PeriodBorderEnd;
    const stats::SummaryTables t = stats::SummaryTablesOf(in);
    EXPECT_EQ(t.main[0][17], "   NN27 Count:");
    EXPECT_EQ(t.main[0][18], "   pNN27:");
    EXPECT_EQ(t.main[1][1], "  950  ms");  // AWAKE maximum with 0 basic decimals
    EXPECT_EQ(t.main[2][12].substr(t.main[2][12].size() - 9), "  bpm*bpm");
    EXPECT_EQ(t.main[1][19], "  0.000  ms");  // AWAKE has fewer than two segments
    EXPECT_NE(t.main[3][19], "  0.000  ms");  // SLEEP has its SDANN
    EXPECT_EQ(t.main[5][19], "  -  ms");      // no difference without both
    EXPECT_EQ(t.main[6][0], " d[A/S] HR");
    EXPECT_EQ(t.info[1][0], "  6,   1 x 3 s");
    EXPECT_EQ(t.info[1][2], "  from 0.00 to 4.50 s");
}

}  // namespace

namespace {

// Undefined figures (no spread in a period) read "-" in every text, never "nan" or "inf".
TEST(StatisticsExports, UndefinedFiguresReadDash) {
    const shell::AnalysisSession s = stats_test::FixtureSession();
    const stats::ExportContext ctx = stats::ExportContextOf(s, false, '.', '.');
    shell::OneBased<stats::PoincareResult, 2> results = stats::PoincareOfPeriods(s);
    results[2] = stats::ComputePoincare(std::vector<float>(8, 900.0f));
    const std::string text = stats::PoincareExport(stats::PoincareExportForm::Results, ctx, results, {});
    EXPECT_NE(text.find("  SD1/SD2           =          -\r\n"), std::string::npos);
    EXPECT_NE(text.find("  CVI               =          -\r\n"), std::string::npos);
    for (const char* bad : {"nan", "inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;

    const std::vector<stats::ResultLine> lines = stats::PoincareReportLines(results[2], 3, ',');
    EXPECT_EQ(lines[13].caption, "Ellipse Area:");
    EXPECT_EQ(lines[13].value, "         0,000");
    EXPECT_EQ(lines[14].value, "             -");
}

// The histogram report holds both quantities; its difference columns start with "-" in the class-interval line,
// which shows the extended decimals.
TEST(HistogramReport, ColumnsOfBothQuantities) {
    const shell::AnalysisSession s = stats_test::FixtureSession();
    const stats::ExportContext ctx = stats::ExportContextOf(s, false, ',', ',');
    stats::HistogramTextInput in{&s.results, s.statistics.ClassInterval, {}};
    in.figures[1][2].HistMode = 70;
    in.figures[2][2].HistMode = 75;
    const stats::HistogramReportTable t = stats::HistogramReportTableOf(ctx, in);
    EXPECT_EQ(t.captions.size(), 12u);
    EXPECT_EQ(t.columns[1][0], "10,000 ms");
    EXPECT_EQ(t.columns[2][0], "1,000 bpm");
    EXPECT_EQ(t.columns[5][0], "-");
    EXPECT_EQ(t.columns[6][4], "-5,00 bpm");  // mode difference with the basic decimals
}

}  // namespace
