#pragma once
// "AWAKE Period Settings" / "SLEEP Period Settings" (TEdDNDlgForm): a period typed as From/To in seconds or in
// hours, minutes and seconds.

#include "analysis/shell/period_borders.h"
#include "common/ui/numeric_edit.h"

#include <QDialog>

class QWidget;

namespace shell_ui {

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    // Caption, visible panel and prefill.
    void Prepare(const QString& caption, const shell::PeriodEntry& entry);
    shell::PeriodEntry Entry() const;

    common_ui::NumericEdit *MinEditS, *MaxEditS;
    common_ui::NumericEdit *MinEditHH, *MinEditMM, *MinEditSS, *MaxEditHH, *MaxEditMM, *MaxEditSS;

    void accept() override;

private:
    QWidget* PanelHMS;
    QWidget* PanelS;
    bool hms_ = false;
};

}  // namespace shell_ui
