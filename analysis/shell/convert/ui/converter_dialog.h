#pragma once
// The options dialog of the converters: one class shows the five kinds (preview only, preview with the data
// format, column text options, ectopic-beat correction, Mini-Logger header and column), with the controls named
// as in the forms they stand for (TTXTSDlgForm, TPolarSDlgForm, TTXTFileDlgForm, TBurFileDlgForm,
// TMorFileDlgForm, TMLFileDlgForm).

#include "analysis/shell/convert/converter.h"
#include "common/ui/numeric_edit.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell_ui {

class ConverterDialog : public QDialog {
    Q_OBJECT
public:
    ConverterDialog(shell::convert::DialogKind kind, const shell::convert::Recognition& recognition,
                    QWidget* parent = nullptr);

    // The options as the dialog shows them (the recognition's options with the user's changes).
    shell::convert::Options Result() const;
    shell::convert::DialogKind Kind() const { return kind_; }

    // Controls (null when the kind has none of them).
    QPlainTextEdit* Memo1 = nullptr;   // preview, or the Mortara header keys
    QPlainTextEdit* Memo2 = nullptr;   // Mortara header values
    QGroupBox* RadioGroup1 = nullptr;  // "Select Data Format"
    QComboBox* DropDownECGtxt = nullptr;
    common_ui::NumericEdit* HeaderEdit = nullptr;  // offset
    common_ui::NumericEdit* GainEdit = nullptr;
    QLabel* Label2 = nullptr;   // "Gain :"
    QLabel* Label12 = nullptr;  // "RRI's are recorded in :"
    QLabel* Label1 = nullptr;   // Burdick: the source name
    QCheckBox* CheckEct = nullptr;
    common_ui::NumericEdit* EditEct = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    QLabel* SamplingRateLabel = nullptr;  // Mortara: the sampling rate the times are divided by (settings file only)
    QPushButton *OkButton = nullptr, *CancelButton = nullptr;

    // Chooses item `index` of "Select Data Format" (0-based), as a click would.
    void SelectDataFormat(int index);
    int DataFormatIndex() const;

    void accept() override;

private:
    void BuildPreview(const shell::convert::DialogContent& content);
    void BuildDataFormat(const QStringList& items, int selected);
    void BuildColumns(const shell::convert::DialogContent& content, const shell::convert::Options& o);
    void BuildEctopic(const shell::convert::DialogContent& content, const shell::convert::Options& o);
    void BuildLogger(const shell::convert::DialogContent& content, const shell::convert::Options& o);
    void AddButtons(const QString& ok, const QString& cancel);
    void FollowDataFormat();
    void FollowCorrection();

    shell::convert::DialogKind kind_;
    shell::convert::Options options_;
    QButtonGroup* formats_ = nullptr;
};

}  // namespace shell_ui
