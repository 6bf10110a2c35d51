// The table of the period results as the windows and exports show them: label, decimals and suffix per result.

#include "analysis/shell/period_results.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(PeriodResultTable, LabelsDecimalsAndSuffixesAsShown) {
    // Basic decimals 1, extended 3.
    struct Row {
        PeriodResultIndex index;
        const char* label;
        int decimals;
        const char* rrSuffix;
        const char* hrSuffix;
    } rows[] = {
        {ResMean, "Mean NN:", 1, "  ms", "  bpm"},
        {ResVariance, "Variance:", 1, "  ms*ms", "  bpm*bpm"},
        {ResSD, "Std. D. (SDNN):", 3, "  ms", "  bpm"},
        {ResCV, "Coef. of Variance:", 3, "  %", "  %"},
        {ResPNN, "", 3, "  %", "  %"},
        {ResNNCount, "", 0, "", ""},
        {ResMaxMinRatio, "Max./Min.:", 3, "", ""},
        {ResLnHRV, "lnHRV:", 3, "", ""},
        {ResSDNNIndex, "SDNN Index:", 3, "  ms", "  bpm"},
    };
    for (const Row& r : rows) {
        const PeriodResultInfo& info = PeriodResultOf(r.index);
        EXPECT_EQ(info.index, r.index);
        EXPECT_EQ(info.label, r.label) << info.name;
        EXPECT_EQ(DecimalsOf(info, 1, 3), r.decimals) << info.name;
        EXPECT_EQ(SuffixOf(info, 1), r.rrSuffix) << info.name;
        EXPECT_EQ(SuffixOf(info, 2), r.hrSuffix) << info.name;
    }
}

}  // namespace
}  // namespace shell
