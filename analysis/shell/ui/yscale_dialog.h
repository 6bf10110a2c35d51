#pragma once
// "Y Axis Scale" (TYscDlgForm): automatic value range, or fixed limits for RR and HR.

#include "analysis/shell/tachogram_view.h"
#include "common/ui/numeric_edit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

namespace shell_ui {

class YScaleDialog : public QDialog {
    Q_OBJECT
public:
    explicit YScaleDialog(QWidget* parent = nullptr);

    void Prepare(const shell::YScale& scale, int quantity);
    shell::YScale Scale() const;

    QCheckBox* CheckYAuto;
    common_ui::NumericEdit *minEdit, *maxEdit, *minEdit1, *maxEdit1;

    void accept() override;

private:
    void ApplyEnabling();
    QLabel *rrLabel_, *rrUnit_, *hrLabel_, *hrUnit_;
    int quantity_ = 1;
};

}  // namespace shell_ui
