// The program's message boxes: a box whose only button is Retry can still be closed, and closing it is not Retry;
// every box is titled by its kind, whichever way it is asked for.

#include "common/ui/prompt.h"
#include "tests/support/qt_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const ::testing::Environment* const kMessageEnv = test_support::AddQtEnvironment("message_box_test");

// Shows a Retry box and lets `act` answer it once it is up.
common_ui::Button AnswerRetryBox(const std::function<void(QMessageBox&)>& act) {
    QTimer::singleShot(0, [&act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        act(*box);
    });
    common_ui::DefaultPrompter prompter;
    return prompter.Message(nullptr, common_ui::Icon::Error, QStringLiteral("Invalid X SCALE entry!   (max<min)"),
                            common_ui::Retry);
}

TEST(MessageBox, ARetryBoxClosedWithoutRetryDoesNotRetry) {
    EXPECT_EQ(AnswerRetryBox([](QMessageBox& box) { box.button(QMessageBox::Retry)->click(); }), common_ui::Retry);
    EXPECT_NE(AnswerRetryBox([](QMessageBox& box) { box.close(); }), common_ui::Retry);
    EXPECT_NE(AnswerRetryBox([](QMessageBox& box) {
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QApplication::sendEvent(&box, &escape);
              }),
              common_ui::Retry);
    // Only Retry is offered on the box.
    EXPECT_EQ(AnswerRetryBox([](QMessageBox& box) {
                  int shown = 0;
                  for (QAbstractButton* b : box.buttons()) shown += b->isVisibleTo(&box) ? 1 : 0;
                  EXPECT_EQ(shown, 1);
                  box.button(QMessageBox::Retry)->click();
              }),
              common_ui::Retry);
}

// The title of the box `show` puts up, which is then closed.
QString TitleOfBox(const std::function<void()>& show) {
    QString title = QStringLiteral("(no box)");
    QTimer::singleShot(0, [&title] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->close();
        }
    });
    show();
    return title;
}

TEST(MessageBox, EveryBoxIsTitledByItsKind) {
    const QString text = QStringLiteral("Selected file is too short!");
    const struct {
        const char* how;
        std::function<void()> show;
        const char* title;
    } cases[] = {
        {"Inform", [&] { common_ui::Inform(nullptr, text); }, "Information"},
        {"ShowError", [&] { common_ui::ShowError(nullptr, text); }, "Error"},
        {"AskYesNo", [&] { common_ui::AskYesNo(nullptr, text); }, "Confirm"},
        {"AskYesNo with a warning", [&] { common_ui::AskYesNo(nullptr, text, common_ui::Icon::Warning); }, "Warning"},
        {"a warning with Yes and No",
         [&] { common_ui::Prompts().Message(nullptr, common_ui::Icon::Warning, text, common_ui::Yes | common_ui::No); },
         "Warning"},
        {"a Retry box", [&] { common_ui::Prompts().Message(nullptr, common_ui::Icon::Error, text, common_ui::Retry); },
         "Error"},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleOfBox(c.show), QString::fromLatin1(c.title)) << c.how;
}

}  // namespace
