#pragma once
// The summary statistics tables (both periods in both quantities and their differences), the period information
// table, and the export and report texts taken from them.

#include "analysis/shell/session.h"

#include <array>
#include <string>
#include <vector>

namespace stats {

// The 24 row names; rows 17 and 18 are rewritten for the NN threshold in force (StatRowNamesFor).
inline constexpr int kStatRows = 24;
const std::array<std::string, kStatRows + 1>& StatRowNameTemplate();  // [1..24]; [0] unused
std::array<std::string, kStatRows + 1> StatRowNamesFor(int nnThreshold);

struct SummaryInput {
    const shell::Results* results = nullptr;
    shell::OneBased<bool, 2> segmentsValid{};
    int nnThreshold = 50;  // NNThresholds[NNThresholdIndex]
    int decimalsBasic = 2;
    int decimalsExtended = 3;
    char sep = '.';
    bool hms = false;                                       // TimeAxisHMS: borders are day fractions
    shell::OneBased<double, 2> borderStart{}, borderEnd{};  // PeriodBorderStart / End in axis units
    std::int32_t segmentLength = 300;
};

// The two tables as the window shows them. main[c][r]: 7 columns x 22 rows, row 0 the column titles, column 0 the
// row names; info[c][r]: 3 x 3, column 0 the names of rows 22..24, columns 1 and 2 AWAKE and SLEEP.
struct SummaryTables {
    std::array<std::string, kStatRows + 1> rowNames;
    std::array<std::array<std::string, 22>, 7> main;
    std::array<std::array<std::string, 3>, 3> info;
};
SummaryTables SummaryTablesOf(const SummaryInput& in);

// The export file from the tables' texts (units stripped from the value cells), the values in columns of 12 (the
// period lines' in 34) characters; a value that fills its column is parted from the field before by one blank.
std::string SummaryExport(const SummaryTables& t, const std::string& fileName);

// The report memos: period block (names, AWAKE and SLEEP values), column titles, row names and the six columns,
// each text trimmed with inner runs of blanks reduced to one.
struct SummaryReportTexts {
    std::vector<std::string> infoNames, infoAwake, infoSleep;
    std::array<std::string, 7> titles;  // [1..6]
    std::vector<std::string> rowNames;
    std::array<std::vector<std::string>, 7> columns;  // [1..6], 21 lines each
};
SummaryReportTexts SummaryReportTextsOf(const SummaryTables& t);

}  // namespace stats
