#pragma once
// "Patient Record" (TPatientDlgForm, twelve fields) and "List of Event Markers" (TMarkerDlgForm).

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>
#include <string>

namespace shell_ui {

// Text of a side file (.rec field, .ema label) as stored: UTF-8, or 8-bit text (Latin-1) as older programs and
// holter exports write it.
QString StoredText(const std::string& stored);
// A patient-record field as the dialog shows it (StoredText).
QString PatientFieldText(const std::string& stored);
// The bytes to store for a field the dialog showed as PatientFieldText(stored): a field the user left as it
// was keeps its stored bytes, so saving the record never rewrites a name it could not show exactly.
std::string PatientFieldBytes(const QString& edited, const std::string& stored);

class PatientDialog : public QDialog {
    Q_OBJECT
public:
    explicit PatientDialog(QWidget* parent = nullptr);
    // Edit1 .. Edit12, fields 1 .. 12 of the patient record.
    std::array<QLineEdit*, 12> edits{};
};

class MarkerDialog : public QDialog {
    Q_OBJECT
public:
    explicit MarkerDialog(QWidget* parent = nullptr);
    // Shows the list lines (time, TAB, text); the tab stop lies past the widest time, so the texts stand in one
    // column whether the times are seconds or clock times.
    void SetLines(const QStringList& lines);
    QLabel* Label1;
    QPlainTextEdit* Memo1;
};

}  // namespace shell_ui
