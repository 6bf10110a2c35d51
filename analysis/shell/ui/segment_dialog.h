#pragma once
// "Set Time Segment" (TtSegDlgForm): the length of the time segments in seconds.

#include "common/ui/numeric_edit.h"

#include <QDialog>

namespace shell_ui {

// Room a title bar takes beside its caption: the window icon and the close, minimise and maximise buttons.
inline constexpr int kTitleBarExtra = 140;

// The width a small dialog needs to show its whole caption in the title bar.
int CaptionWidth(const QWidget& dialog);

class SegmentDialog : public QDialog {
    Q_OBJECT
public:
    explicit SegmentDialog(QWidget* parent = nullptr);
    common_ui::NumericEdit* tsegEdit;
    void accept() override;
};

}  // namespace shell_ui
