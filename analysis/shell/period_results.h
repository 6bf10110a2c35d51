#pragma once
// The table of the period results: one descriptor per PeriodResultIndex (its label, the decimals it is shown
// with, the suffix after the number). The statistics windows, the exports and the reports read the labels and
// formats from here; the formulas of the results are in one comment block beside their computation
// (period_statistics.cpp, above PeriodStatistics).

#include "analysis/shell/session.h"

#include <array>
#include <string>
#include <string_view>

namespace shell {

// Which of the two user-chosen decimal counts a result is shown with.
enum class ResultDecimals {
    Basic,     // DecimalsBasic
    Extended,  // DecimalsExtended
    Whole,     // whole numbers (counts)
};

// What follows the number.
enum class ResultSuffix {
    None,
    Unit,         // "  ms" or "  bpm": the unit of the column's quantity
    SquaredUnit,  // "  ms*ms" or "  bpm*bpm"
    Percent,      // "  %"
};

struct PeriodResultInfo {
    PeriodResultIndex index;
    std::string_view name;   // the result's name ("ResMean")
    std::string_view label;  // the label shown beside it ("Mean NN:"); empty where none is shown
    ResultDecimals decimals;
    ResultSuffix suffix;
};

// The 27 descriptors in PeriodResultIndex order (PeriodResultTable()[i].index == i).
const std::array<PeriodResultInfo, PeriodResultCount>& PeriodResultTable();
const PeriodResultInfo& PeriodResultOf(PeriodResultIndex index);

// The number of decimals of a result for the user's choices.
int DecimalsOf(const PeriodResultInfo& info, int decimalsBasic, int decimalsExtended);
// The suffix text of a result in the column of `quantity` (1 RR, 2 HR).
std::string SuffixOf(const PeriodResultInfo& info, int quantity);

}  // namespace shell
