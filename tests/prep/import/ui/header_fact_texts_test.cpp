/*
 * Checks how sample counts, dates and clock times become header texts, with fixed inputs and no
 * window.
 */
#include "prep/import/ui/header_fact_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(HeaderFactTexts, DurationsKeepTheirTotalHours) {
    struct Case {
        std::int64_t samples;
        double rate;
        const char* text;
    };
    // Part seconds are dropped: 7499 samples at 250 Hz are 29.996 s and give 00:00:29. Hours run
    // past 24, and a zero rate gives a dash.
    const Case cases[] = {
        {7500, 250, "00:00:30"},
        {7499, 250, "00:00:29"},
        {3600 * 500 + 1, 500, "01:00:00"},
        {86400, 1, "24:00:00"},
        {90000LL * 1000, 1000, "25:00:00"},
        {1000, 0, "-"},
        {360000, 1, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prep_import_ui::DurationText(c.samples, c.rate).toStdString(), c.text) << c.samples << " " << c.rate;
}

TEST(HeaderFactTexts, RecordingDateForTheRriFirstLine) {
    EXPECT_EQ(prep_import_ui::RecordingDateText(2024, 3, 5), "05.03.2024");
    EXPECT_EQ(prep_import_ui::ClockText(9, 5, 3), QStringLiteral("09:05:03"));
}

}  // namespace
