#pragma once
// "Set Time Segment" (TtSegDlgForm): the length of the time segments in seconds.

#include "common/ui/numeric_edit.h"

#include <QDialog>

namespace shell_ui {

class SegmentDialog : public QDialog {
    Q_OBJECT
public:
    explicit SegmentDialog(QWidget* parent = nullptr);
    common_ui::NumericEdit* tsegEdit;
    void accept() override;
};

}  // namespace shell_ui
