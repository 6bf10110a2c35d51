/*
 * Looks up the two-sided t values for a sample size. The size becomes degrees of freedom, RowFor
 * turns these into the number of a tabulated row, and a search through both tables for exactly
 * that number returns the pair. The steps in RowFor and the rows present must therefore change
 * together, or the lookup ends in NaN.
 */
#include "analysis/shell/student_t.h"

#include <array>
#include <limits>

namespace shell {
namespace {

struct Row {
    int df;
    double t95, t99;
};

// The size 61 is made up of 40 rows for 1 to 40, 20 even rows for 42 to 80, and the row for 90.
constexpr std::array<Row, 61> kRows{{
    {1, 12.706, 63.657}, {2, 4.303, 9.925},  {3, 3.182, 5.841},  {4, 2.776, 4.604},  {5, 2.571, 4.032},
    {6, 2.447, 3.707},   {7, 2.365, 3.499},  {8, 2.306, 3.355},  {9, 2.262, 3.250},  {10, 2.228, 3.169},
    {11, 2.201, 3.106},  {12, 2.179, 3.055}, {13, 2.160, 3.012}, {14, 2.145, 2.977}, {15, 2.131, 2.947},
    {16, 2.120, 2.921},  {17, 2.110, 2.898}, {18, 2.101, 2.878}, {19, 2.093, 2.861}, {20, 2.086, 2.845},
    {21, 2.080, 2.831},  {22, 2.074, 2.819}, {23, 2.069, 2.807}, {24, 2.064, 2.797}, {25, 2.060, 2.787},
    {26, 2.056, 2.779},  {27, 2.052, 2.771}, {28, 2.048, 2.763}, {29, 2.045, 2.756}, {30, 2.042, 2.750},
    {31, 2.040, 2.744},  {32, 2.037, 2.738}, {33, 2.035, 2.733}, {34, 2.032, 2.728}, {35, 2.030, 2.724},
    {36, 2.028, 2.719},  {37, 2.026, 2.715}, {38, 2.024, 2.712}, {39, 2.023, 2.708}, {40, 2.021, 2.704},
    {42, 2.018, 2.698},  {44, 2.015, 2.692}, {46, 2.013, 2.687}, {48, 2.011, 2.682}, {50, 2.009, 2.678},
    {52, 2.007, 2.674},  {54, 2.005, 2.670}, {56, 2.003, 2.667}, {58, 2.002, 2.663}, {60, 2.000, 2.660},
    {62, 1.999, 2.657},  {64, 1.998, 2.655}, {66, 1.997, 2.652}, {68, 1.995, 2.650}, {70, 1.994, 2.648},
    {72, 1.993, 2.646},  {74, 1.993, 2.644}, {76, 1.992, 2.642}, {78, 1.991, 2.640}, {80, 1.990, 2.639},
    {90, 1.987, 2.632},
}};

constexpr std::array<Row, 7> kUpperRows{{
    {100, 1.984, 2.626},
    {120, 1.980, 2.617},
    {140, 1.977, 2.611},
    {160, 1.975, 2.607},
    {180, 1.973, 2.603},
    {200, 1.972, 2.601},
    {201, 1.960, 2.5758},  // 201 stands for "above 200"
}};

// The table row a number of degrees of freedom reads.
std::int64_t RowFor(std::int64_t m) {
    // Up to 200, rounding down picks the same or fewer degrees of freedom and so a t that is no
    // smaller, which widens the interval rather than narrowing it: 41 reads 40, 79 reads 78, 99
    // reads 90 and 119 reads 100.
    if (m <= 40) return m;
    if (m <= 79) return m - m % 2;
    if (m <= 89) return 80;
    if (m <= 99) return 90;
    if (m <= 200) return m - m % 20;
    return 201;
}

}  // namespace

StudentT StudentTValue(std::int64_t n) {
    const std::int64_t m = n - 1;
    if (m < 1) {
        const double undefined = std::numeric_limits<double>::quiet_NaN();
        return {undefined, undefined};
    }
    // For n = 30, m = 29 has its own row: 2.045 and 2.756. For n = 150, m = 149 reads row 140:
    // 1.977 and 2.611.
    const std::int64_t row = RowFor(m);
    for (const Row& r : kRows)
        if (r.df == row) return {r.t95, r.t99};
    for (const Row& r : kUpperRows)
        if (r.df == row) return {r.t95, r.t99};
    // Every row that RowFor names is in the table; reaching here would be a table fault.
    const double undefined = std::numeric_limits<double>::quiet_NaN();
    return {undefined, undefined};
}

}  // namespace shell
