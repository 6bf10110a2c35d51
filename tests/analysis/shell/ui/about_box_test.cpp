// The About box, and the About and Chart Editor commands of the main window once the hooks are installed.

#include "main_form_fixture.h"

#include "analysis/shell/ui/about_box.h"
#include "analysis/shell/ui/desktop_hooks.h"
#include "common/ui/chart_editor_dialog.h"

#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace qumo_test {
namespace {

// Checks the About box on its own and the two main window commands that open dialogs. The first
// tests build the box from an identity and memory figures and read its labels or close it. The
// others start the main window, install the desktop hooks into the fixture's parts, queue a
// callback in the prompter and then call the command's click handler. The callback plays the user:
// it receives the open dialog, reads or operates it, and returns the dialog result.
class AboutBoxTest : public MainFormTest {};

// Looks a label up by object name. A label that does not exist gives "<missing>", so the
// comparison fails with readable text instead of dereferencing null, and differs from a label that
// is merely empty.
QString LabelText(QWidget& w, const char* name) {
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

TEST_F(AboutBoxTest, ShowsNameVersionAndMemoryFigures) {
    shell::Identity id;
    id.ProgramName = "Qumo";
    id.ProgramTitle = "Qumo";
    id.VersionText = "Ver. 2.1.0";
    shell_ui::TAboutBox box(id, shell_ui::MemoryFigures{512ull * 1024 * 1024, 57});
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Qumo"));
    EXPECT_EQ(LabelText(box, "LabelPrgName"), QStringLiteral("Qumo"));
    EXPECT_EQ(LabelText(box, "LabelPrg"), QStringLiteral("Qumo"));
    EXPECT_EQ(LabelText(box, "LabelVer"), QStringLiteral("Ver. 2.1.0"));
    EXPECT_EQ(LabelText(box, "Label3"), QStringLiteral("Physical memory available: "));
    EXPECT_EQ(LabelText(box, "Label20"), QStringLiteral("Memory in Use:"));
    // 512 MB = 524,288 kB, with the locale's thousands separator.
    const QString separator = QLocale::system().groupSeparator();
    // Built with the system locale's own separator, so the expected text follows the regional
    // settings of the machine running the test.
    EXPECT_EQ(LabelText(box, "PhysMem"), QStringLiteral("524") + separator + QStringLiteral("288 kB"));
    EXPECT_EQ(LabelText(box, "FreeRes"), QStringLiteral("57 %"));
    ASSERT_NE(box.findChild<QLabel*>(QStringLiteral("Image1")), nullptr);
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Image1"))->size(), QSize(159, 47));
    box.show();
    SavePicture(&box, QStringLiteral("about_box.png"));
}

TEST_F(AboutBoxTest, OkAndEscCloseTheBox) {
    shell::Identity id;
    // Each pass builds its own box, so the result of the OK pass cannot carry over into the Esc
    // pass.
    for (bool esc : {false, true}) {
        shell_ui::TAboutBox box(id, shell_ui::MemoryFigures{});
        box.show();
        QApplication::processEvents();
        if (esc)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        // Needed beside the result check: Rejected is 0, which is also the result of a dialog
        // nobody has closed.
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), esc ? QDialog::Rejected : QDialog::Accepted);
    }
}

TEST_F(AboutBoxTest, MainWindowAboutShowsTheProgramsVersionAndChangesNothing) {
    Start({});
    shell_ui::InstallDesktopHooks(parts.hooks);
    const std::string caption = form->windowTitle().toStdString();
    QString shownVersion;
    QWidget* shownParent = nullptr;
    // Copies out what the checks need while the dialog is open; they run after the command has
    // returned.
    prompts.dialogs.push_back([&](QDialog& d) {
        shownVersion = LabelText(d, "LabelVer");
        shownParent = d.parentWidget();
        return int(QDialog::Accepted);
    });
    form->About2Click();
    EXPECT_EQ(prompts.dialogsRun, 1);
    EXPECT_EQ(shownVersion, QString::fromStdString(S().identity.VersionText));
    EXPECT_TRUE(shownVersion.startsWith(QStringLiteral("Ver. ")));
    EXPECT_EQ(shownParent, form.get());
    EXPECT_EQ(form->windowTitle().toStdString(), caption);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(AboutBoxTest, MainWindowChartEditorChangesTheTachogram) {
    StartWithRecording();
    shell_ui::InstallDesktopHooks(parts.hooks);
    prompts.dialogs.push_back([&](QDialog& d) {
        // The cast to a reference throws std::bad_cast if the command opens any other kind of
        // dialog.
        auto& editor = dynamic_cast<common_ui::ChartEditorDialog&>(d);
        // The RR line is the first series; make it 3 pixels wide.
        EXPECT_EQ(editor.Series().front().series, Chart()->rrGraph());
        d.findChild<QSpinBox*>(QStringLiteral("SeriesWidth"))->setValue(3);
        d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        // Passes on the result the OK click left in the dialog, rather than a fixed Accepted.
        return d.result();
    });
    form->ChartEditor2Click();
    EXPECT_EQ(Chart()->rrGraph()->pen().width(), 3);
}

}  // namespace
}  // namespace qumo_test
