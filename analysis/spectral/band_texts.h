#pragma once
// The texts of the band results that windows, exports and reports share. Every fixed-point number goes through
// common::FormatFixed; an undefined value (NaN) is written "-".

#include "analysis/spectral/bands.h"

#include <array>
#include <string>
#include <vector>

namespace spectral {

// Fixed-point text with `decimals` digits, or "-" when the value is not finite.
std::string FixedOrDash(double value, int decimals);
// The same, right-aligned in at least `width` characters.
std::string PaddedFixed(double value, int width, int decimals);

// One period's band results as the result tables show them.
struct PeriodBands {
    const std::array<BandResult, kBandCount>* bands = nullptr;
    BandTotals totals;
};

// Rows of a window's results grid: the header row, one row per enabled band, the total row; 6 cells each.
// `powerHeader` is the third header cell ("  Power (ms)  " or " Power (ms*ms)"). The value cells are empty when
// the total power is 0 or the period has no results.
using GridRow = std::array<std::string, 6>;
std::vector<GridRow> BandGridRows(const BandTable& table, const PeriodBands* period, const std::string& powerHeader);

// The report's band table in cells under its five column titles: per enabled band BandNames, min " - " max, peak
// and power with three decimals, n.u. with three and per cent with two; then the total row with the total power,
// the total n.u. and "100" under their columns (its first three cells empty).
std::vector<GridRow> ReportBandRows(const BandTable& table, const PeriodBands& period);

// Export band row: fixed 5.3 min, "  ", fixed 3 max, then peak 15.3, power 15.`powerDecimals`, n.u. 15.3 and per
// cent 15.2; a value that fills its 15 characters gets one blank in front (common::ColumnField).
std::string ExportBandRow(const BandTable& table, int band, const BandResult& result, double totalArea,
                          int powerDecimals);

// The export's ratio lines (only when LF <> 0: with HF <> 0 LF/HF, LF/(LF+HF), HF/(LF+HF) and CCVHF, then CCVLF).
std::vector<std::string> ExportRatioLines(double lf, double hf, const Ratios& ratios);

// The report's five ratio labels with four decimals: LF/HF, LF/(LF+HF), HF/(LF+HF) (empty, so hidden, when
// HF = 0), CCV LF and CCV HF (always); `decimalPoint` (the locale's) replaces '.'.
std::array<std::string, 5> ReportRatioTexts(double lf, double hf, double meanRR, char decimalPoint);

// The window's ratio panel: LF/HF, lf/(lf+hf), hf/(lf+hf), CCVLF, CCVHF with three decimals ("-" when
// undefined).
std::array<std::string, 5> PanelRatioTexts(const Ratios& ratios);

}  // namespace spectral
