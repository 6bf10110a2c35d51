/*
 * Turns histogram bins, counts and figures into the text of an export, a report table and a set of
 * panel labels. All three draw on one table of row descriptions, each pairing captions and number
 * format with a function that fetches the value for a period and a quantity. The export and the
 * report walk the whole table, while the panel picks rows by index. Periods and quantities are
 * numbered from 1, and the results pointer of the input must be set before any of the three is
 * called, because many rows read through it.
 */
#include "analysis/stats/histogram_text.h"

#include "common/strings.h"

namespace stats {

namespace {

// Selects which of the context's two decimal counts a row uses; Decimals looks the number up at
// print time, so the table itself stays constant.
enum class HistogramDec { Basic, Extended };

// One statistics line of the export and the report.
struct HistogramRow {
    // Padded to one width so that the values line up in the export; a new row needs the same
    // padding.
    const char* exportCaption;  // 22 characters
    const char* reportCaption;
    HistogramDec decimals;
    bool unit;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must take
    // all they need from the input, the period and the quantity.
    double (*value)(const HistogramTextInput&, int p, int q);
};

double Result(const HistogramTextInput& in, shell::PeriodResultIndex i, int p, int q) {
    return in.results->PeriodResults[static_cast<std::size_t>(i)](p, q);
}

// The order of the rows is part of the contract. The report treats the first row as the class
// interval, and kPanelRows holds positions in this table, so inserting or moving a row means
// adjusting both.
const HistogramRow kHistogramRows[] = {
    {"  Class Interval    = ", "Class Interval:", HistogramDec::Basic, true,
     [](const HistogramTextInput& in, int, int q) { return in.classInterval[q]; }},
    {"  Mean              = ", "Mean:", HistogramDec::Extended, true,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResMean, p, q); }},
    {"  Std. Deviation    = ", "Std. Deviation:", HistogramDec::Extended, true,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResSD, p, q); }},
    {"  Std. Error        = ", "Std. Error:", HistogramDec::Extended, true,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResSE, p, q); }},
    {"  Mode              = ", "Mode:", HistogramDec::Basic, true,
     [](const HistogramTextInput& in, int p, int q) { return in.figures[p][q].HistMode; }},
    {"  Median            = ", "Median:", HistogramDec::Basic, true,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResMedian, p, q); }},
    {"  F(x) Upper        = ", "F(x) Upper:", HistogramDec::Extended, false,
     [](const HistogramTextInput& in, int p, int q) { return in.figures[p][q].HistGaussPeak; }},
    {"  Uncertainty       = ", "Uncertainty:", HistogramDec::Extended, true,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResUncertainty, p, q); }},
    {"  Dispersion        = ", "Dispersion:", HistogramDec::Extended, false,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResDispersion, p, q); }},
    {"  Skeweness         = ", "Skeweness:", HistogramDec::Extended, false,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResSkewness, p, q); }},
    {"  Kurtosis          = ", "Kurtosis:", HistogramDec::Extended, false,
     [](const HistogramTextInput& in, int p, int q) { return Result(in, shell::ResKurtosis, p, q); }},
    {"  Variability Index = ", "Variability Index:", HistogramDec::Extended, false,
     [](const HistogramTextInput& in, int p, int q) { return in.figures[p][q].HistVariabilityIndex; }},
};

int Decimals(const ExportContext& ctx, HistogramDec d) {
    return d == HistogramDec::Basic ? ctx.decimalsBasic : ctx.decimalsExtended;
}

}  // namespace

// Builds the whole text in memory and returns it. The statistics lines go through Fixed, which is
// given no separator, whereas the lower edges in the bin table use the one from the context.
std::string HistogramExport(const ExportContext& ctx, const HistogramTextInput& in, int q, const HistogramBins& bins,
                            const shell::OneBased<HistogramCounts, 2>& counts) {
    std::string out;
    Line(out, "HISTOGRAM ANALYSIS");
    Line(out, HeaderOfLine(ctx.fileName, ctx.window, ctx.longHeader));
    const std::string unit = " " + shell::QuantityUnits[q];
    for (int p = 1; p <= 2; ++p) {
        Line(out, "  ");
        AppendPeriodHead(out, ctx, p);
        for (const HistogramRow& row : kHistogramRows)
            Line(out, row.exportCaption + Fixed(row.value(in, p, q), Decimals(ctx, row.decimals)) +
                          (row.unit ? unit : std::string()));
    }
    Line(out, "  ");
    Line(out, "  ");
    const std::string awake = common::TextBefore(" ", shell::PeriodNames[1]);
    const std::string sleep = common::TextBefore(" ", shell::PeriodNames[2]);
    Line(out, q == 1 ? "RR\t\t" + awake + "\t" + sleep : "HR\t" + awake + "\t" + sleep);
    // Bounded by HistBarCount and not by the size of Centres, which holds one more entry than
    // there are bins.
    for (std::int32_t i = 0; i < bins.HistBarCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto count = [&](int p) {
            // A period whose counts are shorter than the bins, such as one left
            // default-constructed, prints 0 instead of reading past the end.
            return k < counts[p].Counts.size() ? std::to_string(counts[p].Counts[k]) : std::string("0");
        };
        Line(out, LowerEdgeText(bins.Centres[k], bins.ClassInterval, ctx.sep) + "\t" + count(1) + "\t" + count(2));
    }
    Line(out, "  ");
    Line(out, "No. of Bars = " + std::to_string(bins.HistBarCount));
    return out;
}

// Each row adds one caption and one entry to each of the six columns, so equal positions belong
// together. Quantity q goes to column q for the first period, 2 + q for the second and 4 + q for
// the difference.
HistogramReportTable HistogramReportTableOf(const ExportContext& ctx, const HistogramTextInput& in) {
    HistogramReportTable t;
    bool first = true;
    for (const HistogramRow& row : kHistogramRows) {
        t.captions.push_back(row.reportCaption);
        // The report shows the class interval with the extended decimals (the export with the basic ones).
        const int d = first ? ctx.decimalsExtended : Decimals(ctx, row.decimals);
        for (int q = 1; q <= 2; ++q) {
            const std::string unit = row.unit ? " " + shell::QuantityUnits[q] : std::string();
            // The difference is taken before rounding, so it may not match the printed values:
            // 800.04 and 799.96 both show as 800.0 with one decimal, but their difference shows as
            // 0.1.
            const double awake = row.value(in, 1, q), sleep = row.value(in, 2, q);
            t.columns[q].push_back(Localised(awake, d, ctx.sep) + unit);
            t.columns[2 + q].push_back(Localised(sleep, d, ctx.sep) + unit);
            // The class interval is common to both periods: its difference column reads "-".
            t.columns[4 + q].push_back(first ? std::string("-") : Localised(awake - sleep, d, ctx.sep) + unit);
        }
        first = false;
    }
    return t;
}

std::vector<std::string> HistogramPanelTexts(const ExportContext& ctx, const HistogramTextInput& in, int p, int q) {
    // Panel order: Mean, Std. Dev., Mode, Median, Dispersion, Skeweness, Kurtosis, Variability Index.
    static constexpr int kPanelRows[] = {1, 2, 4, 5, 8, 9, 10, 11};
    std::vector<std::string> texts;
    for (int r : kPanelRows) {
        // Rows 0, 3, 6 and 7 have no panel label, and the unit flag is not consulted here, so the
        // texts are bare numbers.
        const HistogramRow& row = kHistogramRows[r];
        texts.push_back(Localised(row.value(in, p, q), Decimals(ctx, row.decimals), ctx.sep));
    }
    return texts;
}

}  // namespace stats
