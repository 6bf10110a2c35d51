// Axis pairs of the spectrum pages kept the wrong way round or equal (the error box closed without Retry): after a
// restart both charts and the report show the range the pair spans, as the tachogram reads its own pair, and the
// density export writes the lines of what the charts show.

#include "spectral_fixture.h"

#include "analysis/spectral/ui/spectral_dialogs.h"
#include "common/numbers.h"
#include "common/ui/report_page.h"

#include <QCheckBox>

#include <sstream>

namespace qumo_test {
namespace {

using spectral_ui::TARAnForm;
using spectral_ui::TFFTAnForm;

class KeptAxisPairsTest : public SpectralPageTest {
protected:
    void Restart() {
        ASSERT_TRUE(form->close());
        form.reset();
        StartWithRecording();
        SetPeriods(600, 6000, 14000, 20000);
        prompts.messages.clear();
    }

    // The frequency column of the density lines of each period (the lines between its unit line and the next
    // period's name).
    static std::array<std::vector<std::string>, 2> DensityFrequencies(const std::string& text) {
        std::array<std::vector<std::string>, 2> out;
        std::istringstream in(text);
        std::string line;
        int period = -1;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "AWAKE Period" || line.find("AWAKE Period") != std::string::npos) period = 0;
            if (line.find("SLEEP Period") != std::string::npos) period = 1;
            const std::size_t gap = line.find("  ");
            if (period >= 0 && gap != std::string::npos && gap > 0 && std::isdigit(static_cast<unsigned char>(line[0])))
                out[static_cast<std::size_t>(period)].push_back(line.substr(0, gap));
        }
        return out;
    }

    std::string Export(spectral_ui::SpectrumPage& page, const char* name) {
        const fs::path file = dataDir / name;
        prompts.saveFiles.push_back(QString::fromStdString(file.string()));
        prompts.saveFilterIndexes.push_back(1);  // spectrum density
        page.SaveAsClick();
        return ReadText(file);
    }
};

void ExpectRange(const QCPRange& shown, double from, double to) {
    EXPECT_NEAR(shown.lower, from, 1e-12);
    EXPECT_NEAR(shown.upper, to, 1e-12);
}

TEST_F(KeptAxisPairsTest, KeptPairsAreShownAndExportedAfterARestart) {
    struct Case {
        double min, max;  // frequency pair as entered
        double from, to;  // the range shown
    };
    for (const Case& c : {Case{0.5, 0.2, 0.2, 0.5}, Case{0.3, 0.3, 0.29, 0.31}}) {
        SCOPED_TRACE(testing::Message() << c.min << "/" << c.max);
        // Power axis 5 / 2 and the frequency pair on the FFT page, AR axis 0.5 / 0.1 and the same frequency pair
        // on the AR page; every error box closed without Retry.
        TFFTAnForm* fft = OpenFft();
        ASSERT_NE(fft, nullptr);
        prompts.dialogs.push_back([c](QDialog& d) {
            auto& dlg = static_cast<spectral_ui::TYscSpectForm&>(d);
            dlg.CheckPYAuto->setChecked(false);
            dlg.PminEdit->setValue(5);
            dlg.PmaxEdit->setValue(2);
            dlg.CheckXauto->setChecked(false);
            dlg.minEdit->setValue(c.min);
            dlg.maxEdit->setValue(c.max);
            return QDialog::Accepted;
        });
        prompts.answers.insert(prompts.answers.end(), {common_ui::Cancel, common_ui::Cancel});
        fft->action(QStringLiteral("YAxisScale1"))->trigger();
        EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("Invalid Power Spectrum SCALE entry!   (max<min)"),
                                                QStringLiteral("Invalid X SCALE entry!   (max<min)")}));
        Leave(fft);
        TARAnForm* ar = OpenAR();
        ASSERT_NE(ar, nullptr);
        prompts.messages.clear();
        prompts.dialogs.push_back([c](QDialog& d) {
            auto& dlg = static_cast<spectral_ui::TYScARForm&>(d);
            dlg.CheckAYauto->setChecked(false);
            dlg.AminEdit->setValue(0.5);
            dlg.AmaxEdit->setValue(0.1);
            dlg.CheckXauto->setChecked(false);
            dlg.minEdit->setValue(c.min);
            dlg.maxEdit->setValue(c.max);
            return QDialog::Accepted;
        });
        prompts.answers.insert(prompts.answers.end(), {common_ui::Cancel, common_ui::Cancel});
        ar->action(QStringLiteral("YAxisScale1"))->trigger();
        EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("Invalid Spectrum SCALE entry!   (max<min)"),
                                                QStringLiteral("Invalid X SCALE entry!   (max<min)")}));
        Leave(ar);

        Restart();
        fft = OpenFft();
        ASSERT_NE(fft, nullptr);
        EXPECT_TRUE(prompts.messages.empty());
        for (int p = 1; p <= 2; ++p) {
            ExpectRange(fft->Chart(p)->xAxis->range(), c.from, c.to);
            ExpectRange(fft->Chart(p)->yAxis->range(), 2, 5);
        }
        const common_ui::ReportPage& report = fft->BuildReport(0)->pages.front();
        for (const char* chart : {"QRChart2", "QRChart4"}) {
            const auto* e = report.Find(QString::fromLatin1(chart));
            ASSERT_TRUE(e && e->chart) << chart;
            ExpectRange(e->chart->xAxis->range(), c.from, c.to);
        }
        // The density lines are those of the shown range, of each period.
        const auto lines = DensityFrequencies(Export(*fft, "fft density.txt"));
        for (int p = 1; p <= 2; ++p) {
            const spectral::FftPeriodResult& r = fft->Spectra().Result(p);
            std::vector<std::string> expected;
            for (std::int64_t v = 0; v < r.L; ++v)
                if (r.Frequency(v) >= c.from - 1e-12 && r.Frequency(v) <= c.to + 1e-12)
                    expected.push_back(common::FormatFixed(r.Frequency(v), 5));
            EXPECT_GT(expected.size(), 5u);
            EXPECT_EQ(lines[static_cast<std::size_t>(p - 1)], expected) << p;
        }
        Leave(fft);

        ar = OpenAR();
        ASSERT_NE(ar, nullptr);
        EXPECT_TRUE(prompts.messages.empty());
        for (int p = 1; p <= 2; ++p) {
            ExpectRange(ar->Chart(p)->xAxis->range(), c.from, c.to);
            ExpectRange(ar->Chart(p)->yAxis->range(), 0.1, 0.5);
        }
        // The AR density lists every grid point of the model, whatever the axis shows.
        const auto arLines = DensityFrequencies(Export(*ar, "ar density.txt"));
        for (int p = 1; p <= 2; ++p) {
            EXPECT_EQ(static_cast<std::int64_t>(arLines[static_cast<std::size_t>(p - 1)].size()), ar->Result(p).M);
            EXPECT_GT(ar->Result(p).M, 0);
        }
        Leave(ar);
    }
}

}  // namespace
}  // namespace qumo_test
