// Start-up of the main window: the program folder and registry, the command-line recording, the intro panel.

#include "main_form_fixture.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace qumo_test {
namespace {

TEST_F(MainFormTest, CommandLinePathWithBlanksIsLoadedAndDrawn) {
    StartWithRecording();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(S().facts.CurrentFileName, recording.string());
    EXPECT_EQ(S().folders.DataDir, dataDir.string());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo - over night.rri"));
    EXPECT_FALSE(form->IntroPanel()->isVisible());
    EXPECT_TRUE(Chart()->isVisible());
    EXPECT_TRUE(form->ReadoutPanel()->isVisible());
    EXPECT_GT(Chart()->rrGraph()->dataCount(), 10000);
    for (const char* name : {"Unzoom1", "SetZoom1", "FileSaveAsItem", "SaveAsBMP1", "CopytoClipboard1", "ShowRR",
                             "ShowHR", "DSett", "NSett", "Yscale1", "Grid1", "ShowTimeSegments1", "TimeSegments1",
                             "ShowMarkers1", "PatientRecord1", "Standard1", "Presentation2", "Custom2"}) {
        EXPECT_TRUE(form->action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(S().markers.EventMarkersPresent);
    EXPECT_EQ(S().markers.EventMarkerCount(), 6);
    EXPECT_EQ(S().patient.PatientRecord[1], "Example, Patient");
    // Starting wrote the restore flag and the program folder was taken from the registry.
    EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "Ainst"), std::optional<std::string>("0"));
    EXPECT_EQ(S().folders.ProgramDir, programDir.string());
}

// The first window (no size saved yet) shows every command of the tool bar, none behind the overflow button.
TEST_F(MainFormTest, FirstWindowShowsTheWholeToolBar) {
    registry.WriteString("Tarvolin/Qumo", "Width", "");
    registry.WriteString("Tarvolin/Qumo", "Height", "");
    StartWithRecording();
    QToolBar* bar = form->findChild<QToolBar*>(QStringLiteral("SpeedBar"));
    ASSERT_NE(bar, nullptr);
    const int screenWidth = form->screen()->availableGeometry().width();
    if (screenWidth < bar->sizeHint().width() + 24)
        GTEST_SKIP() << "the screen (" << screenWidth << " pixels) is narrower than the tool bar";
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton* b : buttons) {
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            EXPECT_FALSE(b->isVisible()) << "the tool bar overflows";
            continue;
        }
        const QAction* holder = bar->findChild<QAction*>(b->objectName() + QStringLiteral("Holder"));
        if (!holder || !holder->isVisible()) continue;  // not a command of this edition
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    }
}

// On a machine without an installer the first start creates the program's key, so recent files and the window
// placement are there at the next start.
TEST_F(MainFormTest, FirstStartCreatesTheRegistryKeySoRecentFilesAndPlacementPersist) {
    registry = common::MemoryRegistry();
    StartWithRecording();
    EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "ProgramDir"), programDir.string() + "/");
    ASSERT_TRUE(form->close());
    EXPECT_EQ(registry.ReadString("Tarvolin/Qumo/YebList", "File0"), recording.string());
    EXPECT_TRUE(registry.ReadString("Tarvolin/Qumo", "Width").has_value());
}

// A recording opened by a path relative to the folder the program was started from is kept in Recent Files by its
// absolute path: started from another folder, the program opens it from there.
TEST_F(MainFormTest, RecentFilesKeepTheAbsolutePathOfWhatWasOpened) {
    struct WorkingFolder {
        fs::path before = fs::current_path();
        ~WorkingFolder() { fs::current_path(before); }
    } restore;
    fs::current_path(dataDir);
    Start({QStringLiteral("over"), QStringLiteral("night.rri")});  // qumo over night.rri
    std::error_code ec;
    EXPECT_TRUE(fs::path(S().facts.CurrentFileName).is_absolute()) << S().facts.CurrentFileName;
    EXPECT_TRUE(fs::equivalent(S().facts.CurrentFileName, recording, ec));
    ASSERT_TRUE(form->close());
    const auto stored = registry.ReadString("Tarvolin/Qumo/YebList", "File0");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(fs::path(*stored).is_absolute()) << *stored;

    form.reset();
    fs::current_path(root);
    Start({});
    QMenu* recent = form->findChild<QMenu*>(QStringLiteral("RecentFiles1"));
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->actions().isEmpty());
    recent->actions().first()->trigger();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(fs::equivalent(S().facts.CurrentFileName, recording, ec)) << S().facts.CurrentFileName;
    EXPECT_EQ(S().beats.BeatCount + 1, 30704);
}

// Ten starts put the window where it was left: the saved placement is restored as it was saved, not moved by the
// window frame at every start.
TEST_F(MainFormTest, TheWindowStaysWhereItWasLeftOverTenStarts) {
    registry.WriteString("Tarvolin/Qumo", "Left", "60");
    registry.WriteString("Tarvolin/Qumo", "Top", "40");
    Start({});
    const QRect first = form->frameGeometry();
    const QSize size = form->size();
    ASSERT_TRUE(form->close());
    const auto left = registry.ReadString("Tarvolin/Qumo", "Left"), top = registry.ReadString("Tarvolin/Qumo", "Top");
    for (int start = 2; start <= 10; ++start) {
        form.reset();
        Start({});
        EXPECT_EQ(form->frameGeometry(), first) << "start " << start;
        EXPECT_EQ(form->size(), size) << "start " << start;
        ASSERT_TRUE(form->close());
        EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "Left"), left) << "start " << start;
        EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "Top"), top) << "start " << start;
    }
    EXPECT_EQ(first.topLeft(), QPoint(60, 40));
}

// The normal place survives any run of starts, maximised or not: a window left maximised opens maximised again,
// its saved place does not creep by the frame at every start, and restored it stands where it was left.
TEST_F(MainFormTest, TheNormalPlaceSurvivesStartsMaximisedAndNot) {
    registry.WriteString("Tarvolin/Qumo", "Left", "60");
    registry.WriteString("Tarvolin/Qumo", "Top", "40");
    auto saved = [&] {
        std::vector<std::string> v;
        for (const char* name : {"State", "Left", "Top", "Width", "Height"})
            v.push_back(registry.ReadString("Tarvolin/Qumo", name).value_or("?"));
        return v;
    };
    auto restart = [&] {
        form.reset();
        Start({});
    };
    Start({});
    const QSize size = form->size();
    form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(form->close());
    const std::vector<std::string> maximised = {"2", "60", "40", std::to_string(size.width()),
                                                std::to_string(size.height())};
    EXPECT_EQ(saved(), maximised);
    for (int start = 2; start <= 6; ++start) {
        restart();
        EXPECT_TRUE(form->isMaximized()) << "start " << start;
        ASSERT_TRUE(form->close());
        EXPECT_EQ(saved(), maximised) << "start " << start;
    }

    // Restored, moved and maximised again; then started maximised and restored.
    restart();
    form->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(60, 40));
    EXPECT_EQ(form->size(), size);
    form->move(100, 70);
    QApplication::processEvents();
    form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(form->close());
    const std::vector<std::string> moved = {"2", "100", "70", std::to_string(size.width()),
                                            std::to_string(size.height())};
    EXPECT_EQ(saved(), moved);
    restart();
    ASSERT_TRUE(form->close());
    EXPECT_EQ(saved(), moved);
    restart();
    form->showNormal();
    QApplication::processEvents();
    ASSERT_TRUE(form->close());
    EXPECT_EQ(saved(), (std::vector<std::string>{"0", "100", "70", moved[3], moved[4]}));
    restart();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(100, 70));
    EXPECT_EQ(form->size(), size);
}

// The very first start, before the program has a registry key, opens the window maximised.
TEST_F(MainFormTest, TheVeryFirstStartOpensMaximised) {
    registry = common::MemoryRegistry();
    Start({});
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(registry.ReadString("Tarvolin/Qumo", "State"), std::optional<std::string>("2"));
    ASSERT_TRUE(form->close());
    // The normal place it was never shown at keeps the title bar on the screen.
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_GE(std::stoi(registry.ReadString("Tarvolin/Qumo", "Left").value_or("-1")), screen.left());
    EXPECT_GE(std::stoi(registry.ReadString("Tarvolin/Qumo", "Top").value_or("-1")), screen.top());
    form.reset();
    Start({});
    EXPECT_TRUE(form->isMaximized());  // closed maximised, opened maximised
}

TEST_F(MainFormTest, WithoutArgumentsTheIntroPanelIsShown) {
    Start({});
    EXPECT_TRUE(form->IntroPanel()->isVisible());
    EXPECT_FALSE(Chart()->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qumo"));
    EXPECT_EQ(Label("LabelPrgName"), QStringLiteral("Qumo"));
    EXPECT_EQ(Label("LabelPrg"), QStringLiteral("Qumo"));
    EXPECT_TRUE(Label("LabelVer").startsWith(QStringLiteral("Ver. ")));
    EXPECT_TRUE(Label("PhysMem").endsWith(QStringLiteral(" kB")));
    EXPECT_TRUE(Label("FreeRes").endsWith(QStringLiteral(" %")));
    EXPECT_FALSE(form->action(QStringLiteral("FileSaveAsItem"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("SetZoom1"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("FileOpenItem"))->isEnabled());
    EXPECT_EQ(S().folders.DataDir, (programDir / "RRIsamples").string());
    SavePicture(form.get(), QStringLiteral("intro_panel.png"));
}

TEST_F(MainFormTest, VersionTextComparesDottedComponentsNumerically) {
    struct Case {
        const char* registry;
        QString shown;
    };
    const Case cases[] = {
        {"1.10", QStringLiteral("Ver. 1.10")},  // newer than the compiled 1.0: the registry's text
        {"0.9.1", QStringLiteral("Ver. 1.0")},  // older: the compiled version
        {"abc", QStringLiteral("Ver. 1.0")},    // not a version: the compiled one, start-up goes on
    };
    for (const Case& c : cases) {
        registry.WriteString("Tarvolin/Qumo", "Product version", c.registry);
        Start({});
        EXPECT_EQ(Label("LabelVer"), c.shown) << c.registry;
        form.reset();
    }
}

}  // namespace
}  // namespace qumo_test
