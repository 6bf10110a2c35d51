/*
 * Lets the user choose between an automatic value axis and fixed limits for RR and heart rate. The
 * caller runs Prepare to load a scale and the displayed quantity, shows the dialog, and reads the
 * result with Scale once it has been accepted. ApplyEnabling ties the parts together: it decides
 * from quantity_ and the check box which edits are open, and accept validates just those.
 */
#include "analysis/shell/ui/yscale_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell_ui {

namespace {
// `lo` is the lower bound of the entry: 0 for the two minimum edits and 1 for the two maximum
// edits, with 10000 as the upper bound throughout.
common_ui::NumericEdit* MakeEdit(QWidget* parent, const char* name, double lo, const QString& entryName) {
    auto* e = new common_ui::NumericEdit(parent, name, 0, lo, 10000);
    e->setEntryName(entryName);
    e->setFixedWidth(80);
    return e;
}
}  // namespace

// The constructor builds the widgets but sets neither values nor enabling, so Prepare has to run
// before the dialog is shown.
YScaleDialog::YScaleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YscDlgForm"));
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    setModal(true);
    CheckYAuto = new QCheckBox(QStringLiteral("Auto Scale "), this);
    CheckYAuto->setObjectName(QStringLiteral("CheckYAuto"));
    minEdit = MakeEdit(this, "minEdit", 0, QStringLiteral("MINIMUM"));
    maxEdit = MakeEdit(this, "maxEdit", 1, QStringLiteral("MAXIMUM"));
    minEdit1 = MakeEdit(this, "minEdit1", 0, QStringLiteral("MINIMUM"));
    maxEdit1 = MakeEdit(this, "maxEdit1", 1, QStringLiteral("MAXIMUM"));
    rrLabel_ = new QLabel(QStringLiteral("RR Interval"), this);
    rrUnit_ = new QLabel(QStringLiteral("[ms]"), this);
    hrLabel_ = new QLabel(QStringLiteral("Heart Rate"), this);
    hrUnit_ = new QLabel(QStringLiteral("[bpm]"), this);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 2, Qt::AlignCenter);
    g->addWidget(rrLabel_, 1, 0);
    g->addWidget(minEdit, 1, 1);
    g->addWidget(maxEdit, 1, 2);
    g->addWidget(rrUnit_, 1, 3);
    g->addWidget(hrLabel_, 2, 0);
    g->addWidget(minEdit1, 2, 1);
    g->addWidget(maxEdit1, 2, 2);
    g->addWidget(hrUnit_, 2, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &YScaleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &YScaleDialog::reject);
    // ApplyEnabling takes no argument and reads the box itself, so the same method serves this
    // signal and Prepare.
    connect(CheckYAuto, &QCheckBox::toggled, this, &YScaleDialog::ApplyEnabling);

    auto* v = new QVBoxLayout(this);
    v->addWidget(CheckYAuto);
    v->addLayout(g);
    v->addWidget(buttons);
    // The window follows the layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// quantity_ is stored first because setChecked may call ApplyEnabling at once through the toggled
// signal.
void YScaleDialog::Prepare(const shell::YScale& s, int quantity) {
    quantity_ = quantity;
    maxEdit->setValue(s.rrMax);
    minEdit->setValue(s.rrMin);
    maxEdit1->setValue(s.hrMax);
    minEdit1->setValue(s.hrMin);
    CheckYAuto->setChecked(s.autoScale);
    // toggled is emitted only when the check state changes. Opening the dialog again with the same
    // state but another quantity would otherwise leave the wrong row enabled.
    ApplyEnabling();
}

void YScaleDialog::ApplyEnabling() {
    // Only the displayed quantity's limits can be edited, and only while the range is not automatic.
    const bool rr = quantity_ == 1;
    // Quantity 1 means RR and any other value heart rate. With quantity 1 and the box cleared,
    // minEdit and maxEdit are open and the heart rate row is grey.
    const bool fixed = !CheckYAuto->isChecked();
    minEdit->setEnabled(rr && fixed);
    maxEdit->setEnabled(rr && fixed);
    minEdit1->setEnabled(!rr && fixed);
    maxEdit1->setEnabled(!rr && fixed);
    rrLabel_->setEnabled(rr);
    rrUnit_->setEnabled(rr);
    hrLabel_->setEnabled(!rr);
    hrUnit_->setEnabled(!rr);
}

// All four limits are returned, also those of disabled edits, so the limits of the quantity not
// displayed come back as Prepare loaded them.
shell::YScale YScaleDialog::Scale() const {
    shell::YScale s;
    s.autoScale = CheckYAuto->isChecked();
    s.rrMin = static_cast<std::int32_t>(minEdit->value());
    s.rrMax = static_cast<std::int32_t>(maxEdit->value());
    s.hrMin = static_cast<std::int32_t>(minEdit1->value());
    s.hrMax = static_cast<std::int32_t>(maxEdit1->value());
    return s;
}

void YScaleDialog::accept() {
    for (auto* e : {minEdit, maxEdit, minEdit1, maxEdit1}) {
        // A failed check returns without closing the dialog. Disabled edits are skipped, because
        // the user could not correct them; with automatic scaling nothing is checked.
        if (e->isEnabled() && !e->Validate()) return;
    }
    QDialog::accept();
}

}  // namespace shell_ui
