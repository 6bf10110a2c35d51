// The program's message boxes: a box whose only button is Retry can still be closed, and closing it is not Retry.

#include "common/ui/prompt.h"
#include "tests/support/qt_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
    return prompter.Message(nullptr, common_ui::Icon::Error, QStringLiteral("Error"),
                            QStringLiteral("Invalid X SCALE entry!   (max<min)"), common_ui::Retry);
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

}  // namespace
