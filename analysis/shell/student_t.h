#pragma once
// Critical values of Student's t for the two-sided 95 % and 99 % confidence intervals of a mean.

#include <cstdint>

namespace shell {

struct StudentT {
    double t95;
    double t99;
};

// t95 and t99 for n values (n - 1 degrees of freedom), from a fixed table: every row up to 40, then even rows to 80,
// 90, 100 and every 20th to 200, each degree of freedom falling back to the row at or below it; above 200 the normal
// quantiles 1.960 / 2.5758. Fewer than two values have no row: both are NaN (undefined).
StudentT StudentTValue(std::int64_t n);

}  // namespace shell
