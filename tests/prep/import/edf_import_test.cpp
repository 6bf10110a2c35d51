/*
 * Checks the step from stored EDF values to detector units, in which the display window spans 4096
 * units around zero. The first two tests call the scaling and start time functions directly on
 * hand-made headers. The last one writes a file with two sampling rates, turns a time offset into
 * a sample number, converts from there and compares the work file with the same scaling functions,
 * so it relies on the first test for their correctness.
 */
#include "prep/import/edf_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "prep/import/import_run.h"
#include "prep/shell/ecg_work_file.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using edf_fixture::Edf;
using edf_fixture::Signal;
using importer::EdfMapping;

namespace {

// The extremes stay text, as in the file header, so that a case can hold one that is no number.
importer::EdfSignal Extremes(std::string pmin, std::string pmax, std::string dmin, std::string dmax) {
    importer::EdfSignal g;
    g.physicalMin = std::move(pmin);
    g.physicalMax = std::move(pmax);
    g.digitalMin = std::move(dmin);
    g.digitalMax = std::move(dmax);
    return g;
}

// The window and the map onto detector units, against the EDF definition computed here.
TEST(EdfImport, DetectorValuesOfAChannel) {
    struct Case {
        const char* what;
        importer::EdfSignal signal;
        double d;
        EdfMapping mapping;
        double axisMin, axisMax;
        double expected;
    };
    // 4095 digital steps cover 10 units. The stored value 1000 lies 3048 steps above the bottom,
    // which is about 2.443 units, and 2.443 * 4096 / 10 gives about 1000.7 detector units.
    const auto mv = Extremes("-5", "5", "-2048", "2047");
    // The mapping holds the rescale factor, the zero line in percent of the window and the
    // inversion. With {2, 10, true} the value is negated and doubled, then moved up by 1 unit, 10
    // % of the 10 unit window. Unscaled cases use a window of 65520 units, so 16380 is a quarter
    // of it and gives 1024.
    const Case cases[] = {
        {"top of the digital range is the top of the window", mv, 2047, {}, -5, 5, 2048},
        {"bottom likewise", mv, -2048, {}, -5, 5, -2048},
        {"a value inside", mv, 1000, {}, -5, 5, 4096 * (-5 + 3048 * 10.0 / 4095) / 10},
        {"offset binary digital range keeps the physical zero", Extremes("-5", "5", "0", "4095"), 2047.5, {}, -5, 5, 0},
        {"inverted, rescaled, zero line 10 %",
         mv,
         1000,
         {2, 10, true},
         -5,
         5,
         4096 * (-(-5 + 3048 * 10.0 / 4095) * 2 + 1) / 10},
        {"limited to +32760", mv, 2047, {100, 0, false}, -5, 5, 32760},
        {"limited to -32760", mv, -2048, {100, 0, false}, -5, 5, -32760},
        {"digital extremes both 0: unscaled", Extremes("-5", "5", "0", "0"), 16380, {}, -32760, 32760, 1024},
        {"equal physical extremes: unscaled", Extremes("3", "3", "-2048", "2047"), 16380, {}, -32760, 32760, 1024},
        {"unreadable extreme: unscaled", Extremes("x", "5", "-2048", "2047"), 16380, {}, -32760, 32760, 1024},
        {"physical extremes stated the other way round", Extremes("5", "-5", "-2048", "2047"), 2047, {}, -5, 5, -2048},
    };
    for (const auto& c : cases) {
        const auto s = importer::EdfScalingOf(c.signal);
        EXPECT_EQ(s.axisMin, c.axisMin) << c.what;
        EXPECT_EQ(s.axisMax, c.axisMax) << c.what;
        EXPECT_NEAR(importer::EdfDetectorValue(c.d, s, c.mapping), c.expected, 1e-9) << c.what;
    }
}

TEST(EdfImport, StartTimeMovedOnByTheOffset) {
    importer::EdfHeader h;
    h.startDate = "01.02.03";
    struct Case {
        const char* time;
        double offset;
        const char* expected;
    } cases[] = {
        {"22.30.00", 3725, "23:32:05"},   {"22.30.00", 0, "22:30:00"},
        {"23.59.59", 1.6, "0:00:01"},                              // rounded to whole seconds, wrapping at midnight
        {"22.30.00", 3724.5, "23:32:04"}, {"xx.yy", 60, "xx:yy"},  // not a clock time: as written
    };
    // 3725 s are 1 h 2 min 5 s. The half second of 3724.5 goes down to 23:32:04, and the hour
    // after midnight has no leading zero.
    for (const auto& c : cases) {
        h.startTime = c.time;
        const auto s = importer::EdfStartAfterOffset(h, c.offset);
        EXPECT_EQ(s.time, c.expected) << c.time << " + " << c.offset;
        // The date only changes its separators; it stays the same for the case that passes
        // midnight too.
        EXPECT_EQ(s.date, "01/02/03");
    }
}

class EdfImportFile : public ::testing::Test {
protected:
    test_support::TempDir tmp_{"edf_import"};
    fs::path Write(const Edf& e) {
        const fs::path p = tmp_.path() / "x.edf";
        import_fixtures::Write(p, e.Bytes());
        return p;
    }
};

// The offset seeks whole records, then drops the rest at the chosen signal's own rate; the values converted
// are those the stream holds from there, mapped as above.
TEST_F(EdfImportFile, OffsetAndConversionOfAMixedRateFile) {
    Edf e;
    e.duration = "0.5";
    e.records = 40;
    e.sigs = {Signal{"Resp", 2}, Signal{"ECG", 125}};
    const auto edf = importer::OpenEdf(Write(e));
    // 1.3 s: two whole records of 0.5 s, then 0.3 s at 250 Hz.
    EXPECT_EQ(importer::EdfOffsetSamples(*edf, 1, 1.3), 2 * 125 + 75);
    // Only whole samples are skipped, so 1.2 gives 1. Below, a negative offset counts as 0 and one
    // past the end stops at the 5000 samples of the signal.
    EXPECT_EQ(importer::EdfOffsetSamples(*edf, 0, 1.3), 2 * 2 + 1);  // 0.3 s at 4 Hz = 1.2 samples
    EXPECT_EQ(importer::EdfOffsetSamples(*edf, 1, 0), 0);
    EXPECT_EQ(importer::EdfOffsetSamples(*edf, 1, -3), 0);
    EXPECT_EQ(importer::EdfOffsetSamples(*edf, 1, 1e9), 40 * 125);

    const fs::path work = tmp_.path() / "Temp1.tmp";
    const importer::ImportTargets targets{work, tmp_.path() / "Temp.ema"};
    const EdfMapping mapping{1, 0, true};
    const auto detector = importer::EdfDetectorReader(*edf, 1, mapping);
    importer::ConversionRequest req;
    req.channel = 1;
    req.rate = 250;
    // The offset is 325 samples, so 5000 - 325 = 4675 are written.
    req.firstSample = importer::EdfOffsetSamples(*edf, 1, 1.3);
    const auto r = importer::RunImportConversion(*detector, req, targets);
    EXPECT_EQ(r.samplesWritten, 40 * 125 - req.firstSample);
    const auto words = prep::ReadAllWords(work);
    // Four words follow the samples: the first of them holds the rate and the last is 111, as
    // checked at the end.
    ASSERT_EQ(words.size(), static_cast<std::size_t>(r.samplesWritten) + 4);
    const auto scaling = importer::EdfScalingOf(edf->Header().signalList[1]);
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
        // Word 0 is sample 325, that is record 2, sample 75, stored as 595; word 1000 is sample
        // 1325, in record 10.
        const std::int64_t g = req.firstSample + static_cast<std::int64_t>(k);
        const double d = Edf::Value(1, static_cast<int>(g / 125), g % 125);
        EXPECT_EQ(words[k], std::nearbyint(importer::EdfDetectorValue(d, scaling, mapping))) << k;
    }
    EXPECT_EQ(words[words.size() - 4], 250);
    EXPECT_EQ(words.back(), 111);
}

}  // namespace
