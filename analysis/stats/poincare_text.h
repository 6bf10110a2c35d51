#pragma once
// Texts of the Poincaré window's export (three forms) and report tables.

#include "analysis/shell/one_based.h"
#include "analysis/stats/poincare.h"
#include "analysis/stats/stat_text.h"

#include <span>
#include <string>
#include <vector>

namespace stats {

// One line of a result table: caption, value text, unit.
struct ResultLine {
    std::string caption, value, unit;
};

// The sixteen figures of a period in the result table's order, each value as `format(value)`.
struct PoincareFigure {
    const char* tableCaption;   // window table ("SD1 (ms)")
    const char* exportCaption;  // export, 22 characters ("  SD1 abs. (ms)     = ")
    const char* reportCaption;  // report memo ("SD1 abs.:")
    const char* unit;           // report unit ("ms", "n.u.", "ms*ms" or " ")
    int reportWidth;            // 10 or 14
    double (*value)(const PoincareResult&);
};
std::span<const PoincareFigure> PoincareFigures();

// The export forms of the save dialog's filter index: 1 results, 2 pairs with header, 3 pairs without header.
enum class PoincareExportForm { Results = 1, Pairs = 2, PairsNoHeader = 3 };

// The whole export file (CR LF lines). `beats` holds each period's beats (its RR intervals in ms).
std::string PoincareExport(PoincareExportForm form, const ExportContext& ctx,
                           const shell::OneBased<PoincareResult, 2>& results,
                           const shell::OneBased<std::span<const float>, 2>& beats);

// The report table of a period: 16 lines, value "%10.<d>f" or "%14.<d>f" with the locale's separator.
std::vector<ResultLine> PoincareReportLines(const PoincareResult& r, int decimalsExtended, char sep);

}  // namespace stats
