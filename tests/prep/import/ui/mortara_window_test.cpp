/*
 * Drives one import from the Open command to the detected beats, on an annotated ECG file that the
 * test writes itself. The prompts are scripted beforehand with a file, a filter position and a
 * handler that plays the user inside the dialog, so a single Open1Click call carries the whole
 * run. The handler copies what it sees into locals, which are checked after the call together with
 * the work file, the settings and the RR series.
 */
#include "prep/import/ui/mortara_window.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSpinBox>

#include "prep/import/ui/import_dispatcher.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/import/ui/open_filters.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;
using prep_import_ui::ImportFrameDialog;
using prep_import_ui::InfoRow;

// An HL7 annotated ECG of 30 s at 500 Hz: lead I flat, lead II the synthetic ECG, ten values a line (a layout the
// recognition test accepts).
std::string HolterDocument() {
    const auto ecg = prep_test::SyntheticEcg(500, 30);
    std::string s = "<?xml version=\"1.0\"?>\n<AnnotatedECG xmlns=\"urn:hl7-org:v3\">\n<sequenceSet>\n";
    // The increment of 0.002 s means 1 / 0.002 = 500 Hz, so it has to agree with the rate given to
    // SyntheticEcg above.
    s += "<sequence><code code=\"TIME_ABSOLUTE\"/><value>\n<increment value=\"0.002\" "
         "unit=\"s\"/>\n</value></sequence>\n";
    for (const char* lead : {"I", "II"}) {
        s += std::string("<sequence><code code=\"MDC_ECG_LEAD_") + lead +
             "\"/><value><origin value=\"0\" unit=\"uV\"/><scale value=\"5\" unit=\"uV\"/>\n<digits>\n";
        for (std::size_t i = 0; i < ecg.size(); ++i) {
            // For "I" lead[1] is the terminating zero, which gives the flat lead; for "II" it is a
            // letter, which gives the ECG values.
            s += std::to_string(lead[1] ? ecg[i] : 0);
            s += (i + 1) % 10 == 0 ? "\n" : " ";
        }
        s += "</digits></value></sequence>\n";
    }
    return s + "</sequenceSet>\n</AnnotatedECG>\n";
}

// Records the text of the wait panel when it is shown.
class PanelWatcher : public QObject {
public:
    QString shown;
    // Installed on the application, the filter sees the events of other objects too and picks the
    // panel by its name. The text has to be caught at this moment, because the panel no longer
    // exists when Open1Click returns. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("WaitPanel"))
            shown = static_cast<QLabel*>(o)->text();
        return false;
    }
};

class MortaraWindowTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        Start();
    }
};

TEST_F(MortaraWindowTest, ShowsTheRecordingsFactsAndConvertsTheChosenLead) {
    const fs::path src = import_fixtures::Write(dataDir / "holter.xml", HolterDocument());
    prompts.openFiles = {QString::fromStdString(src.string())};
    prompts.openFilterIndexes = {kMortaraFilter};
    QString caption, formCaption;
    std::vector<InfoRow> lead1, lead2;
    prompts.dialogs = {[&](QDialog& d) {
        auto& f = dynamic_cast<ImportFrameDialog&>(d);
        f.show();
        caption = f.windowTitle();
        formCaption = f.findChild<QLabel*>(QStringLiteral("FormCaption"))->text();
        lead1 = f.Particulars();
        // Particulars is read before and after this change, so the two lists show that the channel
        // row follows the field.
        f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(2);
        lead2 = f.Particulars();
        SavePicture(&f, QStringLiteral("import_mortara_dialog.png"));
        f.Continue();
        return f.result();
    }};
    PanelWatcher watcher;
    qApp->installEventFilter(&watcher);
    form->Open1Click();
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.shown, QStringLiteral("Wait, processing data ..."));
    EXPECT_EQ(caption, QStringLiteral("Mortara\u00ae Format - holter.xml"));
    EXPECT_EQ(formCaption, QStringLiteral("Mortara\u00ae Format"));
    const auto text = [](const std::vector<InfoRow>& rows) {
        QStringList out;
        for (const InfoRow& r : rows) out << r.label + QLatin1Char(' ') + r.value;
        return out.join(QLatin1Char('|'));
    };
    EXPECT_EQ(text(lead1), QStringLiteral("Sampling rate: 500 Hz|Num. of chan.: 2|Channel ID: I"));
    EXPECT_EQ(text(lead2), QStringLiteral("Sampling rate: 500 Hz|Num. of chan.: 2|Channel ID: II"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("WaitPanel")), nullptr);  // gone once the file is read
    const auto info = prep::InspectEcgWorkFile(S().paths.EcgWorkFilePath);
    EXPECT_EQ(info.trailer_rate, 500);
    EXPECT_EQ(info.SampleCount(), 500 * 30);
    EXPECT_EQ(Ini().ReadInt("Mortara Format", "ECG channel", 0), 2);
    EXPECT_EQ(S().rec.FormatCode, 22);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);
}

}  // namespace
