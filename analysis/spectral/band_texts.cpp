/*
 * Formats band powers and ratios as text for the grid, the report, the export and the panel. The
 * number formatting goes through FixedOrDash, so an undefined value shows as a dash in all of
 * them. Grid and report share BandRow and TotalRow and differ in the range joint, the header and
 * the handling of missing values, while the export builds its own fixed-width lines. The ratio
 * functions differ on purpose in order, decimals and in what they leave out when a power is zero,
 * so a change to one does not carry over to the others.
 */
#include "analysis/spectral/band_texts.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/strings.h"

namespace spectral {

// NaN and both infinities give "-"; callers need no test of their own.
std::string FixedOrDash(double value, int decimals) {
    return std::isfinite(value) ? common::FormatFixed(value, decimals) : std::string("-");
}

// Pads on the left and never cuts: 0.15 at width 6 with three decimals gives " 0.150", and a
// longer text is returned as it is.
std::string PaddedFixed(double value, int width, int decimals) {
    std::string text = FixedOrDash(value, decimals);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

namespace {

std::string RangeText(const BandTable& t, int b, const char* joint) {
    return FixedOrDash(t.BandMin[static_cast<std::size_t>(b)], 3) + joint +
           FixedOrDash(t.BandMax[static_cast<std::size_t>(b)], 3);
}

// A band's row: its name, min `joint` max, peak and power with three decimals, n.u. with three and per cent with
// two.
GridRow BandRow(const BandTable& table, int b, const PeriodBands& period, const char* joint) {
    const BandResult& r = (*period.bands)[static_cast<std::size_t>(b)];
    return {
        BandNames[static_cast<std::size_t>(b)], RangeText(table, b, joint),
        FixedOrDash(r.peakFrequency, 3),        FixedOrDash(r.BandArea, 3),
        FixedOrDash(r.BandAreaNU, 3),           FixedOrDash(PercentOfTotal(r.BandArea, period.totals.TotalArea), 2)};
}

// The total row: `name`, then the total power, the total n.u. and "100" under their columns.
GridRow TotalRow(const std::string& name, const BandTotals& totals) {
    return {name, "", "", FixedOrDash(totals.TotalArea, 3), FixedOrDash(totals.TotalAreaNU, 3), "100"};
}

}  // namespace

// A missing period, missing bands or a total of zero gives the same rows with empty cells, so the
// grid keeps its shape.
std::vector<GridRow> BandGridRows(const BandTable& table, const PeriodBands* period, const std::string& powerHeader) {
    std::vector<GridRow> rows;
    rows.push_back({"", "  Range (Hz) ", " max Freq. (Hz)", powerHeader, " Power (n.u.) ", "      %       "});
    const bool values = period && period->bands && period->totals.TotalArea != 0;
    for (int b = 0; b < kBandCount; ++b) {
        // Disabled bands get no row, so a row's number is not its band's index.
        if (!table.BandEnabled[static_cast<std::size_t>(b)]) continue;
        rows.push_back(values ? BandRow(table, b, *period, "-")
                              : GridRow{BandNames[static_cast<std::size_t>(b)], "", "", "", "", ""});
    }
    rows.push_back(values ? TotalRow("Total", period->totals) : GridRow{"Total", "", "", "", "", ""});
    return rows;
}

// Unlike the grid, this has no header row, returns nothing without bands, and still writes the
// values when the total is zero.
std::vector<GridRow> ReportBandRows(const BandTable& table, const PeriodBands& period) {
    std::vector<GridRow> rows;
    if (!period.bands) return rows;
    for (int b = 0; b < kBandCount; ++b)
        if (table.BandEnabled[static_cast<std::size_t>(b)]) rows.push_back(BandRow(table, b, period, " - "));
    rows.push_back(TotalRow("", period.totals));
    return rows;
}

// The line starts with the limits, such as "0.040  0.150", followed by four columns: peak, power,
// n.u. and per cent. `powerDecimals` applies to the power alone. BandEnabled is not looked at
// here, so choosing the bands is up to the caller.
std::string ExportBandRow(const BandTable& table, int band, const BandResult& result, double totalArea,
                          int powerDecimals) {
    const auto b = static_cast<std::size_t>(band);
    // A power too wide for its 15 characters stays apart from the next field by one blank.
    const auto column = [](double value, int decimals) {
        return common::ColumnField(FixedOrDash(value, decimals), 15);
    };
    return PaddedFixed(table.BandMin[b], 5, 3) + "  " + FixedOrDash(table.BandMax[b], 3) +
           column(result.peakFrequency, 3) + column(result.BandArea, powerDecimals) + column(result.BandAreaNU, 3) +
           column(PercentOfTotal(result.BandArea, totalArea), 2);
}

std::vector<std::string> ExportRatioLines(double lf, double hf, const Ratios& ratios) {
    std::vector<std::string> lines;
    // Without LF power there are no lines at all, even if HF has some. With LF but no HF only the
    // CCVLF line is written; with both there are five, CCVHF before CCVLF.
    if (lf == 0) return lines;
    if (hf != 0) {
        lines.push_back("LF/HF = " + FixedOrDash(ratios.LFHF, 4));
        lines.push_back("LF/(LF+HF)= " + FixedOrDash(ratios.LFShare, 4));
        lines.push_back("HF/(LF+HF)= " + FixedOrDash(ratios.HFShare, 4));
        lines.push_back("CCVHF = " + FixedOrDash(ratios.CCVHF, 4) + " %");
    }
    lines.push_back("CCVLF = " + FixedOrDash(ratios.CCVLF, 4) + " %");
    return lines;
}

// Works from the powers themselves: lf = 900, hf = 400 and meanRR = 800 give LF/HF 2.25, CCV LF 30
// x 100 / 800 = 3.75 % and CCV HF 2.5 %. When hf is zero the first three texts stay empty, so each
// text keeps its index.
std::array<std::string, 5> ReportRatioTexts(double lf, double hf, double meanRR, char decimalPoint) {
    const auto local = [decimalPoint](std::string s) {
        // Every point in the text is replaced, label included, so a label must not contain one.
        std::replace(s.begin(), s.end(), '.', decimalPoint);
        return s;
    };
    std::array<std::string, 5> texts;
    if (hf != 0) {
        texts[0] = local("LF/HF= " + FixedOrDash(SafeRatio(lf, hf), 4));
        texts[1] = local("LF/(LF+HF)= " + FixedOrDash(SafeRatio(lf, lf + hf), 4));
        texts[2] = local("HF/(LF+HF)= " + FixedOrDash(SafeRatio(hf, lf + hf), 4));
    }
    // Both CCV values always show on the report.
    texts[3] = local("CCV LF= " + FixedOrDash(SafeRatio(std::sqrt(lf) * 100, meanRR), 4) + " %");
    texts[4] = local("CCV HF= " + FixedOrDash(SafeRatio(std::sqrt(hf) * 100, meanRR), 4) + " %");
    return texts;
}

// The order is fixed by position, with CCVLF before CCVHF, the reverse of the export lines.
std::array<std::string, 5> PanelRatioTexts(const Ratios& ratios) {
    return {FixedOrDash(ratios.LFHF, 3), FixedOrDash(ratios.LFShare, 3), FixedOrDash(ratios.HFShare, 3),
            FixedOrDash(ratios.CCVLF, 3), FixedOrDash(ratios.CCVHF, 3)};
}

}  // namespace spectral
