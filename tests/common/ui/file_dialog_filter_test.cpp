// The program's Open dialog: the filter it was asked to preselect is the one shown, and the one read back, also
// when the filter's text has a run of blanks in it (the dialog keeps its filters simplified).

#include "common/ui/prompt.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace {

const ::testing::Environment* const kFilterEnv = test_support::AddQtEnvironment("file_dialog_filter_test");

TEST(OpenFileDialog, PreselectsAndReadsBackAFilterWithARunOfBlanks) {
    test_support::TempDir dir;
    const auto file = dir.path() / "night.s00";
    std::ofstream(file) << "x";
    const QStringList filters = {QStringLiteral("First format (*.ACQ)"), QStringLiteral("Binary (*.BFD)"),
                                 QStringLiteral("Poly5 format (*.S00  *.POLY5)")};
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->selectedNameFilter();
        dialog->selectFile(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    int index = 3;
    common_ui::DefaultPrompter prompter;
    const QString chosen = prompter.OpenFileName(nullptr, QStringLiteral("Open"),
                                                 QString::fromStdString(dir.path().string()), filters, &index);
    EXPECT_EQ(shown, QStringLiteral("Poly5 format (*.S00 *.POLY5)"));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("night.s00"));
}

}  // namespace
