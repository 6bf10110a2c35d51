// The band-passed preview of a recording in physical units shows what the detector will receive: the import
// window's picture with "Filter*" on against the work file as the detection run filtered it.

#include <QCheckBox>
#include <QSpinBox>

#include <cmath>
#include <set>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/text_window.h"
#include "tests/prep/import/dsi_custo_fixtures.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {

namespace fs = std::filesystem;
using prep_import_ui::ImportFrameDialog;

// The synthetic ECG in mV (R waves of 1 mV), three decimals as recorders write it.
std::vector<std::string> MilliVolts(int rate, double seconds) {
    std::vector<std::string> out;
    char num[32];
    for (std::int16_t v : prep_test::SyntheticEcg(rate, seconds)) {
        std::snprintf(num, sizeof num, "%.3f", v / 1000.0);
        out.emplace_back(num);
    }
    return out;
}

struct PreviewCase {
    const char* name;
    int filter;           // entry of the Open dialog
    std::string content;  // the file
    bool textWindow;      // the text import's first window comes first
};

std::vector<PreviewCase> PreviewCases() {
    const std::vector<std::string> mv = MilliVolts(500, 30);
    std::string text;
    for (std::size_t i = 0; i < mv.size(); ++i) text += std::to_string(i * 2) + "\t" + mv[i] + "\r\n";
    std::vector<std::vector<std::string>> rows;
    for (const std::string& v : mv) rows.push_back({"0.25", v});
    return {{"text", kTextFilter, text, true},
            {"DSI-Ponemah ASCII", kDsiAsciiFilter, dsi_custo_fixtures::DsiAscii("500", rows), false}};
}

class FilteredPreviewTest : public import_window_test::ImportWindowTest {};

TEST_F(FilteredPreviewTest, MilliVoltRecordingsAtRescale1000ShowTheEcgTheDetectorReceives) {
    for (const PreviewCase& c : PreviewCases()) {
        SCOPED_TRACE(c.name);
        const fs::path src = import_fixtures::Write(dataDir / "ecg in mV.txt", c.content);
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {c.filter};
        prompts.dialogs.clear();
        prompts.dialogsRun = 0;
        if (c.textWindow)
            prompts.dialogs.push_back([](QDialog& d) {
                auto& first = dynamic_cast<prep_import_ui::TTXTFileDlgForm&>(d);
                first.findChild<common_ui::NumericEdit*>(QStringLiteral("HeaderEdit"))->setValue(0);
                first.SpinButton1UpClick();  // column 2
                first.Continue();
                return first.result();
            });
        std::vector<double> preview;
        prompts.dialogs.push_back([&](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            if (auto* rate = f.findChild<common_ui::NumericEdit*>(QStringLiteral("PBNumEdit2"))) {
                rate->setValue(500);
                f.Reload();
            }
            if (auto* channel = f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))) channel->setValue(2);
            f.findChild<QSpinBox*>(QStringLiteral("SpinButton2"))->setValue(0);
            f.findChild<QCheckBox*>(QStringLiteral("invbox"))->setChecked(false);
            f.findChild<QCheckBox*>(QStringLiteral("filtbox"))->setChecked(true);
            f.findChild<common_ui::NumericEdit*>(QStringLiteral("FnpNumericEdit1"))->setValue(1000);
            const auto data = f.Chart()->graph(0)->data();
            for (auto it = data->begin(); it != data->end(); ++it) preview.push_back(it->value);
            f.show();
            SavePicture(&f, QStringLiteral("filtered_preview_%1.png").arg(c.filter));
            f.Continue();
            return f.result();
        });
        form->Open1Click();
        ASSERT_EQ(prompts.dialogsRun, c.textWindow ? 2 : 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(S().settings.EcgFilterActive);

        // The detection run band-passed the converted samples in the work file: the preview is those samples.
        const std::vector<std::int16_t> filtered = prep::ReadAllWords(S().paths.EcgWorkFilePath);
        ASSERT_EQ(preview.size(), 4000u);
        ASSERT_GE(filtered.size(), preview.size());
        double worst = 0;
        for (std::size_t i = 0; i < preview.size(); ++i) worst = std::max(worst, std::abs(preview[i] - filtered[i]));
        EXPECT_LE(worst, 1.0);
        // Waves of every height, not blocks at 0 and +-1000.
        EXPECT_GT(std::set<double>(preview.begin(), preview.end()).size(), 200u);
    }
}

}  // namespace
