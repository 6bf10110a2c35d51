// Text exports of both spectrum windows: byte-exact golden files of the three forms for a small hand-made
// result, in elapsed and clock time, and the edge cases of empty tables and undefined values.

#include "analysis/spectral/spectral_export.h"
#include "analysis/spectral/band_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/user_error.h"
#include "tests/support/temp_dir.h"

namespace spectral {
namespace {

namespace fs = std::filesystem;

// Band limits on exact line frequencies of the hand-made spectra (lines every 1/8 Hz); VLF disabled.
BandTable Table() {
    // The inner limits are shared between neighbouring bands, so a line on 0.375 Hz touches both
    // LF and HF. Eighths are exact in binary, so comparing a line with such a limit involves no
    // rounding.
    BandTable t;
    t.BandMin = {0.0, 0.1, 0.125, 0.375, 0.625};
    t.BandMax = {0.1, 0.125, 0.375, 0.625, 1.0};
    t.BandEnabled = {true, false, true, true, true};
    return t;
}

// Serves both result types. The vector y holds the values of lines first to last, so line i is
// read at y[i - first] and y needs last - first + 1 entries.
template <class Result>
void FillBands(Result& r, const BandTable& t, double mean, std::int64_t first, std::int64_t last, double df,
               const std::vector<double>& y, double base) {
    for (int b = 0; b < kBandCount; ++b) {
        BandResult& band = r.bands[static_cast<std::size_t>(b)];
        // A disabled band keeps these default values because the walk below is skipped for it, yet
        // it still goes through SetBandPowers.
        band = BandResult{};
        if (t.BandEnabled[static_cast<std::size_t>(b)])
            band = WalkBand(
                first, last, [&r](std::int64_t i) { return r.Frequency(i); },
                [&](std::int64_t i) { return y[static_cast<std::size_t>(i - first)]; }, t.BandMin[b], t.BandMax[b], df);
        SetBandPowers(band, false, base, 1e6);
    }
    // Totals and ratios read the finished band areas, so they must come after the loop.
    r.totals = TotalsOf(r.bands);
    r.ratios = RatiosOf(r.bands[kLF].BandArea, r.bands[kHF].BandArea, mean);
}

// Eight lines over 1 Hz; the normalisation base is the mean line value (a stand-in for one per cent).
FftPeriodResult Fft(std::vector<double> values, std::int32_t N, double mean) {
    FftPeriodResult r;
    r.valid = true;
    r.slice.SpectrumLength = N;
    r.L = static_cast<std::int64_t>(values.size());
    r.S = 1.0;
    r.FFTLineSpacing = 1.0 / 8;
    r.values = values;
    double sum = 0;
    for (double v : values) sum += v;
    // The division by 8 gives the mean only for eight values, which all callers pass. For fft1 the
    // sum is 2.15e-3 and the base 2.6875e-4.
    r.FFTNormBase = sum / 8;
    FillBands(r, Table(), mean, 0, r.L - 1, r.FFTLineSpacing, values, r.FFTNormBase);
    return r;
}

ARPeriodResult AR(std::vector<double> values, std::int32_t N, int order, double mean) {
    ARPeriodResult r;
    r.valid = true;
    r.slice.SpectrumLength = N;
    r.order = order;
    r.R = 8;
    r.M = static_cast<std::int64_t>(values.size());
    r.ARLineSpacing = 1.0 / 8;
    r.ARSpectrum = values;
    double sum = 0;
    for (double v : values) sum += v;
    r.OnePercent = sum / 8;
    FillBands(r, Table(), mean, 1, r.M, r.ARLineSpacing, values, r.OnePercent);
    return r;
}

// The inputs built below hold pointers to these members. The fixture must outlive them, and a
// later change to a result shows through an input already made.
struct Fixture {
    BandTable table = Table();
    FftPeriodResult fft1 = Fft({1e-4, 2e-4, 4e-4, 8e-4, 3e-4, 2e-4, 1e-4, 5e-5}, 1024, 987.654);
    FftPeriodResult fft2 = Fft({3e-4, 1e-4, 2e-4, 0, 0, 0, 2e-5, 1e-5}, 512, 812.5);  // HF = 0
    ARPeriodResult ar1 = AR({1e-4, 2e-4, 4e-4, 8e-4, 3e-4, 2e-4, 1e-4, 5e-5}, 1024, 16, 987.654);
    ARPeriodResult ar2 = AR({3e-4, 1e-4, 0, 0, 0, 2e-5, 1e-5, 0}, 512, 8, 812.5);  // HF = 0

    ExportHeader Header(bool clock) const {
        ExportHeader h;
        h.fileName = "night01.rri";
        h.TimeAxisHMS = clock;
        // The start is a fraction of a day: 22:05:07 is 79507 s. Adding the second period's 7300.5
        // s gives 86807.5 s, so in clock time that period begins 407.5 s after midnight.
        h.RecordingStart = clock ? (22.0 * 3600 + 5 * 60 + 7) / 86400.0 : 0.0;
        h.ResampleInterval = 0.5;
        h.PeriodStart[1] = 120.0;
        h.PeriodStart[2] = 7300.5;
        return h;
    }
    FftExportInput FftInput() const {
        FftExportInput in;
        in.bands = &table;
        in.periods[1] = &fft1;
        in.periods[2] = &fft2;
        in.FFTSpectrumType = 3;
        in.FFTWindowIndex = 7;
        in.freqMin = 0.125;
        in.freqMax = 0.75;
        return in;
    }
    ARExportInput ARInput() const {
        ARExportInput in;
        in.bands = &table;
        in.periods[1] = &ar1;
        in.periods[2] = &ar2;
        return in;
    }
};

struct GoldenCase {
    const char* file;
    bool ar;
    ExportForm form;
    bool clock;
};

class ExportGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// Set QUMO_UPDATE_GOLDEN=1 to rewrite the golden files after a deliberate change of the format.
TEST_P(ExportGoldenTest, MatchesTheGoldenFileByteForByte) {
    const GoldenCase& c = GetParam();
    const Fixture f;
    const std::string text = c.ar ? ARExportText(f.Header(c.clock), f.ARInput(), c.form)
                                  : FftExportText(f.Header(c.clock), f.FftInput(), c.form);
    const fs::path golden = fs::path(QUMO_TEST_DIR) / "golden" / c.file;
    // Only the presence of the variable counts, whatever its value. The file is written before it
    // is read back, so the comparison below then checks the text against itself.
    if (std::getenv("QUMO_UPDATE_GOLDEN")) test_support::WriteText(golden, text);
    EXPECT_EQ(text, test_support::ReadText(golden)) << golden;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ExportGoldenTest,
    ::testing::Values(GoldenCase{"fft_density.txt", false, ExportForm::Density, false},
                      GoldenCase{"fft_table.txt", false, ExportForm::BandTable, false},
                      GoldenCase{"fft_table_noheader.txt", false, ExportForm::BandTableNoHeader, false},
                      GoldenCase{"fft_density_clock.txt", false, ExportForm::Density, true},
                      GoldenCase{"ar_density.txt", true, ExportForm::Density, false},
                      GoldenCase{"ar_table.txt", true, ExportForm::BandTable, false},
                      GoldenCase{"ar_table_noheader.txt", true, ExportForm::BandTableNoHeader, false},
                      GoldenCase{"ar_table_clock.txt", true, ExportForm::BandTable, true}),
    [](const auto& info) {
        // Test names may not contain a dot, so the extension is cut off: "fft_density.txt" becomes
        // "fft_density".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(ExportTest, ZeroTotalsGiveNoRowsAndUndefinedValuesADash) {
    Fixture f;
    f.fft1 = Fft({0, 0, 0, 0, 0, 0, 0, 0}, 1024, 1000);
    f.fft2 = f.fft1;
    EXPECT_EQ(FftExportText(f.Header(false), f.FftInput(), ExportForm::BandTableNoHeader), "");
    f.fft1.normalised = true;  // normalised units without a base: the density shows "-"
    FftExportInput in = f.FftInput();
    in.FFTNormalized = true;
    const std::string density = FftExportText(f.Header(false), in, ExportForm::Density);
    // 0.125 Hz is the lower limit set in FftInput, so this is a line inside the exported range.
    EXPECT_NE(density.find("0.12500  -\r\n"), std::string::npos);
    EXPECT_EQ(density.find("nan"), std::string::npos);
    EXPECT_NE(density.find("Freq.(Hz)  Normalized units(n.u.)"), std::string::npos);
}

// A band row keeps its 15-character columns while the numbers fit; a power that fills or overflows its column (a
// long recording of very uneven intervals) is parted from the peak frequency before it by one blank.
TEST(ExportTest, BandRowFieldsStandApart) {
    const BandTable t = Table();
    struct Case {
        // The widest values have 15 characters (12345678901.250) and 16 (-123456789012.50), so the
        // first just fills the column and the second overflows it.
        double power;
        int decimals;
        const char* row;
    } cases[] = {
        {2309.5, 2, "0.125  0.375          0.250        2309.50         45.678          50.00"},
        {28289036.1, 3, "0.125  0.375          0.250   28289036.100         45.678          50.00"},
        {12345678901.25, 3, "0.125  0.375          0.250 12345678901.250         45.678          50.00"},
        {-123456789012.5, 2, "0.125  0.375          0.250 -123456789012.50         45.678          50.00"},
    };
    for (const Case& c : cases) {
        BandResult r;
        r.enabled = true;
        r.peakFrequency = 0.25;
        r.BandArea = c.power;
        r.BandAreaNU = 45.678;
        // Passing twice the power as the total makes the last column 50.00 in every row, including
        // the negative one.
        EXPECT_EQ(ExportBandRow(t, kLF, r, 2 * c.power, c.decimals), c.row);
    }
}

TEST(ExportTest, WriteReplacesTheFileWhole) {
    test_support::TempDir dir;
    const fs::path path = dir.path() / "spectrum.txt";
    // The old content is far longer than the new text, so any tail left by overwriting in place
    // would show up in the comparison.
    test_support::WriteText(path, std::string(5000, 'x'));
    WriteExport(path, "a\r\nb\r\n");
    EXPECT_EQ(test_support::ReadText(path), "a\r\nb\r\n");
    // The parent folder does not exist: the export must report this as a UserError and not create
    // the folder.
    EXPECT_THROW(WriteExport(dir.path() / "missing" / "x.txt", "a"), common::UserError);
}

}  // namespace
}  // namespace spectral
