#pragma once
// The small modal dialogs of the spectrum windows and the commands that run them: "Area Limits" (band table and
// total-power limit), "Model Order" / "Smooth Index", the autoregressive " Axis Scale" and the FFT " Axis Scale".
// Values are stored first and checked afterwards; each failed check beeps and offers a single Retry, which shows
// the dialog again with the values as stored. Every dialog runs through the prompter, so tests can answer it.

#include "analysis/shell/session.h"
#include "analysis/spectral/bands.h"
#include "analysis/spectral/spectral_settings.h"
#include "common/ui/numeric_edit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSpacerItem>

#include <array>

namespace spectral_ui {

// "Area Limits" (TAreaDlgForm).
class TAreaDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TAreaDlgForm(QWidget* parent = nullptr);
    void Fill(const spectral::BandTable& bands, double totalPowerLimit);

    std::array<QCheckBox*, spectral::kBandCount> CheckInt{};               // CheckInt0 .. CheckInt4
    std::array<common_ui::NumericEdit*, spectral::kBandCount> fminEdit{};  // f0minEdit .. f4minEdit
    std::array<common_ui::NumericEdit*, spectral::kBandCount> fmaxEdit{};  // f0maxEdit .. f4maxEdit
    common_ui::NumericEdit* VLFEdit = nullptr;

    void accept() override;

private:
    void CheckClick();  // edits enabled exactly for the checked bands
};

// "Model Order" (TSmDlgForm), also "Smooth Index".
class TSmDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TSmDlgForm(QWidget* parent = nullptr);
    QLabel* Label3 = nullptr;
    common_ui::NumericEdit* IndexEdit = nullptr;
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;  // a new caption widens the dialog to show it whole

private:
    QSpacerItem* captionRoom_ = nullptr;
};

// The autoregressive window's " Axis Scale" (TYScARForm).
class TYScARForm : public QDialog {
    Q_OBJECT
public:
    explicit TYScARForm(QWidget* parent = nullptr);
    void Fill(const spectral::ARAxisScales& s, const shell::CommonTable& common);

    QCheckBox *CheckAYauto = nullptr, *CheckXauto = nullptr;
    common_ui::NumericEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *NUAminEdit = nullptr, *NUAmaxEdit = nullptr;
    common_ui::NumericEdit *minEdit = nullptr, *maxEdit = nullptr;
    void accept() override;

private:
    void CheckClick();
};

// The FFT window's " Axis Scale" (TYscSpectForm).
class TYscSpectForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscSpectForm(QWidget* parent = nullptr);
    void Fill(const spectral::FftAxisScales& s, const shell::CommonTable& common);

    QCheckBox *CheckAYAuto = nullptr, *CheckRYauto = nullptr, *CheckPYAuto = nullptr, *CheckXauto = nullptr;
    common_ui::NumericEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *RminEdit = nullptr, *RmaxEdit = nullptr;
    common_ui::NumericEdit *PminEdit = nullptr, *PmaxEdit = nullptr;
    common_ui::NumericEdit *NUAminEdit = nullptr, *NUAmaxEdit = nullptr, *NURminEdit = nullptr, *NURmaxEdit = nullptr,
                           *NUPminEdit = nullptr, *NUPmaxEdit = nullptr;
    common_ui::NumericEdit *minEdit = nullptr, *maxEdit = nullptr;
    void accept() override;

private:
    void CheckClick();
};

// The band-limits command: changes `bands`, `totalPowerLimit` and CommonSettings[70]. `composedMessages`: the
// autoregressive window's message texts. Returns false when cancelled.
bool RunBandLimits(QWidget* parent, spectral::BandTable& bands, double& totalPowerLimit, shell::CommonTable& common,
                   bool composedMessages);

// The model-order / smooth-index command: on OK `value` := the entry. Returns false when cancelled.
bool RunIndexDialog(QWidget* parent, int& value, const QString& caption, const QString& label);

// The axis-scale commands. Return false when cancelled (nothing more was stored).
bool RunARAxisScale(QWidget* parent, spectral::ARAxisScales& scales, shell::CommonTable& common);
bool RunFftAxisScale(QWidget* parent, spectral::FftAxisScales& scales, shell::CommonTable& common);

}  // namespace spectral_ui
