/*
 * Builds the summary statistics as a table of finished strings and then reshapes it for the export
 * and the report. SummaryTablesOf comes first: it reads the numeric results, formats them with
 * indents and units, and fills the main grid and the three information rows. SummaryExport and
 * SummaryReportTextsOf take that table and work on its strings alone, so a change of cell format
 * affects both. Row numbers 1 to 21 mean the same row in the names and the main grid, whose row 0
 * holds the column titles.
 */
#include "analysis/stats/summary_text.h"

#include "analysis/stats/stat_text.h"
#include "common/strings.h"

#include <limits>

namespace stats {

namespace {

// Basic and Extended take their digit counts from the input when a cell is built, so they follow
// the settings passed in; Whole is fixed at 0 decimals and suits the NN count.
enum class SummaryDec { Basic, Extended, Whole };
enum class SummarySuffix { Unit, Squared, Percent, None };

// Describes how a row of the main table is filled: which result to read, how precisely to write it
// and what to append. The entry for row r sits at index r - 1, so the array order has to agree
// with the row names, which are counted from 1.
struct SummaryRow {
    shell::PeriodResultIndex table;
    SummaryDec decimals;
    SummarySuffix suffix;
};

// Rows 1..21 of the main table.
const SummaryRow kSummaryRows[21] = {
    {shell::ResMax, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResMin, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResMaxMinRatio, SummaryDec::Extended, SummarySuffix::None},
    {shell::ResRange, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResMean, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResMeanAbsDiff, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResMedian, SummaryDec::Basic, SummarySuffix::Unit},
    {shell::ResCI95, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResCI99, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResLnHRV, SummaryDec::Extended, SummarySuffix::None},
    {shell::ResCV, SummaryDec::Extended, SummarySuffix::Percent},
    {shell::ResVariance, SummaryDec::Basic, SummarySuffix::Squared},
    {shell::ResSD, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResSE, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResSDSD, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResRMSSD, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResNNCount, SummaryDec::Whole, SummarySuffix::None},
    {shell::ResPNN, SummaryDec::Extended, SummarySuffix::Percent},
    {shell::ResSDANN, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResSDNNIndex, SummaryDec::Extended, SummarySuffix::Unit},
    {shell::ResSDASD, SummaryDec::Extended, SummarySuffix::Unit},
};

// Rows 19 to 21 are SDANN, SDNN Index and SDASD, the figures that depend on valid segments. Moving
// them within kSummaryRows requires changing this range too.
bool SegmentRow(int r) { return r >= 19 && r <= 21; }

// The unit follows the quantity q, so one row description serves both quantities; with a unit of
// "ms", Squared gives "  ms*ms". SummaryExport strips these suffixes again by character, so a new
// suffix also concerns its character set.
std::string SuffixText(SummarySuffix s, int q) {
    const std::string& unit = shell::QuantityUnits[q];
    switch (s) {
        case SummarySuffix::Unit:
            return "  " + unit;
        case SummarySuffix::Squared:
            return "  " + unit + "*" + unit;
        case SummarySuffix::Percent:
            return "  %";
        case SummarySuffix::None:
            break;
    }
    return {};
}

// The suffix is added whatever the value is, so an undefined percentage reads "  -  %".
std::string Cell(const SummaryInput& in, const SummaryRow& row, double value, int q) {
    const int d = row.decimals == SummaryDec::Basic      ? in.decimalsBasic
                  : row.decimals == SummaryDec::Extended ? in.decimalsExtended
                                                         : 0;
    return "  " + Localised(value, d, in.sep) + SuffixText(row.suffix, q);
}

std::string Trimmed(std::string_view s) { return common::CollapseChar(s, ' '); }

}  // namespace

// Entry 0 is empty so that an index equals its table row: 1 to 21 name the value rows and 22 to 24
// the information rows. The array is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const std::array<std::string, kStatRows + 1>& StatRowNameTemplate() {
    static const std::array<std::string, kStatRows + 1> names{"",
                                                              "Maximum:",
                                                              "Minimum:",
                                                              "Max./Min.:",
                                                              "Range:",
                                                              "Mean NN:",
                                                              "Mean dNN (MSD):",
                                                              "Median:",
                                                              "95 % Conf. Int.:",
                                                              "99 % Conf. Int.:",
                                                              "lnHRV:",
                                                              "Coef. of Variance:",
                                                              "Variance:",
                                                              "Std. D. (SDNN):",
                                                              "Std. Err. (SE):",
                                                              "SDSD:",
                                                              "RMSSD:",
                                                              "NN50:",
                                                              "pNN50:",
                                                              "SDANN:",
                                                              "SDNN Index:",
                                                              "SDASD:",
                                                              "Beats, Segments:",
                                                              "Duration:",
                                                              "Time Range:"};
    return names;
}

std::array<std::string, kStatRows + 1> StatRowNamesFor(int nnThreshold) {
    // Working on a copy leaves the shared template unchanged. A threshold of 20 gives "NN20
    // Count:" and "pNN20:" in rows 17 and 18, the two rows whose names depend on it.
    std::array<std::string, kStatRows + 1> names = StatRowNameTemplate();
    names[17] = "NN" + std::to_string(nnThreshold) + " Count:";
    names[18] = "pNN" + std::to_string(nnThreshold) + ":";
    return names;
}

SummaryTables SummaryTablesOf(const SummaryInput& in) {
    SummaryTables t;
    t.rowNames = StatRowNamesFor(in.nnThreshold);
    const auto& res = in.results->PeriodResults;
    for (int c = 1; c <= 6; ++c) t.main[c][0] = " " + shell::StatColumnTitles[static_cast<std::size_t>(c)];
    for (int r = 1; r <= 21; ++r) {
        t.main[0][r] = "   " + t.rowNames[r];
        const SummaryRow& row = kSummaryRows[r - 1];
        const auto& table = res[static_cast<std::size_t>(row.table)];
        for (int p = 1; p <= 2; ++p)
            for (int q = 1; q <= 2; ++q) {
                // A period without two whole segments has no segment figures: they show 0.
                const double v = SegmentRow(r) && !in.segmentsValid[p] ? 0.0 : table(p, q);
                // Columns 1 and 2 hold the quantities of period 1, columns 3 and 4 those of period
                // 2: p = 2 and q = 1 give 2 * 1 + 1 = 3.
                t.main[2 * (p - 1) + q][r] = Cell(in, row, v, q);
            }
        for (int q = 1; q <= 2; ++q) {
            // A difference of segment figures needs them in both periods; otherwise it is undefined ("-").
            const bool defined = !SegmentRow(r) || (in.segmentsValid[1] && in.segmentsValid[2]);
            // The difference is period 1 minus period 2, taken from the table itself and not from
            // the displayed cells, so a 0 shown for missing segments cannot enter it. The NaN
            // becomes "-" in Fixed.
            const double d = defined ? table(1, q) - table(2, q) : std::numeric_limits<double>::quiet_NaN();
            t.main[4 + q][r] = Cell(in, row, d, q);
        }
    }
    t.info[0] = {t.rowNames[22], t.rowNames[23], t.rowNames[24]};
    for (int p = 1; p <= 2; ++p) {
        auto& col = t.info[static_cast<std::size_t>(p)];
        // Beats and segments share one cell and are both read from quantity 1: 4000 beats and 12
        // segments of 300 s read "  4000,   12 x 300 s".
        col[0] = "  " + Localised(res[shell::ResBeats](p, 1), 0, in.sep) + ",   " +
                 Localised(res[shell::ResSegments](p, 1), 0, in.sep) + " x " + std::to_string(in.segmentLength) + " s";
        // On a clock axis the borders are day fractions, otherwise they are seconds, and no
        // recording start is added in either case. Borders of 0.25 and 0.5 therefore need the
        // factor 86400 to give a span of 21600 s, or "6:0:0".
        const double a = in.borderStart[p], b = in.borderEnd[p];
        if (in.hms) {
            col[1] = "  " + SpanText((b - a) * 86400.0, false) + " h:m:s";
            col[2] = "  from " + TimeOfDayText(a, false) + " to " + TimeOfDayText(b, false) + " h:m:s";
        } else {
            col[1] = "  " + Fixed(b - a, 2) + " s";
            col[2] = "  from " + Fixed(a, 2) + " to " + Fixed(b, 2) + " s";
        }
    }
    return t;
}

std::string SummaryExport(const SummaryTables& t, const std::string& fileName) {
    std::vector<std::string> lines{"SUMMARY STATISTICS", "of " + common::UpperText(FileNameOf(fileName)), "  ", "  "};
    for (int p = 1; p <= 2; ++p) {
        lines.push_back(shell::PeriodNames[p]);
        for (int r = 0; r < 3; ++r)
            lines.push_back(RightAligned(common::DropChar(t.info[0][static_cast<std::size_t>(r)], ' '), 18) +
                            common::ColumnField(t.info[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)], 34));
        lines.insert(lines.end(), p == 1 ? 2 : 3, "  ");
    }
    // The titles lose just their blanks. The character set used for the number rows below would
    // also take the letters b, m, p and s out of their words.
    std::string header = RightAligned(common::DropChar(t.main[0][0], ' '), 18);
    for (int c = 1; c <= 6; ++c) header += common::ColumnField(common::DropChar(t.main[c][0], ' '), 12);
    lines.push_back(header);
    // Characters are dropped one by one, not as whole units, which leaves the digits, the
    // separator and a minus sign or "-" for an undefined value. A unit containing a letter outside
    // this set would leave that letter behind in the number columns.
    const common::CharSet units = common::MakeCharSet(" %*bmps");
    // Numbers wider than their 12 characters (many decimals, large values) stay apart by one blank.
    for (int r = 1; r <= 21; ++r) {
        // RightAligned does not cut, so a row name that is longer than 18 characters after
        // trimming would push the numbers of its line out of their columns.
        std::string line = RightAligned(Trimmed(t.main[0][r]), 18);
        for (int c = 1; c <= 6; ++c) line += common::ColumnField(common::DropChars(t.main[c][r], units), 12);
        lines.push_back(line);
    }
    return JoinLines(lines);
}

SummaryReportTexts SummaryReportTextsOf(const SummaryTables& t) {
    SummaryReportTexts r;
    for (int row = 0; row < 3; ++row) {
        // The names of the information rows start at 22 in the shared list, while the rows
        // themselves count from 0 in info, hence the offset.
        r.infoNames.push_back(t.rowNames[static_cast<std::size_t>(22 + row)]);
        r.infoAwake.push_back(Trimmed(t.info[1][static_cast<std::size_t>(row)]));
        r.infoSleep.push_back(Trimmed(t.info[2][static_cast<std::size_t>(row)]));
    }
    for (int c = 1; c <= 6; ++c) r.titles[static_cast<std::size_t>(c)] = Trimmed(t.main[c][0]);
    // The report keeps the units that the export strips, and takes the names from rowNames because
    // those in main[0] carry an indent. Since push_back fills from 0, row r of the grid ends up at
    // index r - 1 of each column, level with its name.
    for (int row = 1; row <= 21; ++row) {
        r.rowNames.push_back(t.rowNames[static_cast<std::size_t>(row)]);
        for (int c = 1; c <= 6; ++c) r.columns[static_cast<std::size_t>(c)].push_back(Trimmed(t.main[c][row]));
    }
    return r;
}

}  // namespace stats
