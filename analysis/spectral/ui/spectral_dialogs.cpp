/*
 * Builds the modal dialogs for the band limits, a whole-number index and the AR and FFT axis
 * scales, and moves their values between the caller's data, the common settings and the edits. A
 * dialog's accept override checks single entries while the dialog is still open; relations between
 * entries, such as minimum below maximum, are checked by the Run functions after it has closed.
 * Where such relations exist, the Run function loops: fill the dialog, show it, read it back into
 * the caller's structure, check, and begin again with the same dialog object if Retry is chosen.
 * The refill reads the caller's structure, so values must be written there before they are
 * checked. Check boxes decide which edits are enabled, and validation skips the disabled ones.
 */
#include "analysis/spectral/ui/spectral_dialogs.h"

#include "analysis/shell/ui/segment_dialog.h"
#include "common/numbers.h"
#include "common/ui/prompt.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace spectral_ui {

using common_ui::NumericEdit;
namespace key = spectral::key;

namespace {

// The shared builder for the numeric entries, so that they agree in width and length. With 0
// decimals it serves whole-number entries such as the model order; callers add their own entry
// name or error text afterwards.
NumericEdit* Edit(QWidget* parent, const QString& name, int decimals, double lo, double hi) {
    auto* e = new NumericEdit(parent);
    e->setObjectName(name);
    e->setDecimals(decimals);
    e->setRange(lo, hi);
    e->setMaxLength(10);
    e->setFixedWidth(90);
    return e;
}

// The spectral-value edits: their limit keeps Round(value x 100000) inside 32 bits.
NumericEdit* SpectralEdit(QWidget* parent, const QString& name, int decimals) {
    // For whole numbers the limit is written out: 21474 x 100000 = 2147400000 still fits a signed
    // 32-bit integer (at most 2147483647), while 21475 x 100000 = 2147500000 would not. Raising it
    // needs a different storage scale.
    const double hi = decimals == 0 ? 21474.0 : spectral::kMaxScaledSpectralValue;
    auto* e = Edit(parent, name, decimals, 0, hi);
    // The text is built from the same limit as the range, so the two stay in step when the limit
    // changes.
    e->setInvalidText(QStringLiteral("Invalid entry!\r\n(the value must lie between 0 and %1)")
                          .arg(QString::fromStdString(common::FormatFixed(hi, decimals))));
    return e;
}

// The buttons are connected to QDialog::accept, which is virtual, so pressing OK runs the accept
// override of the dialog passed in and with it the entry checks. A dialog without an override
// would simply close as accepted.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Checks in list order and stops at the first enabled edit that fails, so later ones are not
// validated in that attempt. The enabled test comes first: an entry switched off by its check box
// cannot keep the dialog from closing, whatever it holds.
bool ValidateEnabled(std::initializer_list<NumericEdit*> edits) {
    for (NumericEdit* e : edits)
        if (e->isEnabled() && !e->Validate()) return false;
    return true;
}

QLabel* Caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------------------------- Area Limits

TAreaDlgForm::TAreaDlgForm(QWidget* parent) : QDialog(parent) {
    // The groups are laid out from the highest index down, but the arrays keep the band index:
    // element 0 is ULF and the last is VHF. The other methods can therefore match edits to the
    // band table by plain index, regardless of the order on screen.
    setObjectName(QStringLiteral("AreaDlgForm"));
    setWindowTitle(QStringLiteral("Area Limits"));
    setModal(true);
    // Both title tables must stay in band-index order, as they are read with the same k that
    // indexes the edits and, later, the band table.
    static const char* const kTitles[spectral::kBandCount] = {
        "ULF - Ultra Low Frequency Band", "VLF - Very Low Frequency Band", "LF - Low Frequency Band",
        "HF - High Frequency Band", "VHF - Very High Frequency Band"};
    static const char* const kShort[spectral::kBandCount] = {"ULF", "VLF", "LF", "HF", "VHF"};
    auto* v = new QVBoxLayout(this);
    for (int k = spectral::kBandCount - 1; k >= 0; --k) {  // VHF at the top
        auto* box = new QGroupBox(QString::fromLatin1(kTitles[k]), this);
        auto* h = new QHBoxLayout(box);
        CheckInt[k] = new QCheckBox(QStringLiteral("Enabled"), box);
        CheckInt[k]->setObjectName(QStringLiteral("CheckInt%1").arg(k));
        fminEdit[k] = Edit(box, QStringLiteral("f%1minEdit").arg(k), 4, 0, 5.0);
        fmaxEdit[k] = Edit(box, QStringLiteral("f%1maxEdit").arg(k), 4, 0, 5.0);
        fminEdit[k]->setEntryName(QStringLiteral("%1 MINIMUM").arg(QLatin1String(kShort[k])));
        fmaxEdit[k]->setEntryName(QStringLiteral("%1 MAXIMUM").arg(QLatin1String(kShort[k])));
        h->addWidget(CheckInt[k]);
        h->addSpacing(12);
        h->addWidget(new QLabel(QStringLiteral("from"), box));
        h->addWidget(fminEdit[k]);
        h->addWidget(new QLabel(QStringLiteral("Hz    to"), box));
        h->addWidget(fmaxEdit[k]);
        h->addWidget(new QLabel(QStringLiteral("Hz"), box));
        v->addWidget(box);
        connect(CheckInt[k], &QCheckBox::toggled, this, &TAreaDlgForm::CheckClick);
    }
    auto* limit = new QHBoxLayout;
    // Despite its name this is not an edge of the VLF band: it holds the lower frequency limit for
    // the normalised units, which Fill loads from totalPowerLimit. No check box governs it, so it
    // stays editable when every band is off.
    VLFEdit = Edit(this, QStringLiteral("VLFEdit"), 4, 0, 1.0);
    VLFEdit->setInvalidText(QStringLiteral("Invalid Frequency entry!"));
    limit->addWidget(new QLabel(QStringLiteral("Low Frequency Limit for n.u. Calculation (Hz):"), this));
    limit->addWidget(VLFEdit);
    limit->addWidget(new QLabel(QStringLiteral("Hz"), this));
    limit->addStretch(1);
    v->addLayout(limit);
    v->addWidget(OkCancel(this));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Loads all bands, the disabled ones included, so that ticking Enabled again brings back the
// limits the table holds for that band.
void TAreaDlgForm::Fill(const spectral::BandTable& bands, double totalPowerLimit) {
    for (int k = 0; k < spectral::kBandCount; ++k) {
        fmaxEdit[k]->setValue(bands.BandMax[static_cast<std::size_t>(k)]);
        fminEdit[k]->setValue(bands.BandMin[static_cast<std::size_t>(k)]);
        CheckInt[k]->setChecked(bands.BandEnabled[static_cast<std::size_t>(k)]);
    }
    VLFEdit->setValue(totalPowerLimit);
    // The toggled signal comes only when a box changes state. This direct call sets the edits
    // correctly even if every box already had the wanted state, as on a first fill with all bands
    // disabled.
    CheckClick();
}

void TAreaDlgForm::CheckClick() {
    for (int k = 0; k < spectral::kBandCount; ++k) {
        fminEdit[k]->setEnabled(CheckInt[k]->isChecked());
        fmaxEdit[k]->setEnabled(CheckInt[k]->isChecked());
    }
}

// Returning without calling the base method leaves the dialog open with the entries as typed. Only
// each number by itself is checked here; the order of the limits and the overlap of neighbouring
// bands are left to RunBandLimits.
void TAreaDlgForm::accept() {
    for (int k = 0; k < spectral::kBandCount; ++k)
        if (!ValidateEnabled({fminEdit[k], fmaxEdit[k]})) return;
    if (!ValidateEnabled({VLFEdit})) return;
    QDialog::accept();
}

// Edits the caller's table and limit in place. Returns true once a pass ends without a Retry and
// false on Cancel. Only the lower limit for normalised units is written to the common settings
// here; the band table itself is not, so storing it is up to the caller.
bool RunBandLimits(QWidget* parent, spectral::BandTable& bands, double& totalPowerLimit, shell::CommonTable& common,
                   bool composedMessages) {
    TAreaDlgForm dialog(parent);
    for (;;) {
        dialog.Fill(bands, totalPowerLimit);
        if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;
        totalPowerLimit = dialog.VLFEdit->value();
        spectral::Set(common, key::TotalPowerLimit, totalPowerLimit);
        // The flags of all bands are taken over before any limit is read, because AnyEnabled needs
        // the complete set and the loop below uses them to pass over disabled bands.
        for (int k = 0; k < spectral::kBandCount; ++k)
            bands.BandEnabled[static_cast<std::size_t>(k)] = dialog.CheckInt[k]->isChecked();
        // RetryError returns true when the user wants to correct the entry. Otherwise the pass
        // goes on: with no band enabled the loop below then has nothing to check, and the function
        // returns true with every band off.
        if (!bands.AnyEnabled() && common_ui::RetryError(parent, QString::fromLatin1(spectral::kNoBandEnabledMessage)))
            continue;
        bool retry = false;
        // Bands are handled upwards because the overlap test needs the upper limit of the band
        // below, which for an enabled band must already be the new one. A Retry ends the loop at
        // once, so one pass through the dialog leads to at most one request to correct a limit.
        for (int k = 0; k < spectral::kBandCount && !retry; ++k) {
            const auto b = static_cast<std::size_t>(k);
            if (!bands.BandEnabled[b]) continue;
            bands.BandMax[b] = dialog.fmaxEdit[k]->value();
            bands.BandMin[b] = dialog.fminEdit[k]->value();
            // Equal limits count as invalid too, since a band from 0.15 to 0.15 Hz has no width.
            // The values are already in the table at this point, so after Retry the dialog shows
            // the entry that was refused.
            if (bands.BandMin[b] >= bands.BandMax[b])
                retry = common_ui::RetryError(
                    parent, QString::fromStdString(spectral::BandScaleMessage(k, false, composedMessages)));
            // Touching bands are allowed: LF up to 0.15 and HF from 0.15 pass, as 0.15 > 0.15 is
            // false, while HF from 0.12 is reported. The band below is compared even when
            // disabled, with the limit the table holds for it. The k >= 1 test keeps b - 1 from
            // wrapping round for the lowest band.
            if (!retry && k >= 1 && bands.BandMax[b - 1] > bands.BandMin[b])
                retry = common_ui::RetryError(
                    parent, QString::fromStdString(spectral::BandScaleMessage(k, true, composedMessages)));
        }
        if (!retry) return true;
    }
}

// ---------------------------------------------------------------------------------------------- Model Order

TSmDlgForm::TSmDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SmDlgForm"));
    setWindowTitle(QStringLiteral("Model Order"));
    setModal(true);
    Label3 = new QLabel(QStringLiteral("Order"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // This range applies to every use of the dialog: RunIndexDialog replaces the caption and the
    // label but not the limits.
    IndexEdit = Edit(this, QStringLiteral("IndexEdit"), 0, spectral::kMinModelOrder, spectral::kMaxModelOrder);
    IndexEdit->setInvalidText(QStringLiteral("Invalid entry!"));
    auto* frame = new QGroupBox(this);
    auto* h = new QHBoxLayout(frame);
    h->addWidget(Label3);
    h->addWidget(IndexEdit);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addWidget(OkCancel(this));
    // Wide enough for the whole caption beside the title bar's icon and buttons; the caption is set per use.
    captionRoom_ = new QSpacerItem(shell_ui::CaptionWidth(*this), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    v->addItem(captionRoom_);
    // The fixed-size constraint ties the dialog to its layout's size hint, which is how the empty,
    // zero-height spacer above can widen the whole window.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TSmDlgForm::accept() {
    if (IndexEdit->Validate()) QDialog::accept();
}

// Keeps the spacer as wide as the current caption needs. The constructor sets a title before the
// spacer exists, and that first event must get past the pointer test. A spacer already in a layout
// has no effect with its new size until the layout is invalidated.
void TSmDlgForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && captionRoom_) {
        captionRoom_->changeSize(shell_ui::CaptionWidth(*this), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout()->invalidate();
    }
    QDialog::changeEvent(event);
}

// Changes value only when the dialog is accepted; on Cancel it is left alone. The edit works with
// a floating-point number, so the result is rounded, not cut off, on its way to an int.
bool RunIndexDialog(QWidget* parent, int& value, const QString& caption, const QString& label) {
    TSmDlgForm dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.Label3->setText(label);
    dialog.IndexEdit->setValue(value);
    if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;
    value = static_cast<int>(common::Round(dialog.IndexEdit->value()));
    return true;
}

// ---------------------------------------------------------------------------------------------- AR axis scale

TYScARForm::TYScARForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YScARForm"));
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    setModal(true);
    CheckAYauto = new QCheckBox(this);
    CheckAYauto->setObjectName(QStringLiteral("CheckAYauto"));
    CheckXauto = new QCheckBox(this);
    CheckXauto->setObjectName(QStringLiteral("CheckXauto"));
    AminEdit = SpectralEdit(this, QStringLiteral("AminEdit"), 3);
    AmaxEdit = SpectralEdit(this, QStringLiteral("AmaxEdit"), 3);
    NUAminEdit = SpectralEdit(this, QStringLiteral("NUAminEdit"), 0);
    NUAmaxEdit = SpectralEdit(this, QStringLiteral("NUAmaxEdit"), 0);
    // The range of 0 to 5 given here is provisional: Fill replaces it with 0 to 10000 before it
    // loads the values.
    minEdit = Edit(this, QStringLiteral("minEdit"), 2, 0, 5);
    maxEdit = Edit(this, QStringLiteral("maxEdit"), 2, 0, 5);
    minEdit->setEntryName(QStringLiteral("MINIMUM"));
    maxEdit->setEntryName(QStringLiteral("MAXIMUM"));

    auto* g = new QGridLayout;
    g->addWidget(Caption(this, QStringLiteral("Automatic")), 0, 1);
    g->addWidget(Caption(this, QStringLiteral("Minimum")), 0, 2);
    g->addWidget(Caption(this, QStringLiteral("Maximum")), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("SPECTRAL\nDENSITY\n[s/sqrt(Hz)]"), this), 1, 0);
    // This box spans two grid rows because one automatic setting governs both the absolute and the
    // normalised spectrum limits.
    g->addWidget(CheckAYauto, 1, 1, 2, 1, Qt::AlignCenter);
    g->addWidget(AminEdit, 1, 2);
    g->addWidget(AmaxEdit, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("[n.u.]"), this), 2, 0);
    g->addWidget(NUAminEdit, 2, 2);
    g->addWidget(NUAmaxEdit, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("FREQUENCY\n[Hz]"), this), 3, 0);
    g->addWidget(CheckXauto, 3, 1, Qt::AlignCenter);
    g->addWidget(minEdit, 3, 2);
    g->addWidget(maxEdit, 3, 3);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(OkCancel(this));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(CheckAYauto, &QCheckBox::toggled, this, &TYScARForm::CheckClick);
    connect(CheckXauto, &QCheckBox::toggled, this, &TYScARForm::CheckClick);
}

// A ticked box means automatic scaling and so disables its edits, the reverse of the Enabled boxes
// in the band dialog. Disabling them also takes them out of the validation in accept.
void TYScARForm::CheckClick() {
    for (NumericEdit* e : {AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit}) e->setEnabled(!CheckAYauto->isChecked());
    for (NumericEdit* e : {minEdit, maxEdit}) e->setEnabled(!CheckXauto->isChecked());
}

void TYScARForm::Fill(const spectral::ARAxisScales& s, const shell::CommonTable& common) {
    AmaxEdit->setValue(s.ARPSDAxisMax);
    AminEdit->setValue(s.ARPSDAxisMin);
    CheckAYauto->setChecked(shell::pref::Get(common, key::ARPSDAuto));
    NUAmaxEdit->setValue(s.ARPSDAxisMaxNU);
    NUAminEdit->setValue(s.ARPSDAxisMinNU);
    // The range is widened before the values are set, so that a stored limit above 5 Hz is
    // measured against the wider range and not against the one from the constructor.
    for (NumericEdit* e : {maxEdit, minEdit}) e->setRange(0, 10000);
    maxEdit->setValue(s.ARFreqAxisMax);
    minEdit->setValue(s.ARFreqAxisMin);
    CheckXauto->setChecked(shell::pref::Get(common, key::ARFreqAuto));
    CheckClick();
}

void TYScARForm::accept() {
    if (ValidateEnabled({AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit, minEdit, maxEdit})) QDialog::accept();
}

// Works through absolute limits, normalised limits and frequency limits in that order, storing
// each group as soon as it has passed. A Retry in a later group therefore leaves the earlier
// groups stored. When an automatic box is ticked, its limits in s and in the settings stay as they
// were, ready for a return to manual scaling.
bool RunARAxisScale(QWidget* parent, spectral::ARAxisScales& s, shell::CommonTable& common) {
    TYScARForm dialog(parent);
    dialog.setWindowTitle(QStringLiteral(" Axis Scale"));
    const QString scaleText = QStringLiteral("Invalid Spectrum SCALE entry!   (max<min)");
    for (;;) {
        dialog.Fill(s, common);
        if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;
        if (dialog.CheckAYauto->isChecked()) {
            shell::pref::Set(common, key::ARPSDAuto, true);
        } else {
            // The flag is stored before the limits are checked because Fill reads it back from the
            // settings: after a Retry the box is still clear and the refused limits can be edited.
            shell::pref::Set(common, key::ARPSDAuto, false);
            s.ARPSDAxisMax = dialog.AmaxEdit->value();
            s.ARPSDAxisMin = dialog.AminEdit->value();
            // Retry skips the two writes below, so the refused pair is kept in s for the refill
            // but does not reach the settings. If the user declines to retry, the pair is stored
            // as entered, even with the minimum at or above the maximum.
            if (s.ARPSDAxisMin >= s.ARPSDAxisMax && common_ui::RetryError(parent, scaleText)) continue;
            spectral::Set(common, key::ARPSDAxisMin, s.ARPSDAxisMin);
            spectral::Set(common, key::ARPSDAxisMax, s.ARPSDAxisMax);
        }
        // The dialog has no separate box for normalised units, so their automatic flag is kept as
        // a copy of the absolute one.
        shell::pref::Set(common, key::ARPSDAutoNU, shell::pref::Get(common, key::ARPSDAuto));
        if (!shell::pref::Get(common, key::ARPSDAuto)) {
            s.ARPSDAxisMaxNU = dialog.NUAmaxEdit->value();
            s.ARPSDAxisMinNU = dialog.NUAminEdit->value();
            if (s.ARPSDAxisMinNU >= s.ARPSDAxisMaxNU && common_ui::RetryError(parent, scaleText)) continue;
            spectral::Set(common, key::ARPSDAxisMinNU, s.ARPSDAxisMinNU);
            spectral::Set(common, key::ARPSDAxisMaxNU, s.ARPSDAxisMaxNU);
        }
        if (dialog.CheckXauto->isChecked()) {
            shell::pref::Set(common, key::ARFreqAuto, true);
        } else {
            shell::pref::Set(common, key::ARFreqAuto, false);
            s.ARFreqAxisMax = dialog.maxEdit->value();
            s.ARFreqAxisMin = dialog.minEdit->value();
            if (s.ARFreqAxisMin >= s.ARFreqAxisMax &&
                common_ui::RetryError(parent, QStringLiteral("Invalid X SCALE entry!   (max<min)")))
                continue;
            spectral::Set(common, key::ARFreqAxisMin, s.ARFreqAxisMin);
            spectral::Set(common, key::ARFreqAxisMax, s.ARFreqAxisMax);
        }
        return true;
    }
}

// ---------------------------------------------------------------------------------------------- FFT axis scale

TYscSpectForm::TYscSpectForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YscSpectForm"));
    setWindowTitle(QStringLiteral(" Axis Scale"));
    setModal(true);
    // The signal is connected while the edits do not exist yet, and CheckClick uses all of them.
    // No box may therefore be ticked in the constructor before the last edit has been created.
    const auto check = [this](const char* name) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        connect(c, &QCheckBox::toggled, this, &TYscSpectForm::CheckClick);
        return c;
    };
    CheckAYAuto = check("CheckAYAuto");
    CheckRYauto = check("CheckRYauto");
    CheckPYAuto = check("CheckPYAuto");
    CheckXauto = check("CheckXauto");
    AminEdit = SpectralEdit(this, QStringLiteral("AminEdit"), 3);
    AmaxEdit = SpectralEdit(this, QStringLiteral("AmaxEdit"), 3);
    RminEdit = SpectralEdit(this, QStringLiteral("RminEdit"), 3);
    RmaxEdit = SpectralEdit(this, QStringLiteral("RmaxEdit"), 3);
    PminEdit = SpectralEdit(this, QStringLiteral("PminEdit"), 3);
    PmaxEdit = SpectralEdit(this, QStringLiteral("PmaxEdit"), 3);
    NUAminEdit = SpectralEdit(this, QStringLiteral("NUAminEdit"), 0);
    NUAmaxEdit = SpectralEdit(this, QStringLiteral("NUAmaxEdit"), 0);
    NURminEdit = SpectralEdit(this, QStringLiteral("NURminEdit"), 0);
    NURmaxEdit = SpectralEdit(this, QStringLiteral("NURmaxEdit"), 0);
    NUPminEdit = SpectralEdit(this, QStringLiteral("NUPminEdit"), 0);
    NUPmaxEdit = SpectralEdit(this, QStringLiteral("NUPmaxEdit"), 0);
    minEdit = Edit(this, QStringLiteral("minEdit"), 2, 0, 10000);
    maxEdit = Edit(this, QStringLiteral("maxEdit"), 2, 0, 10000);
    minEdit->setInvalidText(QStringLiteral("Invalid Frequency MINIMUM entry!"));
    maxEdit->setInvalidText(QStringLiteral("Invalid Frequency MAXIMUM entry!"));
    for (NumericEdit* e : {minEdit, maxEdit}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::blue);
        e->setPalette(p);
    }

    auto* g = new QGridLayout;
    g->addWidget(Caption(this, QStringLiteral("SPECTRAL DENSITY")), 0, 0);
    g->addWidget(Caption(this, QStringLiteral("Automatic")), 0, 1);
    g->addWidget(Caption(this, QStringLiteral("Minimum")), 0, 3);
    g->addWidget(Caption(this, QStringLiteral("Maximum")), 0, 4);
    int row = 1;
    // Places one spectrum type on two grid rows, absolute limits above normalised ones, and moves
    // row on by two through the reference capture. Three calls from row 1 fill rows 1 to 6, which
    // leaves row 7 for the frequency line.
    const auto rows = [&](const char* title, const char* unit, QCheckBox* box, NumericEdit* mn, NumericEdit* mx,
                          NumericEdit* numn, NumericEdit* numx) {
        g->addWidget(new QLabel(QString::fromLatin1(title), this), row, 0, 2, 1);
        g->addWidget(box, row, 1, 2, 1, Qt::AlignCenter);
        g->addWidget(new QLabel(QString::fromLatin1(unit), this), row, 2);
        g->addWidget(mn, row, 3);
        g->addWidget(mx, row, 4);
        g->addWidget(new QLabel(QStringLiteral("[n.u.]"), this), row + 1, 2);
        g->addWidget(numn, row + 1, 3);
        g->addWidget(numx, row + 1, 4);
        row += 2;
    };
    rows("AMPLITUDE\nSPECTRUM", "[s/sqrt(Hz)]", CheckAYAuto, AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit);
    rows("RMS\nSPECTRUM", "[s*s/Hz]", CheckRYauto, RminEdit, RmaxEdit, NURminEdit, NURmaxEdit);
    rows("POWER\nSPECTRUM", "[s*s/Hz]", CheckPYAuto, PminEdit, PmaxEdit, NUPminEdit, NUPmaxEdit);
    g->addWidget(new QLabel(QStringLiteral("FREQUENCY"), this), row, 0);
    g->addWidget(CheckXauto, row, 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("[Hz]"), this), row, 2);
    g->addWidget(minEdit, row, 3);
    g->addWidget(maxEdit, row, 4);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(OkCancel(this));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Each spectrum type has its own box, which switches its absolute and normalised edits together;
// the frequency pair is independent of them.
void TYscSpectForm::CheckClick() {
    const auto enable = [](QCheckBox* box, std::initializer_list<NumericEdit*> edits) {
        for (NumericEdit* e : edits) e->setEnabled(!box->isChecked());
    };
    enable(CheckAYAuto, {AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit});
    enable(CheckRYauto, {RminEdit, RmaxEdit, NURminEdit, NURmaxEdit});
    enable(CheckPYAuto, {PminEdit, PmaxEdit, NUPminEdit, NUPmaxEdit});
    enable(CheckXauto, {minEdit, maxEdit});
}

// The boxes show the absolute automatic flags only. The normalised flags are not read, since
// RunFftAxisScale sets them equal to the absolute ones.
void TYscSpectForm::Fill(const spectral::FftAxisScales& s, const shell::CommonTable& common) {
    AmaxEdit->setValue(s.FFTAmplMax);
    AminEdit->setValue(s.FFTAmplMin);
    RmaxEdit->setValue(s.FFTRmsMax);
    RminEdit->setValue(s.FFTRmsMin);
    PmaxEdit->setValue(s.FFTPowerMax);
    PminEdit->setValue(s.FFTPowerMin);
    CheckAYAuto->setChecked(shell::pref::Get(common, key::FFTAmplAuto));
    CheckRYauto->setChecked(shell::pref::Get(common, key::FFTRmsAuto));
    CheckPYAuto->setChecked(shell::pref::Get(common, key::FFTPowerAuto));
    NUAmaxEdit->setValue(s.FFTAmplMaxNU);
    NUAminEdit->setValue(s.FFTAmplMinNU);
    NURmaxEdit->setValue(s.FFTRmsMaxNU);
    NURminEdit->setValue(s.FFTRmsMinNU);
    NUPmaxEdit->setValue(s.FFTPowerMaxNU);
    NUPminEdit->setValue(s.FFTPowerMinNU);
    maxEdit->setValue(s.FFTFreqMax);
    minEdit->setValue(s.FFTFreqMin);
    CheckXauto->setChecked(shell::pref::Get(common, key::FFTFreqAuto));
    CheckClick();
}

void TYscSpectForm::accept() {
    if (ValidateEnabled({AminEdit, AmaxEdit, RminEdit, RmaxEdit, PminEdit, PmaxEdit, NUAminEdit, NUAmaxEdit, NURminEdit,
                         NURmaxEdit, NUPminEdit, NUPmaxEdit, minEdit, maxEdit}))
        QDialog::accept();
}

namespace {

// One spectrum type's rows of the FFT dialog; false when Retry was chosen.
struct TypeRows {
    // The table in RunFftAxisScale fills these fields by position, so their order matters: minimum
    // before maximum, absolute before normalised, in the edits, keys and value pointers alike. A
    // swapped pair of the same type would still compile.
    QCheckBox* box;
    NumericEdit *mn, *mx, *numn, *numx;
    shell::pref::CommonFlagKey autoKey, autoKeyNU;
    spectral::ScaledEntry minKey, maxKey, minKeyNU, maxKeyNU;
    // These point into the caller's scales, so writing through them changes the structure from
    // which Fill reloads the dialog.
    double *minValue, *maxValue, *minValueNU, *maxValueNU;
    const char* message;
};

}  // namespace

// Runs two passes over the three types, first the absolute limits and then the normalised ones,
// and handles the frequency axis last. Returns false only on Cancel. Groups that passed before a
// Retry are already stored.
bool RunFftAxisScale(QWidget* parent, spectral::FftAxisScales& s, shell::CommonTable& common) {
    TYscSpectForm dialog(parent);
    dialog.setWindowTitle(QStringLiteral(" Axis Scale"));
    const TypeRows types[3] = {
        {dialog.CheckAYAuto, dialog.AminEdit, dialog.AmaxEdit, dialog.NUAminEdit, dialog.NUAmaxEdit, key::FFTAmplAuto,
         key::FFTAmplAutoNU, key::FFTAmplMin, key::FFTAmplMax, key::FFTAmplMinNU, key::FFTAmplMaxNU, &s.FFTAmplMin,
         &s.FFTAmplMax, &s.FFTAmplMinNU, &s.FFTAmplMaxNU, "Invalid Amplitude Spectrum SCALE entry!   (max<min)"},
        {dialog.CheckRYauto, dialog.RminEdit, dialog.RmaxEdit, dialog.NURminEdit, dialog.NURmaxEdit, key::FFTRmsAuto,
         key::FFTRmsAutoNU, key::FFTRmsMin, key::FFTRmsMax, key::FFTRmsMinNU, key::FFTRmsMaxNU, &s.FFTRmsMin,
         &s.FFTRmsMax, &s.FFTRmsMinNU, &s.FFTRmsMaxNU, "Invalid RMS Spectrum SCALE entry!   (max<min)"},
        {dialog.CheckPYAuto, dialog.PminEdit, dialog.PmaxEdit, dialog.NUPminEdit, dialog.NUPmaxEdit, key::FFTPowerAuto,
         key::FFTPowerAutoNU, key::FFTPowerMin, key::FFTPowerMax, key::FFTPowerMinNU, key::FFTPowerMaxNU,
         &s.FFTPowerMin, &s.FFTPowerMax, &s.FFTPowerMinNU, &s.FFTPowerMaxNU,
         "Invalid Power Spectrum SCALE entry!   (max<min)"}};
    for (;;) {
        dialog.Fill(s, common);
        if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;
        // A continue inside the loops over the types would only move on to the next type, so the
        // wish to retry is carried out in this flag and acted on after the loop.
        bool retry = false;
        for (const TypeRows& t : types) {
            if (t.box->isChecked()) {
                shell::pref::Set(common, t.autoKey, true);
            } else {
                shell::pref::Set(common, t.autoKey, false);
                *t.maxValue = t.mx->value();
                *t.minValue = t.mn->value();
                // With minimum 3 and maximum 2 the test 3 >= 2 holds; on Retry the refill shows 3
                // and 2 again, while the settings have received only the cleared automatic flag.
                // The types after this one are not read in that round.
                if (*t.minValue >= *t.maxValue && common_ui::RetryError(parent, QString::fromLatin1(t.message))) {
                    retry = true;
                    break;
                }
                spectral::Set(common, t.minKey, *t.minValue);
                spectral::Set(common, t.maxKey, *t.maxValue);
            }
            // The second pass decides by this copy whether to read the normalised edits, so it
            // must be set for every type before that pass starts.
            shell::pref::Set(common, t.autoKeyNU, shell::pref::Get(common, t.autoKey));
        }
        if (retry) continue;
        for (const TypeRows& t : types) {
            if (shell::pref::Get(common, t.autoKeyNU)) continue;
            *t.maxValueNU = t.numx->value();
            *t.minValueNU = t.numn->value();
            if (*t.minValueNU >= *t.maxValueNU && common_ui::RetryError(parent, QString::fromLatin1(t.message))) {
                retry = true;
                break;
            }
            spectral::Set(common, t.minKeyNU, *t.minValueNU);
            spectral::Set(common, t.maxKeyNU, *t.maxValueNU);
        }
        if (retry) continue;
        // Automatic frequency scaling ends the function here, leaving the frequency limits in s
        // and in the settings unchanged.
        if (dialog.CheckXauto->isChecked()) {
            shell::pref::Set(common, key::FFTFreqAuto, true);
            return true;
        }
        shell::pref::Set(common, key::FFTFreqAuto, false);
        s.FFTFreqMax = dialog.maxEdit->value();
        s.FFTFreqMin = dialog.minEdit->value();
        if (s.FFTFreqMin >= s.FFTFreqMax &&
            common_ui::RetryError(parent, QStringLiteral("Invalid X SCALE entry!   (max<min)")))
            continue;
        spectral::Set(common, key::FFTFreqMin, s.FFTFreqMin);
        spectral::Set(common, key::FFTFreqMax, s.FFTFreqMax);
        return true;
    }
}

}  // namespace spectral_ui
