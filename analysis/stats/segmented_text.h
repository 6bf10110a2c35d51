#pragma once
// Texts of the segmented statistics window: its result boxes, the export and the report's summary block and table.

#include "analysis/shell/session.h"
#include "analysis/stats/stat_text.h"

#include <array>
#include <string>
#include <vector>

namespace stats {

struct SegmentedInput {
    const shell::Results* results = nullptr;
    shell::OneBased<bool, 2> segmentsValid{};  // a period without two whole segments shows its segment figures as 0
    std::int32_t segmentLength = 300;
};

// The boxes of one period for quantity q, in panel order: Time, Mean Value, Std. Dev., Std. Err., 95 % CI,
// 99 % CI, No. of Segments, SDANN, SDNN Index, SDASD.
std::vector<std::string> SegmentedPanelTexts(const ExportContext& ctx, const SegmentedInput& in, int p, int q);
// The AWAKE/SLEEP comparison boxes: t value (6 decimals, always '.'), Coef. A, Coef. B.
std::array<std::string, 3> SegmentedComparisonTexts(const ExportContext& ctx, const SegmentedInput& in, int q);

// The export file for quantity q.
std::string SegmentedExport(const ExportContext& ctx, const SegmentedInput& in, int q);

// The report: summary captions and values (duration lines with `durationDecimals`: 2 on A4, 1 on Letter), the
// row titles and the six columns (AWAKE RR, AWAKE HR, SLEEP RR, SLEEP HR, differences RR, HR), ten lines each.
struct SegmentedReportTexts {
    std::vector<std::string> summaryCaptions, summaryValues;
    std::vector<std::string> rowTitles;
    std::array<std::vector<std::string>, 7> columns;  // [1..6]
};
SegmentedReportTexts SegmentedReportTextsOf(const ExportContext& ctx, const SegmentedInput& in, int q,
                                            int durationDecimals);

}  // namespace stats
