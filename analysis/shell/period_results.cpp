/*
 * Supplies the display format of each period result from one constant table. A result's index is
 * its position in the table, so lookup is plain array access, and a compile-time check guards that
 * order. Callers fetch a descriptor and pass it on to get the decimals for the user's settings and
 * the text that follows the number.
 */
#include "analysis/shell/period_results.h"

namespace shell {

namespace {
using D = ResultDecimals;
using S = ResultSuffix;

// A new result needs its row at the position of its enumerator. A forgotten row leaves a zeroed
// entry at the end, whose index 0 fails the order check below.
constexpr std::array<PeriodResultInfo, PeriodResultCount> kResults{{
    {ResBeats, "ResBeats", "", D::Whole, S::None},
    {ResMax, "ResMax", "Maximum:", D::Basic, S::Unit},
    {ResMin, "ResMin", "Minimum:", D::Basic, S::Unit},
    {ResMean, "ResMean", "Mean NN:", D::Basic, S::Unit},
    {ResMeanAbsDiff, "ResMeanAbsDiff", "Mean dNN (MSD):", D::Basic, S::Unit},
    {ResMaxMinRatio, "ResMaxMinRatio", "Max./Min.:", D::Extended, S::None},
    {ResRange, "ResRange", "Range:", D::Basic, S::Unit},
    {ResVariance, "ResVariance", "Variance:", D::Basic, S::SquaredUnit},
    {ResSD, "ResSD", "Std. D. (SDNN):", D::Extended, S::Unit},
    {ResSE, "ResSE", "Std. Err. (SE):", D::Extended, S::Unit},
    {ResCI95, "ResCI95", "95 % Conf. Int.:", D::Extended, S::Unit},
    {ResCI99, "ResCI99", "99 % Conf. Int.:", D::Extended, S::Unit},
    {ResCV, "ResCV", "Coef. of Variance:", D::Extended, S::Percent},
    {ResRMSSD, "ResRMSSD", "RMSSD:", D::Extended, S::Unit},
    {ResNNCount, "ResNNCount", "", D::Whole, S::None},
    {ResPNN, "ResPNN", "", D::Extended, S::Percent},
    {ResSDSD, "ResSDSD", "SDSD:", D::Extended, S::Unit},
    {ResSegments, "ResSegments", "", D::Whole, S::None},
    {ResSDANN, "ResSDANN", "SDANN:", D::Extended, S::Unit},
    {ResSDNNIndex, "ResSDNNIndex", "SDNN Index:", D::Extended, S::Unit},
    {ResSDASD, "ResSDASD", "SDASD:", D::Extended, S::Unit},
    {ResMedian, "ResMedian", "Median:", D::Basic, S::Unit},
    {ResLnHRV, "ResLnHRV", "lnHRV:", D::Extended, S::None},
    {ResUncertainty, "ResUncertainty", "", D::Extended, S::Unit},
    {ResDispersion, "ResDispersion", "", D::Extended, S::None},
    {ResSkewness, "ResSkewness", "", D::Extended, S::None},
    {ResKurtosis, "ResKurtosis", "", D::Extended, S::None},
}};

constexpr bool InIndexOrder() {
    for (std::size_t i = 0; i < kResults.size(); ++i) {
        if (static_cast<std::size_t>(kResults[i].index) != i) return false;
    }
    return true;
}
static_assert(InIndexOrder(), "one descriptor per PeriodResultIndex, in index order");

}  // namespace

const std::array<PeriodResultInfo, PeriodResultCount>& PeriodResultTable() { return kResults; }

// The index is not range-checked: it must be an enumerator that has a row, not PeriodResultCount.
const PeriodResultInfo& PeriodResultOf(PeriodResultIndex index) { return kResults[static_cast<std::size_t>(index)]; }

// With 1 basic and 3 extended decimals, ResMean gets 1, ResSD 3 and ResBeats 0.
int DecimalsOf(const PeriodResultInfo& info, int decimalsBasic, int decimalsExtended) {
    switch (info.decimals) {
        case ResultDecimals::Basic:
            return decimalsBasic;
        case ResultDecimals::Extended:
            return decimalsExtended;
        case ResultDecimals::Whole:
            return 0;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about an unhandled enumerator.
    return 0;
}

// Any quantity other than 2 takes the first unit, which keeps the index at 1 or 2. The leading
// spaces are part of the suffix, so it can be appended directly to the number.
std::string SuffixOf(const PeriodResultInfo& info, int quantity) {
    const std::string unit = QuantityUnits[quantity == 2 ? 2 : 1];
    switch (info.suffix) {
        case ResultSuffix::None:
            return {};
        case ResultSuffix::Unit:
            return "  " + unit;
        case ResultSuffix::SquaredUnit:
            return "  " + unit + "*" + unit;
        case ResultSuffix::Percent:
            return "  %";
    }
    return {};
}

}  // namespace shell
