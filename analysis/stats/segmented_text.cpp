/*
 * Formats the segmented statistics of two periods for the window's boxes, the export and the
 * report. Means, deviations and segment figures pass through Value, which gives 0 for a segment
 * figure of a period without valid segments, while segment counts and the comparison values are
 * read directly from the results. The boxes and the export show one quantity q; the report's table
 * covers both and adds the differences between the periods. Periods and quantities are numbered
 * from 1, and in.results must point to live results during each call.
 */
#include "analysis/stats/segmented_text.h"

#include "common/numbers.h"

#include <limits>

namespace stats {

namespace {

using common::kUndefined;

// The validity flag belongs to a period, so one period can show its SDANN while the other shows 0;
// figures such as the mean or SD do not depend on it. The 0 is meant for display, so code that
// compares periods has to test the flags itself, as the report's difference columns do.
double Value(const SegmentedInput& in, shell::PeriodResultIndex i, int p, int q) {
    const bool segmentFigure = i == shell::ResSDANN || i == shell::ResSDNNIndex || i == shell::ResSDASD;
    if (segmentFigure && !in.segmentsValid[p]) return 0;
    return in.results->PeriodResults[static_cast<std::size_t>(i)](p, q);
}

// The count is read from quantity 1 and written without decimals, so 12 segments of 300 s read "12
// x 300 s".
std::string SegmentCount(const SegmentedInput& in, int p, char sep) {
    return Localised(in.results->PeriodResults[shell::ResSegments](p, 1), 0, sep) + " x " +
           std::to_string(in.segmentLength) + " s";
}

}  // namespace

std::vector<std::string> SegmentedPanelTexts(const ExportContext& ctx, const SegmentedInput& in, int p, int q) {
    const int b = ctx.decimalsBasic, e = ctx.decimalsExtended;
    const char s = ctx.sep;
    return {CentreTimeText(ctx.time, ctx.periodStart[p], ctx.periodEnd[p]),
            Localised(Value(in, shell::ResMean, p, q), b, s),
            Localised(Value(in, shell::ResSD, p, q), e, s),
            Localised(Value(in, shell::ResSE, p, q), e, s),
            Localised(Value(in, shell::ResCI95, p, q), e, s),
            Localised(Value(in, shell::ResCI99, p, q), e, s),
            SegmentCount(in, p, s),
            Localised(Value(in, shell::ResSDANN, p, q), e, s),
            Localised(Value(in, shell::ResSDNNIndex, p, q), e, s),
            Localised(Value(in, shell::ResSDASD, p, q), e, s)};
}

std::array<std::string, 3> SegmentedComparisonTexts(const ExportContext& ctx, const SegmentedInput& in, int q) {
    return {Fixed(in.results->AwakeSleepTValue[q], 6),
            Localised(in.results->AwakeSleepCoefA[q], ctx.decimalsExtended, ctx.sep),
            Localised(in.results->AwakeSleepCoefB[q], ctx.decimalsExtended, ctx.sep)};
}

std::string SegmentedExport(const ExportContext& ctx, const SegmentedInput& in, int q) {
    const int b = ctx.decimalsBasic, e = ctx.decimalsExtended;
    const char s = ctx.sep;
    std::string out;
    Line(out, "Segmented Statistics");
    Line(out, HeaderOfLine(ctx.fileName, ctx.window, ctx.longHeader));
    Line(out, "  ");
    Line(out, "Segment Length=" + std::to_string(in.segmentLength) + " s");
    Line(out, "  Coef. A         = " + Localised(in.results->AwakeSleepCoefA[q], e, s));
    Line(out, "  Coef. B         = " + Localised(in.results->AwakeSleepCoefB[q], e, s));
    // The export writes the t value with the locale's separator, unlike the comparison box, which
    // goes through Fixed; both use six decimals.
    Line(out, "  T value         = " + Localised(in.results->AwakeSleepTValue[q], 6, s));
    for (int p = 1; p <= 2; ++p) {
        std::string centre = CentreTimeText(ctx.time, ctx.periodStart[p], ctx.periodEnd[p]);
        // CentreTimeText returns bare seconds when the axis is not a clock, so the unit is added
        // here; a clock time needs none.
        if (!ctx.time.hms) centre += " s";
        Line(out, "  ");
        AppendPeriodHead(out, ctx, p);
        Line(out, "  Time            = " + centre);
        Line(out, "  Mean Value      = " + Localised(Value(in, shell::ResMean, p, q), b, s));
        Line(out, "  Std. Dev. (STD) = " + Localised(Value(in, shell::ResSD, p, q), e, s));
        Line(out, "  Std. Err. (SE)  = " + Localised(Value(in, shell::ResSE, p, q), e, s));
        Line(out, "  95 % Conf. I.   = " + Localised(Value(in, shell::ResCI95, p, q), e, s));
        Line(out, "  99 % Conf. I.   = " + Localised(Value(in, shell::ResCI99, p, q), e, s));
        Line(out, "  ");
        Line(out, "  No. of Segments = " + Localised(in.results->PeriodResults[shell::ResSegments](p, q), 0, s));
        Line(out, "  SDANN           = " + Localised(Value(in, shell::ResSDANN, p, q), e, s));
        Line(out, "  SDNN Index      = " + Localised(Value(in, shell::ResSDNNIndex, p, q), e, s));
        Line(out, "  SDASD           = " + Localised(Value(in, shell::ResSDASD, p, q), e, s));
        Line(out, "  ");
        Line(out, "  ");
    }
    return out;
}

SegmentedReportTexts SegmentedReportTextsOf(const ExportContext& ctx, const SegmentedInput& in, int q,
                                            int durationDecimals) {
    SegmentedReportTexts r;
    const int b = ctx.decimalsBasic, e = ctx.decimalsExtended;
    const char s = ctx.sep;
    // Captions and values are matched by position. The two period names at the end belong to the
    // duration lines that the loop below pushes after the four fixed values, so both lists end
    // with six entries.
    r.summaryCaptions = {"Segment Length:",          "Coef. A:", "Coef. B:", "T value:", shell::PeriodNames[1] + ":",
                         shell::PeriodNames[2] + ":"};
    r.summaryValues = {std::to_string(in.segmentLength) + " s", Localised(in.results->AwakeSleepCoefA[q], e, s),
                       Localised(in.results->AwakeSleepCoefB[q], e, s),
                       Localised(in.results->AwakeSleepTValue[q], 6, s)};
    for (int p = 1; p <= 2; ++p) {
        const PeriodTimes t = PeriodTimeTexts(ctx.time, ctx.periodStart[p], ctx.periodEnd[p], durationDecimals);
        r.summaryValues.push_back("Duration: " + t.duration + ",   from " + t.start + "  to " + t.end);
    }
    r.rowTitles = {"Time:",
                   "Mean Value:",
                   "Std. Deviation:",
                   "Std. Error:",
                   "95 % Conf. Int.:",
                   "99 % Conf. Int.:",
                   "No. of Segments:",
                   "SDANN:",
                   "SDNN Index:",
                   "SDASD:"};
    // Eight values serve ten row titles: the time is pushed before the loop, and the segment count
    // is slipped in at i == 5, just ahead of SDANN. The order has to follow rowTitles, and the
    // three segment figures have to stay at indexes 5 to 7, because the difference columns
    // recognise them by i >= 5.
    static constexpr shell::PeriodResultIndex kValueRows[] = {shell::ResMean,      shell::ResSD,   shell::ResSE,
                                                              shell::ResCI95,      shell::ResCI99, shell::ResSDANN,
                                                              shell::ResSDNNIndex, shell::ResSDASD};
    for (int p = 1; p <= 2; ++p)
        for (int qq = 1; qq <= 2; ++qq) {
            // The period columns take 1 to 4, with both quantities of period 1 first: p = 2 and qq
            // = 1 give 2 * 1 + 1 = 3. Element 0 stays empty.
            auto& col = r.columns[static_cast<std::size_t>(2 * (p - 1) + qq)];
            const std::string unit = " " + shell::QuantityUnits[qq];
            std::string time = CentreTimeText(ctx.time, ctx.periodStart[p], ctx.periodEnd[p]);
            if (!ctx.time.hms) time += " s";
            col.push_back(time);
            for (int i = 0; i < 8; ++i) {
                if (i == 5) col.push_back(Localised(in.results->PeriodResults[shell::ResSegments](p, qq), 0, s));
                col.push_back(Localised(Value(in, kValueRows[i], p, qq), e, s) + unit);
            }
        }
    // Columns 5 and 6 hold period 1 minus period 2. The time and the segment count get "-" instead
    // of a difference, which keeps these columns at ten lines, level with the row titles.
    for (int qq = 1; qq <= 2; ++qq) {
        auto& col = r.columns[static_cast<std::size_t>(4 + qq)];
        const std::string unit = " " + shell::QuantityUnits[qq];
        col.push_back("-");
        for (int i = 0; i < 8; ++i) {
            if (i == 5) col.push_back("-");
            const shell::PeriodResultIndex idx = kValueRows[i];
            const bool segmentFigure = i >= 5;
            // Testing both flags keeps the 0 that Value returns out of the subtraction. With an
            // SDANN of 40 in period 1 and no valid segments in period 2, the cell becomes
            // undefined instead of claiming a difference of 40.
            const bool defined = !segmentFigure || (in.segmentsValid[1] && in.segmentsValid[2]);
            const double d = defined ? Value(in, idx, 1, qq) - Value(in, idx, 2, qq) : kUndefined;
            // The differences of the confidence intervals have the basic decimals.
            const int dec = (idx == shell::ResCI95 || idx == shell::ResCI99) ? b : e;
            col.push_back(Localised(d, dec, s) + unit);
        }
    }
    return r;
}

}  // namespace stats
