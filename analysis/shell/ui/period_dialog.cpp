/*
 * Lets the user enter the start and end of a period, either as hours, minutes and seconds or as
 * plain seconds. Both sets of boxes are built once, and Prepare picks the visible one, fills both
 * and remembers what the boxes then show. Entry compares the boxes with that memory to tell
 * whether each end was edited, so Prepare must run before the dialog is shown and before Entry is
 * read. OK closes the dialog only when the visible boxes pass their check.
 */
#include "analysis/shell/ui/period_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell_ui {

namespace {
// The box belongs to its parent widget and starts at 0; Prepare puts in the real value.
common_ui::NumericEdit* MakeEdit(QWidget* parent, const char* name, double lo, double hi, const QString& invalid) {
    auto* e = new common_ui::NumericEdit(parent, name, 0, lo, hi);
    e->setInvalidText(invalid);
    return e;
}
}  // namespace

PeriodDialog::PeriodDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EdDNDlgForm"));
    setModal(true);
    auto* memo = new QLabel(QStringLiteral("You may:\n"
                                           "  (a) drag and drop a period border in the graph with your mouse; or\n"
                                           "  (b) enter the segment start and end times in the boxes just below."),
                            this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setMargin(6);

    PanelHMS = new QWidget(this);
    PanelHMS->setObjectName(QStringLiteral("PanelHMS"));
    const QString hours = QStringLiteral("You must enter the value between 0 and 23!");
    const QString sixty = QStringLiteral("You must enter the value between 0 and 59!");
    MinEditHH = MakeEdit(PanelHMS, "MinEditHH", 0, 23, hours);
    MinEditMM = MakeEdit(PanelHMS, "MinEditMM", 0, 59, sixty);
    MinEditSS = MakeEdit(PanelHMS, "MinEditSS", 0, 59, sixty);
    MaxEditHH = MakeEdit(PanelHMS, "MaxEditHH", 0, 23, hours);
    MaxEditMM = MakeEdit(PanelHMS, "MaxEditMM", 0, 59, sixty);
    MaxEditSS = MakeEdit(PanelHMS, "MaxEditSS", 0, 59, sixty);
    auto* hg = new QGridLayout(PanelHMS);
    hg->addWidget(new QLabel(QStringLiteral(" From (h:m:s) :"), PanelHMS), 0, 0);
    hg->addWidget(new QLabel(QStringLiteral(" To (h:m:s) :"), PanelHMS), 1, 0);
    int col = 1;
    // Boxes stand in columns 1, 3 and 5 with colons in 2 and 4; the test on col leaves out a colon
    // after the seconds.
    for (auto* e : {MinEditHH, MinEditMM, MinEditSS}) {
        e->setFixedWidth(48);
        hg->addWidget(e, 0, col);
        if (col < 5) hg->addWidget(new QLabel(QStringLiteral(":"), PanelHMS), 0, col + 1);
        col += 2;
    }
    col = 1;
    for (auto* e : {MaxEditHH, MaxEditMM, MaxEditSS}) {
        e->setFixedWidth(48);
        hg->addWidget(e, 1, col);
        if (col < 5) hg->addWidget(new QLabel(QStringLiteral(":"), PanelHMS), 1, col + 1);
        col += 2;
    }

    PanelS = new QWidget(this);
    PanelS->setObjectName(QStringLiteral("PanelS"));
    MinEditS = MakeEdit(PanelS, "MinEditS", 0, 1'000'000, QStringLiteral("Invalid MINIMUM entry!"));
    // The end starts at 1 where the start may be 0, so an end of 0 s is outside the range of this
    // box.
    MaxEditS = MakeEdit(PanelS, "MaxEditS", 1, 10'000'000, QStringLiteral("Invalid MAXIMUM entry!"));
    auto* sg = new QGridLayout(PanelS);
    sg->addWidget(new QLabel(QStringLiteral(" From (s) :"), PanelS), 0, 0);
    sg->addWidget(MinEditS, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral(" To (s) :"), PanelS), 1, 0);
    sg->addWidget(MaxEditS, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PeriodDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PeriodDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(memo);
    v->addWidget(PanelHMS);
    v->addWidget(PanelS);
    v->addWidget(buttons);
    // Ties the dialog to its layout's size hint: it shrinks or grows when Prepare switches panels,
    // and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void PeriodDialog::Prepare(const QString& caption, const shell::PeriodEntry& e) {
    setWindowTitle(caption);
    // Must be set before FromValues and ToValues are called below, as they choose the boxes by it.
    hms_ = e.hms;
    PanelHMS->setVisible(e.hms);
    PanelS->setVisible(!e.hms);
    MinEditHH->setValue(e.fromH);
    MinEditMM->setValue(e.fromM);
    MinEditSS->setValue(e.fromS);
    MaxEditHH->setValue(e.toH);
    MaxEditMM->setValue(e.toM);
    MaxEditSS->setValue(e.toS);
    MinEditS->setValue(e.fromSeconds);
    MaxEditS->setValue(e.toSeconds);
    prefill_ = e;
    // Read back from the boxes and not taken from e, so that if a box alters a value on setting
    // it, for instance by rounding, this does not count as an edit.
    shownFrom_ = FromValues();
    shownTo_ = ToValues();
}

// Gives three values or one, depending on the mode; used only to compare the boxes with their
// earlier content, so the unit does not matter.
std::vector<double> PeriodDialog::FromValues() const {
    if (hms_) return {MinEditHH->value(), MinEditMM->value(), MinEditSS->value()};
    return {MinEditS->value()};
}

std::vector<double> PeriodDialog::ToValues() const {
    if (hms_) return {MaxEditHH->value(), MaxEditMM->value(), MaxEditSS->value()};
    return {MaxEditS->value()};
}

// Starts from the prefilled entry, so fields not written here are handed back as they came. Both
// sets of boxes are read, but only the set chosen by hms was open to the user; the other still has
// the values from Prepare.
shell::PeriodEntry PeriodDialog::Entry() const {
    shell::PeriodEntry e = prefill_;
    e.hms = hms_;
    // An end counts as unchanged only if it came in that way and its boxes show the same values as
    // at the start. Changing 10:15:30 and typing it back therefore still counts as unchanged.
    e.fromUnchanged = prefill_.fromUnchanged && FromValues() == shownFrom_;
    e.toUnchanged = prefill_.toUnchanged && ToValues() == shownTo_;
    e.fromSeconds = MinEditS->value();
    e.toSeconds = MaxEditS->value();
    e.fromH = static_cast<int>(MinEditHH->value());
    e.fromM = static_cast<int>(MinEditMM->value());
    e.fromS = static_cast<int>(MinEditSS->value());
    e.toH = static_cast<int>(MaxEditHH->value());
    e.toM = static_cast<int>(MaxEditMM->value());
    e.toS = static_cast<int>(MaxEditSS->value());
    return e;
}

// Checks only the boxes in view, since the user could not correct a hidden one. The first that
// fails ends the check, and the dialog stays open because QDialog::accept is not reached.
void PeriodDialog::accept() {
    if (hms_) {
        for (auto* e : {MinEditHH, MinEditMM, MinEditSS, MaxEditHH, MaxEditMM, MaxEditSS}) {
            if (!e->Validate()) return;
        }
    } else {
        for (auto* e : {MinEditS, MaxEditS}) {
            if (!e->Validate()) return;
        }
    }
    QDialog::accept();
}

}  // namespace shell_ui
