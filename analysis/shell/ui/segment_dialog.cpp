/*
 * Asks for a segment length in whole seconds from 1 to 10000. OK runs through the accept()
 * override, which closes the dialog only when the field validates, while Cancel closes it without
 * a check. The caption sets a minimum for the width.
 */
#include "analysis/shell/ui/segment_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace shell_ui {

// The window title must be set before this call, since it is what gets measured. A caption 120
// pixels wide gives 120 + 140 = 260.
int CaptionWidth(const QWidget& dialog) {
    return dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + kTitleBarExtra;
}

SegmentDialog::SegmentDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tSegDlgForm"));
    setWindowTitle(QStringLiteral("Set Time Segment"));
    setModal(true);
    tsegEdit = new common_ui::NumericEdit(this);
    tsegEdit->setObjectName(QStringLiteral("tsegEdit"));
    tsegEdit->setDecimals(0);
    tsegEdit->setRange(1, 10000);
    tsegEdit->setInvalidText(QStringLiteral("Invalid entry!"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SegmentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SegmentDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Time (s)"), this));
    v->addWidget(tsegEdit);
    v->addWidget(buttons);
    // Wide enough for the whole caption beside the title bar's icon and buttons.
    v->addItem(new QSpacerItem(CaptionWidth(*this), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// When Validate() fails the base accept() is not reached, so the dialog stays open for a
// correction.
void SegmentDialog::accept() {
    if (tsegEdit->Validate()) QDialog::accept();
}

}  // namespace shell_ui
