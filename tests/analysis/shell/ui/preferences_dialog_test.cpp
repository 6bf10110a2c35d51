// The preferences dialog: what OK stores and where, what Cancel leaves, damaged values, system colours, the
// System page's checks, and the dialog on the main window (live preview, Cancel, OK, System command).

#include "main_form_fixture.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/desktop_hooks.h"
#include "analysis/shell/ui/preferences_dialog.h"
#include "analysis/shell/ui/preferences_pages.h"
#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"
#include "tests/analysis/shell/stored_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <variant>

namespace qumo_test {
namespace {

namespace pk = shell::pref;
using shell_ui::TDesktopForm;

// -7 is neither a flag value (0 or 1) nor a combo box index (0 and up), so an index that still
// holds it was not rewritten from such a control.
constexpr std::int32_t kUntouched = -7;  // a value no control writes: shows which indices a page changed

// Fills sets 1 (Standard), 2 (Presentation) and 3 (Custom) with the sentinel and makes one of them
// active. Tests that expect OK to store pass 3, because OK is disabled for the other two.
shell::Settings SentinelSettings(int active) {
    shell::Settings s;
    // Sets are numbered from 1, matching ActivePreferenceSet, so element 0 is left alone.
    for (int set = 1; set <= 3; ++set)
        std::fill(s.PreferenceSets[set].begin(), s.PreferenceSets[set].end(), kUntouched);
    s.ActivePreferenceSet = active;
    return s;
}

// Looks a control up by object name and type. A name that is not found is a non-fatal failure that
// prints the name, and null is still returned, so after renaming a control look for that name in
// the test log.
template <class T>
T* Child(QWidget& w, const QString& name) {
    // findChild searches the whole tree below the widget, so controls nested inside tab pages are
    // found from the dialog itself.
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// Runs the handler on the dialog as the user would see it; returns the dialog's result.
std::function<int(QDialog&)> Handler(std::function<void(TDesktopForm&)> body) {
    // The body is copied into the returned function, but what the body itself captured by
    // reference must stay alive until the dialog has run. In these tests the Execute or click call
    // that runs it is in the same scope.
    return [body](QDialog& d) {
        d.show();
        QApplication::processEvents();
        // The cast is unchecked, so a handler may only be queued for a call that opens a
        // TDesktopForm.
        body(static_cast<TDesktopForm&>(d));
        // The result is whatever the body's clicks left behind. A body that clicks neither button
        // hands back the result the dialog already had, which is why each body ends with OK or
        // Cancel.
        const int result = d.result();
        d.hide();
        return result;
    };
}

// click() does nothing on a disabled button, so calling this on a read-only set is harmless and
// leaves the result as it was.
void ClickOk(TDesktopForm& d) { Child<QPushButton>(d, QStringLiteral("ButtonOK"))->click(); }
void ClickCancel(TDesktopForm& d) { Child<QPushButton>(d, QStringLiteral("ButtonCancel"))->click(); }

// A control of a page, the key the record layout gives it (with its index, from the layout table) and the value
// the user sets.
struct ControlCase {
    // The number given to ExecuteChartPage and FindPage; it is also the suffix of the tab page's
    // object name.
    int page;
    // For a colour this is the base name: the button that opens the colour dialog is this name
    // plus "Button", so "Edit1" is changed through "Edit1Button".
    const char* control;
    // The type held here selects both the user action and the way the stored value is read back: a
    // colour button, a check box, or a combo box for directions and patterns.
    std::variant<pk::ColourKey, pk::FlagKey, pk::DirectionKey, pk::PatternKey> key;
    // Written out separately from the key so that a key whose index moves fails the test instead
    // of silently moving the expected value with it.
    int index;
};

// The number in a control name is no guide to its index: "Edit48" is stored at 47, but "Edit49" at
// 12 and "Edit33" at 67. Take a new row's index from the layout table, not from the name.
const ControlCase kControlCases[] = {
    {1, "Edit1", pk::tacho::Plot, 0},
    {1, "Edit48", pk::tacho::EndColour, 47},
    {1, "CheckDebelina", pk::tacho::WiderPen, 46},
    {1, "ComboBox1", pk::tacho::GradientDirection, 45},
    {2, "SResults1Edit", pk::stats::Results, 22},
    {2, "SGridEdit", pk::stats::SubtitlesBack, 20},
    {3, "Edit116", pk::segstats::Sd, 115},
    {3, "CheckSGWP", pk::segstats::WiderLines, 38},
    {3, "ComboSGGrad", pk::segstats::GradientDirection, 104},
    {5, "Edit49", pk::histogram::Plot2Back, 12},
    {5, "CheckHWG", pk::histogram::WiderGaussLine, 163},
    {5, "ComboPattern", pk::histogram::Pattern, 164},
    {6, "Edit90", pk::fft::Hf, 89},
    {6, "Edit47", pk::fft::Vhf, 15},
    {6, "ComboArea4", pk::fft::VhfPattern, 24},
    {6, "CheckFWS", pk::fft::WiderSmoothLine, 97},
    {8, "Edit45", pk::ar::Vhf, 18},
    {8, "ComboArea0AR", pk::ar::UlfPattern, 41},
    {8, "ComboARGrad", pk::ar::GradientDirection, 215},
    {9, "Edit33", pk::scatter::Ellipse, 67},
    {9, "CheckBox7", pk::scatter::WiderEllipseLine, 68},
    {9, "CombosGrad1", pk::scatter::GradientDirection, 58},
    {10, "Edit27", pk::editor::DataPointArea, 234},
    {10, "CheckDEWS", pk::editor::WiderPointSize, 232},
};

// Adds nothing to the fixture and only names the suite. The tests queue handlers, colours, folders
// and answers in the inherited prompts before the step that uses them.
class PreferencesDialogTest : public MainFormTest {};

// Runs one full dialog per row, changes a single control, and then checks three things: the value
// at the key's index, the indices the page does not own, and the two other sets.
TEST_F(PreferencesDialogTest, OkStoresThePageControlsAtTheirIndicesAndNothingElse) {
    for (const ControlCase& c : kControlCases) {
        SCOPED_TRACE(c.control);
        shell::Settings settings = SentinelSettings(3);
        const shell::Settings before = settings;
        // A new dialog for each row keeps control states of the previous row from leaking into
        // this one.
        TDesktopForm dialog;
        // Queued only when a colour dialog will open, otherwise the entry would be left for a
        // later row. The blue part depends on the index and stays within 30 to 229: index 234
        // gives 30 + 34 = 64.
        if (std::holds_alternative<pk::ColourKey>(c.key)) prompts.colours.push_back(QColor(10, 20, 30 + c.index % 200));
        // The handler is only queued here. It runs inside ExecuteChartPage below, while the dialog
        // is open.
        prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
            const QString name = QString::fromLatin1(c.control);
            if (std::holds_alternative<pk::ColourKey>(c.key))
                Child<QPushButton>(d, name + "Button")->click();
            else if (std::holds_alternative<pk::FlagKey>(c.key))
                Child<QCheckBox>(d, name)->setChecked(true);
            else
                Child<QComboBox>(d, name)->setCurrentIndex(5);
            ClickOk(d);
        }));
        ASSERT_TRUE(dialog.ExecuteChartPage(c.page, settings));
        EXPECT_EQ(settings.ActivePreferenceSet, 3);

        const shell::PreferenceSet& custom = settings.PreferenceSets[3];
        // Compares the key with the table before the key is used for reading. Without this, a
        // wrong index shared by the dialog and the key would go unnoticed.
        std::visit([&](auto key) { EXPECT_EQ(key.index, c.index); }, c.key);
        if (auto* k = std::get_if<pk::ColourKey>(&c.key)) {
            EXPECT_EQ(pk::Get(custom, *k), pk::Colour::Rgb(10, 20, 30 + c.index % 200));
        } else if (auto* f = std::get_if<pk::FlagKey>(&c.key)) {
            EXPECT_TRUE(pk::Get(custom, *f));
        } else if (auto* d = std::get_if<pk::DirectionKey>(&c.key)) {
            EXPECT_EQ(pk::Get(custom, *d), 5);
        } else {
            EXPECT_EQ(pk::Get(custom, std::get<pk::PatternKey>(c.key)), 5);
        }

        // Only the indices of this page were written; the other sets are untouched.
        const shell_ui::desktop::PageLayout& layout = *shell_ui::desktop::FindPage(c.page);
        // Collects what the page may write. OK stores all controls of the page, not just the
        // changed one, so these indices can lose the sentinel without being an error.
        std::vector<int> pageIndices;
        for (const auto& col : layout.colours) pageIndices.push_back(col.key.index);
        // A band owns two indices, one for its colour and one for its fill pattern.
        for (const auto& b : layout.bands) pageIndices.insert(pageIndices.end(), {b.colour.key.index, b.pattern.index});
        for (const auto& f : layout.flags) pageIndices.push_back(f.key.index);
        // A page without such a combo box has a null name. Adding its index anyway would excuse an
        // index from the check below that the page has no right to write.
        if (layout.directionName) pageIndices.push_back(layout.direction.index);
        if (layout.patternName) pageIndices.push_back(layout.pattern.index);
        for (int i = 0; i < shell::kPreferenceSize; ++i) {
            if (std::find(pageIndices.begin(), pageIndices.end(), i) != pageIndices.end()) continue;
            EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(i)), kUntouched) << "index " << i;
        }
        EXPECT_EQ(settings.PreferenceSets[1], before.PreferenceSets[1]);
        EXPECT_EQ(settings.PreferenceSets[2], before.PreferenceSets[2]);
    }
}

// One dialog serves all rows, so each page must also hide the tab and replace the caption left by
// the page before it.
TEST_F(PreferencesDialogTest, EveryPageIsShownAloneWithTheCaptionOfTheActiveSet) {
    TDesktopForm dialog;
    // The search without a name finds the dialog's tab widget. The pointer is fetched once and
    // stays valid because the dialog outlives the loop.
    auto* tabs = dialog.findChild<QTabWidget*>();
    const struct {
        int page, active;
        const char* tab;
        const char* caption;
        bool okEnabled;
    } rows[] = {{1, 3, "Tachogram", "Custom Settings", true},
                {6, 1, "FFT", "Standard Settings", false},
                {9, 2, "Scatterogram", "Presentation Settings", false},
                {10, 3, "Data Editor", "Custom Settings", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        shell::Settings settings = SentinelSettings(r.active);
        const shell::Settings before = settings;
        prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromLatin1(r.caption));
            // Counting the visible tabs catches a tab left over from an earlier row, which a look
            // at the current tab alone would miss.
            int visibleTabs = 0;
            for (int i = 0; i < tabs->count(); ++i) visibleTabs += tabs->isTabVisible(i) ? 1 : 0;
            EXPECT_EQ(visibleTabs, 1);
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromLatin1(r.tab));
            EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet%1").arg(r.page));
            EXPECT_EQ(Child<QPushButton>(d, QStringLiteral("ButtonOK"))->isEnabled(), r.okEnabled);
            ClickOk(d);  // does nothing while disabled: Standard and Presentation are read only
            // A disabled OK sets no result, so Cancel is needed to end with a rejected one. The
            // first row was accepted on this same dialog, and its result must not be taken for
            // this row's.
            if (!r.okEnabled) ClickCancel(d);
        }));
        EXPECT_EQ(dialog.ExecuteChartPage(r.page, settings), r.okEnabled);
        if (!r.okEnabled) {
            EXPECT_EQ(settings.ActivePreferenceSet, r.active);
            EXPECT_EQ(settings.PreferenceSets[1], before.PreferenceSets[1]);
            EXPECT_EQ(settings.PreferenceSets[2], before.PreferenceSets[2]);
            EXPECT_EQ(settings.PreferenceSets[3], before.PreferenceSets[3]);
        }
    }
}

TEST_F(PreferencesDialogTest, CancelLeavesEverySetAndCallsTheReapplyCallback) {
    TDesktopForm dialog;
    shell::Settings settings = SentinelSettings(3);
    const shell::Settings before = settings;
    // Counts the calls of the two callbacks: one receives a preference set to preview, the other
    // tells the caller to apply its stored set again.
    int reapplied = 0, previews = 0;
    prompts.colours.push_back(QColor(1, 2, 3));
    // Changes one control of each kind, a colour, a flag and a direction, so that a kind which
    // writes to the settings before OK would be caught.
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        Child<QPushButton>(d, QStringLiteral("Edit1Button"))->click();
        Child<QCheckBox>(d, QStringLiteral("CheckDebelina"))->setChecked(true);
        Child<QComboBox>(d, QStringLiteral("ComboBox1"))->setCurrentIndex(4);
        ClickCancel(d);
    }));
    EXPECT_FALSE(dialog.ExecuteChartPage(
        1, settings, [&](const shell::PreferenceSet&) { ++previews; }, [&] { ++reapplied; }));
    // Only the existence of previews is required, not their number, whereas the reapply callback
    // must run exactly once.
    EXPECT_GT(previews, 0);
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(settings.ActivePreferenceSet, 3);
    for (int set = 1; set <= 3; ++set) EXPECT_EQ(settings.PreferenceSets[set], before.PreferenceSets[set]);
    // The direction chosen is still recorded for the caller, as the other windows expect.
    EXPECT_EQ(dialog.RecordedDirection(1), 4);
}

TEST_F(PreferencesDialogTest, DamagedValuesAreClampedAndFlagsOtherThanOneReadOff) {
    TDesktopForm dialog;
    shell::Settings settings = SentinelSettings(3);
    // A reference into settings, so the checks after the call see what OK wrote.
    shell::PreferenceSet& custom = settings.PreferenceSets[3];
    // Only 1 means on. The 2 stored here must show as unchecked and be written back as 0.
    qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::NoBack.index)) = 2;
    qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::GradientVisible.index)) = 1;
    // Both combo values lie outside the list, one on each side: 99 is pulled down to the last
    // entry, 6, and -5 up to the first, 0.
    qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::GradientDirection.index)) = 99;
    qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::Pattern.index)) = -5;
    qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::RectGradient.index)) = 1;
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        EXPECT_FALSE(Child<QCheckBox>(d, QStringLiteral("CheckHNB"))->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(d, QStringLiteral("CheckHGV"))->isChecked());
        EXPECT_EQ(Child<QComboBox>(d, QStringLiteral("ComboHGrad"))->currentIndex(), 6);
        EXPECT_EQ(Child<QComboBox>(d, QStringLiteral("ComboPattern"))->currentIndex(), 0);
        // "Pattern:" is off while "Rect. Gradient" is checked.
        EXPECT_FALSE(Child<QComboBox>(d, QStringLiteral("ComboPattern"))->isEnabled());
        // Unchecking must enable the pattern box at once, while the dialog is still open; it is
        // also why RectGradient ends as 0.
        Child<QCheckBox>(d, QStringLiteral("CheckRG"))->setChecked(false);
        EXPECT_TRUE(Child<QComboBox>(d, QStringLiteral("ComboPattern"))->isEnabled());
        ClickOk(d);
    }));
    ASSERT_TRUE(dialog.ExecuteChartPage(5, settings));
    // OK stores what the controls show rather than the damaged numbers, so opening the page and
    // confirming it repairs the set.
    EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::NoBack.index)), 0);
    EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::GradientVisible.index)), 1);
    EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::GradientDirection.index)), 6);
    EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::Pattern.index)), 0);
    EXPECT_EQ(qumo_test::Stored(custom, static_cast<std::size_t>(pk::histogram::RectGradient.index)), 0);
}

// Records the colour each colour dialog was opened with.
class ColourRecorder : public common_ui::ScriptedPrompter {
public:
    std::vector<QColor> initial;
    // Notes the starting colour, then lets the base class answer from its queue, so recording does
    // not change the scripted choices.
    QColor ChooseColour(QWidget* parent, const QColor& start) override {
        initial.push_back(start);
        return ScriptedPrompter::ChooseColour(parent, start);
    }
};

TEST_F(PreferencesDialogTest, SystemColoursAreResolvedBeforeTheColourDialogAndKeptWhenNotChanged) {
    ColourRecorder recorder;
    // From here to the end of the test the recorder answers the dialogs instead of the fixture's
    // prompts, so colours and handlers must be queued on the recorder.
    common_ui::ScopedPrompter use(recorder);
    TDesktopForm dialog;
    shell::Settings settings = SentinelSettings(3);
    // The value has its top bit set and becomes negative as a 32-bit integer. It names a palette
    // entry and is not an RGB colour, so it must be resolved before a colour dialog can show it.
    const std::int32_t windowColour = static_cast<std::int32_t>(0x80000005u);  // the system "window" colour
    // Two fields start with the same value so that one can show a cancelled choice and the other a
    // changed one.
    qumo_test::Stored(settings.PreferenceSets[3], static_cast<std::size_t>(pk::fft::Panel.index)) = windowColour;
    qumo_test::Stored(settings.PreferenceSets[3], static_cast<std::size_t>(pk::fft::Grid.index)) = windowColour;
    // Answers are used in click order: the invalid colour goes to Edit79 (Panel), the green to
    // Edit81 (Grid).
    recorder.colours = {QColor(), QColor(0, 128, 0)};  // the first dialog is cancelled
    recorder.dialogs.push_back(Handler([&](TDesktopForm& d) {
        Child<QPushButton>(d, QStringLiteral("Edit79Button"))->click();
        Child<QPushButton>(d, QStringLiteral("Edit81Button"))->click();
        ClickOk(d);
    }));
    ASSERT_TRUE(dialog.ExecuteChartPage(6, settings));
    ASSERT_EQ(recorder.initial.size(), 2u);
    const QColor resolved = common_ui::ColourFromStored(windowColour, dialog.palette());
    EXPECT_EQ(recorder.initial[0], resolved);
    // Two invalid colours compare equal, so the comparison above would pass even if neither side
    // had been resolved.
    EXPECT_TRUE(recorder.initial[0].isValid());
    // The cancelled field must keep the raw system value. Storing the resolved RGB would freeze
    // the colour and cut it off from the palette.
    EXPECT_EQ(pk::Get(settings.PreferenceSets[3], pk::fft::Panel).raw, windowColour);
    EXPECT_EQ(pk::Get(settings.PreferenceSets[3], pk::fft::Grid), pk::Colour::Rgb(0, 128, 0));
}

TEST_F(PreferencesDialogTest, SystemPageStoresItsValuesOnOk) {
    TDesktopForm dialog;
    shell::AnalysisSession session;
    // The starting values differ from what the handler enters, so each check at the end proves a
    // change.
    session.folders.ResultsDir = root.string();
    session.system.TextFileExtension = "txt";
    session.system.SaveSettingsPolicy = 0;
    session.system.ReportFormat = 0;
    session.system.TextScale = 1;
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("System Settings"));
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("TXTextEdit"))->text(), QStringLiteral("txt"));
        // The last digit of a radio button's name is the value it stores: RadioGroup30 stands for
        // SaveSettingsPolicy 0, RadioGroup32 for 2, and RadioGroup11 for ReportFormat 1.
        EXPECT_TRUE(Child<QRadioButton>(d, QStringLiteral("RadioGroup30"))->isChecked());
        // "Modify" puts the folder chosen in the folder dialog into the edit.
        prompts.folders.push_back(QString::fromStdString(dataDir.string()));
        Child<QPushButton>(d, QStringLiteral("ResultsDirButton"))->click();
        Child<QLineEdit>(d, QStringLiteral("TXTextEdit"))->setText(QStringLiteral("dat"));
        Child<QLineEdit>(d, QStringLiteral("TXTsrEdit"))->setText(QStringLiteral("2.5"));
        Child<QRadioButton>(d, QStringLiteral("RadioGroup32"))->setChecked(true);  // "Ask me!"
        Child<QRadioButton>(d, QStringLiteral("RadioGroup11"))->setChecked(true);  // "Letter"
        ClickOk(d);
    }));
    ASSERT_TRUE(dialog.ExecuteSystemPage(session));
    // With an existing folder and valid entries, OK must ask and report nothing.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(session.folders.ResultsDir, dataDir.string());
    EXPECT_EQ(session.system.TextFileExtension, "dat");
    EXPECT_EQ(session.system.SaveSettingsPolicy, 2);
    EXPECT_EQ(session.system.ReportFormat, 1);
    EXPECT_DOUBLE_EQ(session.system.TextScale, 2.5);
}

TEST_F(PreferencesDialogTest, SystemPageRefusesBadEntriesAndKeepsTheDialogOpen) {
    // Each row spoils one entry and leaves the other valid, so the single message can be tied to
    // it. "rri" is refused in upper case as well.
    const struct {
        const char* extension;
        const char* scale;
        const char* message;  // start of the message shown
    } rows[] = {
        {"rri", "1", "Invalid TEXT FILE EXTENSION entry!"},
        {"RRI", "1", "Invalid TEXT FILE EXTENSION entry!"},
        {"", "1", "Invalid TEXT FILE EXTENSION entry!"},
        {"a.b", "1", "Invalid TEXT FILE EXTENSION entry!"},
        {"d t", "1", "Invalid TEXT FILE EXTENSION entry!"},
        {"txt", "0.001", "Invalid SCALE entry!\n(SCALE must be in the range of 0 to 10000)"},
        {"txt", "10001", "Invalid SCALE entry!\n(SCALE must be in the range of 0 to 10000)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.extension) + " " + r.scale);
        TDesktopForm dialog;
        shell::AnalysisSession session;
        session.folders.ResultsDir = root.string();
        const shell::SystemSettings before = session.system;
        // The prompter is shared by all rows, so its messages are cleared for the count of one
        // below to hold.
        prompts.messages.clear();
        prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
            Child<QLineEdit>(d, QStringLiteral("TXTextEdit"))->setText(QString::fromLatin1(r.extension));
            Child<QLineEdit>(d, QStringLiteral("TXTsrEdit"))->setText(QString::fromLatin1(r.scale));
            ClickOk(d);
            // Refusing means the dialog stays visible and the user can correct the entry; Cancel
            // then ends it.
            EXPECT_TRUE(d.isVisible());
            ClickCancel(d);
        }));
        EXPECT_FALSE(dialog.ExecuteSystemPage(session));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromLatin1(r.message)))
            << prompts.messages[0].text.toStdString();
        EXPECT_EQ(session.system.TextFileExtension, before.TextFileExtension);
        EXPECT_EQ(session.system.TextScale, before.TextScale);
    }
}

TEST_F(PreferencesDialogTest, AMissingResultsFolderIsKeptAndCreatedOnlyWhenTheUserAgrees) {
    // Two levels are missing, so saying Yes has to create the parent folder too.
    const fs::path missing = root / "new results" / "deep";
    // No must come first. It leaves the folder absent, so the question appears again for Yes; in
    // reverse order the folder would already exist and nothing would be asked.
    for (common_ui::Button answer : {common_ui::No, common_ui::Yes}) {
        TDesktopForm dialog;
        shell::AnalysisSession session;
        session.folders.ResultsDir = root.string();
        prompts.messages.clear();
        prompts.answers.push_back(answer);
        bool stayedOpen = false;
        prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
            Child<QLineEdit>(d, QStringLiteral("ResultsDirEdit"))->setText(QString::fromStdString(missing.string()));
            ClickOk(d);
            // Recorded inside the handler and checked after it. The Cancel that follows only keeps
            // a failing run from leaving the dialog without an answer.
            stayedOpen = d.result() != QDialog::Accepted;
            if (stayedOpen) ClickCancel(d);
        }));
        const bool accepted = dialog.ExecuteSystemPage(session);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, common_ui::Icon::Question);
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("does not exist")));
        // No keeps the path as typed without creating it; Yes creates it. Either way the dialog closes.
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(accepted);
        // True only in the second round: after No the folder must still be absent, after Yes it
        // must exist.
        EXPECT_EQ(fs::is_directory(missing), answer == common_ui::Yes);
        EXPECT_EQ(session.folders.ResultsDir, missing.string());
    }
}

TEST_F(PreferencesDialogTest, ArResolutionOutOfRangeIsRefused) {
    TDesktopForm dialog;
    shell::Settings settings = SentinelSettings(3);
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        d.resEdit()->setText(QStringLiteral("2"));
        // The first OK is refused, and the same open dialog then takes a valid entry, so both
        // attempts fit in one handler.
        ClickOk(d);
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.resEdit()->setText(QStringLiteral("0.0020"));
        ClickOk(d);
    }));
    ASSERT_TRUE(dialog.ExecuteChartPage(8, settings));
    // Exactly one message shows that 2 was refused and 0.0020 was accepted without complaint.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Invalid AR RESOLUTION entry!\n(AR RESOLUTION must be in the range of 0.0001 to 1)"));
    EXPECT_DOUBLE_EQ(dialog.resEdit()->value(), 0.002);
}

// ---- on the main window

TEST_F(PreferencesDialogTest, MainWindowPreferencesPreviewLiveCancelRestoresAndOkStores) {
    StartWithRecording();
    // Must come before Preferences1Click, so that the main window's command opens the real dialog
    // that the handlers expect.
    shell_ui::InstallDesktopHooks(parts.hooks);
    // Only the Custom set can be edited; with another set active, OK would be disabled and the
    // second half could not store anything.
    form->SetPreferenceSet(3);
    // A copy, not a reference, because it has to keep the values from before the dialog for the
    // comparison after Cancel.
    const shell::PreferenceSet stored = S().settings.PreferenceSets[3];
    const QColor storedPlot = Chart()->rrGraph()->pen().color();
    const QColor red(200, 0, 0);

    // Cancel: the colour is shown on the chart while the dialog is open, then the stored set comes back.
    prompts.colours.push_back(red);
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        Child<QPushButton>(d, QStringLiteral("Edit1Button"))->click();
        Child<QCheckBox>(d, QStringLiteral("CheckDebelina"))->setChecked(true);
        // Checked before Cancel, while the dialog is open: this is the live preview. The width of
        // 2 comes from the wider pen check box.
        EXPECT_EQ(Chart()->rrGraph()->pen().color(), red);
        EXPECT_EQ(Chart()->rrGraph()->pen().width(), 2);
        ClickCancel(d);
    }));
    form->Preferences1Click();
    EXPECT_EQ(S().settings.PreferenceSets[3], stored);
    EXPECT_EQ(Chart()->rrGraph()->pen().color(), storedPlot);

    // OK: the Custom set holds the new colour and the chart draws with it.
    prompts.colours.push_back(red);
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        Child<QPushButton>(d, QStringLiteral("Edit1Button"))->click();
        Child<QComboBox>(d, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
        ClickOk(d);
    }));
    form->Preferences1Click();
    EXPECT_EQ(pk::Get(S().settings.PreferenceSets[3], pk::tacho::Plot), pk::Colour::Rgb(200, 0, 0));
    EXPECT_EQ(pk::Get(S().settings.PreferenceSets[3], pk::tacho::GradientDirection), 2);
    EXPECT_EQ(Chart()->rrGraph()->pen().color(), red);
    // The checks inside a handler count only if it ran. Two dialogs run means neither command
    // returned without opening one.
    EXPECT_EQ(prompts.dialogsRun, 2);
}

TEST_F(PreferencesDialogTest, MainWindowSystemCommandRenamesTheTextFormatItem) {
    Start({});
    shell_ui::InstallDesktopHooks(parts.hooks);
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        // An existing folder keeps the question about a missing results folder from appearing, so
        // the message list can be expected empty.
        Child<QLineEdit>(d, QStringLiteral("ResultsDirEdit"))->setText(QString::fromStdString(dataDir.string()));
        Child<QLineEdit>(d, QStringLiteral("TXTextEdit"))->setText(QStringLiteral("dat"));
        ClickOk(d);
    }));
    form->System1Click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(S().system.TextFileExtension, "dat");
    // The menu text is rebuilt from the stored extension, so it must change as soon as the command
    // returns, without a restart.
    EXPECT_EQ(form->action(QStringLiteral("w12"))->text(), QStringLiteral("Text Files (*.dat)"));
}

// Pictures of the dialog for a person to look at (build folder, pictures/).
TEST_F(PreferencesDialogTest, PicturesOfTheDialog) {
    TDesktopForm dialog;
    shell::Settings settings;
    for (int set = 1; set <= 3; ++set) {
        for (int i = 0; i < shell::kPreferenceSize; ++i) {
            // Derives a repeatable colour from each index, so neighbouring fields look different
            // in the pictures. Index 10 gives 530 % 256 = 18, 970 % 256 = 202 and 310 % 256 = 54.
            qumo_test::Stored(settings.PreferenceSets[set], static_cast<std::size_t>(i)) =
                pk::Colour::Rgb((i * 53) % 256, (i * 97) % 256, (i * 31) % 256).raw;
        }
    }
    settings.ActivePreferenceSet = 3;
    const struct {
        int page;
        const char* file;
    } shots[] = {{1, "preferences_tachogram.png"},    {6, "preferences_fft.png"},
                 {9, "preferences_scatterogram.png"}, {3, "preferences_segmented.png"},
                 {5, "preferences_histogram.png"},    {8, "preferences_ar.png"}};
    for (const auto& s : shots) {
        prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
            for (const auto& f : shell_ui::desktop::FindPage(s.page)->flags) {
                // Flag indices also hold colour numbers here, so the boxes are set by hand to show
                // both states: index 46 is checked, 97 is not.
                Child<QCheckBox>(d, QString::fromLatin1(f.name))->setChecked(f.key.index % 2 == 0);
            }
            SavePicture(&d, QString::fromLatin1(s.file));
            // A dialog narrower than its size hint would cut off controls in the picture.
            EXPECT_GE(d.width(), d.sizeHint().width());
            // The picture shows the stored colour in the page's first colour field.
            const auto& first = shell_ui::desktop::FindPage(s.page)->colours.front();
            auto* field = Child<QLineEdit>(d, QString::fromLatin1(first.field));
            const QImage shot = d.grab().toImage();
            // The field's centre is relative to the field, so it is mapped to the dialog, whose
            // picture is being sampled. Logical and picture coordinates agree at a device pixel
            // ratio of 1.
            const QPoint centre = field->mapTo(&d, field->rect().center());
            EXPECT_EQ(shot.pixelColor(centre),
                      common_ui::ColourFromStored(pk::Get(settings.PreferenceSets[3], first.key).raw, d.palette()))
                << s.file;
            // Cancel leaves the settings as filled above, so each picture starts from the same
            // colours.
            ClickCancel(d);
        }));
        dialog.ExecuteChartPage(s.page, settings);
    }
    shell::AnalysisSession session;
    session.folders.ResultsDir = root.string();
    prompts.dialogs.push_back(Handler([&](TDesktopForm& d) {
        SavePicture(&d, QStringLiteral("preferences_system.png"));
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("ResultsDirEdit"))->text().toStdString(), root.string());
        ClickCancel(d);
    }));
    dialog.ExecuteSystemPage(session);
}

}  // namespace
}  // namespace qumo_test
