// Export texts: byte-exact golden files (CR LF) of the four windows' exports for the fixture recording under a '.'
// and a ',' decimal locale, and the formatting rules that the goldens alone would not explain.
// QUMO_UPDATE_GOLDEN=1 rewrites the golden files (then read them before committing).

#include "analysis/stats/histogram_text.h"
#include "analysis/stats/period_analysis.h"
#include "analysis/stats/poincare_text.h"
#include "analysis/stats/segmented_text.h"
#include "analysis/stats/summary_text.h"
#include "common/strings.h"
#include "stats_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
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

namespace {

// A recording of very long and very uneven intervals (0.6 to 200 s; SD1 of thousands of ms, variances of
// billions of ms*ms), whose figures need many characters at many decimals; segments of 60 s.
shell::AnalysisSession LargeValueSession(int decimals) {
    std::vector<float> rr;
    for (int k = 0; k < 60; ++k)
        for (float v : {593.75f, 6320.31f, 1210.4f, 5890.2f}) rr.push_back(v);
    const std::size_t awakeBeats = rr.size();
    for (int k = 0; k < 30; ++k)
        for (float v : {700.3f, 6100.7f, 900.1f, k % 10 == 0 ? 199999.5f : 3500.5f}) rr.push_back(v);
    const double awakeEnd = shell_test::MakeBeats(rr).BeatTime[awakeBeats - 1];
    shell::AnalysisSession s =
        stats_test::PlacedSession(rr, "/data/holter/25 hours.rri", 3000.0f, awakeEnd, awakeEnd, 60);
    s.system.DecimalsBasic = decimals;
    s.system.DecimalsExtended = decimals;
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalRR, 500.0);
    shell::pref::Set(s.settings.CommonSettings, shell::pref::common::ClassIntervalHR, 5.0);
    return stats_test::Checked(std::move(s));
}

std::vector<std::string> Tokens(std::string_view line, char by = ' ') {
    std::vector<std::string> out;
    std::string token;
    for (char c : line) {
        if (c == by) {
            if (!token.empty()) out.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) out.push_back(token);
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// One number as the exports write it: digits with at most one decimal separator (the locale's, or '.' for the
// period times), or "-" for an undefined value. Two numbers run together read as one token with two separators
// (or with a '-' inside).
bool OneNumber(const std::string& token, char sep) {
    if (token == "-") return true;
    std::size_t k = token[0] == '-' ? 1 : 0, seps = 0, digits = 0;
    for (; k < token.size(); ++k) {
        if (token[k] == sep || token[k] == '.')
            ++seps;
        else if (std::isdigit(static_cast<unsigned char>(token[k])))
            ++digits;
        else
            return false;
    }
    return digits > 0 && seps <= 1;
}

// At every decimal count the user can set (0 to 10), under both decimal separators and with figures far wider than
// their columns, every line of every statistics export splits into the fields it was made of: the summary table
// into its row name and six cells (each cell keeping its 12 characters while its number is shorter), the "name =
// value" lines into one number and its unit, the histogram's bars into edge, AWAKE and SLEEP counts.
TEST(StatisticsExports, EveryFieldStandsApartAtAnyDecimals) {
    for (int d = 0; d <= 10; ++d) {
        const shell::AnalysisSession s = LargeValueSession(d);
        for (const Locale& l : kLocales) {
            SCOPED_TRACE(std::to_string(d) + " decimals, '" + l.sep + "'");
            stats::SummaryInput in;
            in.results = &s.results;
            in.segmentsValid = s.periods.SegmentsValid;
            in.sep = l.sep;
            in.decimalsBasic = in.decimalsExtended = d;
            in.borderStart = s.periods.PeriodBorderStart;
            in.borderEnd = s.periods.PeriodBorderEnd;
            in.segmentLength = s.periods.SegmentLength;
            const stats::SummaryTables t = stats::SummaryTablesOf(in);
            const std::vector<std::string> summary = SplitLines(stats::SummaryExport(t, s.facts.CurrentFileName));
            ASSERT_EQ(summary.size(), 39u);
            const common::CharSet units = common::MakeCharSet(" %*bmps");
            for (int r = 0; r <= 21; ++r) {
                const std::string& line = summary[static_cast<std::size_t>(17 + r)];
                const std::string name = r == 0 ? std::string() : common::CollapseChar(t.main[0][r], ' ');
                ASSERT_EQ(line.substr(0, 18), stats::RightAligned(name, 18)) << line;
                std::vector<std::string> want;
                bool fit = true;
                for (int c = 1; c <= 6; ++c) {
                    want.push_back(r == 0 ? common::DropChar(t.main[c][0], ' ')
                                          : common::DropChars(t.main[c][r], units));
                    fit = fit && want.back().size() < 12;
                    EXPECT_TRUE(r == 0 || OneNumber(want.back(), l.sep)) << want.back();
                }
                EXPECT_EQ(Tokens(line.substr(18)), want) << line;
                if (fit) {
                    EXPECT_EQ(line.size(), 18u + 6 * 12) << line;
                }
            }
            if (d == 10 && l.sep == '.') {  // the maximum row of a 25-hour recording as it was reported run together
                EXPECT_EQ(summary[18].substr(0, 34), "          Maximum: 6320.3100585938");
                EXPECT_EQ(Tokens(summary[18])[2], "101.0526315789");
            }

            for (const char* what : {"poincare", "histogram", "segmented"}) {
                SCOPED_TRACE(what);
                int values = 0, bars = 0;
                for (const std::string& line : SplitLines(Exported(what, s, l.sep))) {
                    const std::size_t eq = line.rfind("= ");
                    if (line.find('\t') != std::string::npos && line.find_first_of("0123456789") == 0) {
                        const auto fields = Tokens(line, '\t');
                        ASSERT_EQ(fields.size(), 3u) << line;
                        for (const std::string& f : fields) EXPECT_TRUE(OneNumber(f, l.sep)) << line;
                        ++bars;
                    } else if (eq != std::string::npos && line.find("Time") == std::string::npos &&
                               line.find("Segment Length") == std::string::npos) {
                        const auto fields = Tokens(line.substr(eq + 2));
                        ASSERT_FALSE(fields.empty()) << line;
                        EXPECT_LE(fields.size(), 2u) << line;
                        EXPECT_TRUE(OneNumber(fields[0], l.sep)) << line;
                        ++values;
                    }
                }
                EXPECT_GT(values, 10);
                EXPECT_EQ(bars > 0, std::string(what) == "histogram");
            }
        }
    }
}

}  // namespace
