#pragma once
// "AWAKE Period Settings" / "SLEEP Period Settings" (TEdDNDlgForm): a period typed as From/To in seconds or in
// hours, minutes and seconds.

#include "analysis/shell/period_borders.h"
#include "common/ui/numeric_edit.h"

#include <QDialog>

#include <vector>

class QWidget;

namespace shell_ui {

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    // Caption, visible panel and prefill.
    void Prepare(const QString& caption, const shell::PeriodEntry& entry);
    // The fields as typed; From and To are marked unchanged while they still show what Prepare put there.
    shell::PeriodEntry Entry() const;

    common_ui::NumericEdit *MinEditS, *MaxEditS;
    common_ui::NumericEdit *MinEditHH, *MinEditMM, *MinEditSS, *MaxEditHH, *MaxEditMM, *MaxEditSS;

    void accept() override;

private:
    QWidget* PanelHMS;
    QWidget* PanelS;
    bool hms_ = false;
    shell::PeriodEntry prefill_;
    // What the From and To fields showed after Prepare (h, m, s or seconds), to tell whether they were changed.
    std::vector<double> shownFrom_, shownTo_;
    std::vector<double> FromValues() const;
    std::vector<double> ToValues() const;
};

}  // namespace shell_ui
