#pragma once
// "Patient Record" (TPatientDlgForm, twelve fields) and "List of Event Markers" (TMarkerDlgForm).

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>

namespace shell_ui {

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
    QLabel* Label1;
    QPlainTextEdit* Memo1;
};

}  // namespace shell_ui
