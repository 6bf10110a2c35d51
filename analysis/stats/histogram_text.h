#pragma once
// Texts of the histogram window: its statistics labels, the bin table, the export and the report table.

#include "analysis/shell/session.h"
#include "analysis/stats/histogram.h"
#include "analysis/stats/stat_text.h"

#include <string>
#include <vector>

namespace stats {

// The histogram's own figures of one period and quantity.
struct HistogramFigures {
    double HistMode = 0;
    double HistGaussPeak = 0;
    double HistVariabilityIndex = 0;
};
using HistogramFigureTable = shell::OneBased<shell::OneBased<HistogramFigures, 2>, 2>;  // [period][quantity]

// Everything the statistics lines read.
struct HistogramTextInput {
    const shell::Results* results = nullptr;
    shell::OneBased<double, 2> classInterval{};  // per quantity
    HistogramFigureTable figures{};
};

// The export file: header, both periods' twelve statistics lines for quantity q, the bin table (lower edge, AWAKE
// and SLEEP bar heights) and the bar count.
std::string HistogramExport(const ExportContext& ctx, const HistogramTextInput& in, int q, const HistogramBins& bins,
                            const shell::OneBased<HistogramCounts, 2>& counts);

// The report table: captions and the six columns (AWAKE RR, AWAKE HR, SLEEP RR, SLEEP HR, difference RR,
// difference HR), twelve lines each, with the locale's separator.
struct HistogramReportTable {
    std::vector<std::string> captions;
    shell::OneBased<std::vector<std::string>, 6> columns{};
};
HistogramReportTable HistogramReportTableOf(const ExportContext& ctx, const HistogramTextInput& in);

// The value labels of one period's panel for quantity q, in panel order: Mean, Std. Dev., Mode, Median,
// Dispersion, Skeweness, Kurtosis, Variability Index ("%0.<d>f", the locale's separator).
std::vector<std::string> HistogramPanelTexts(const ExportContext& ctx, const HistogramTextInput& in, int p, int q);

}  // namespace stats
