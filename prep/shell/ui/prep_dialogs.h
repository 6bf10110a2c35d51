#pragma once
// The small dialogs of the preparation program: About box, Y axis scale, ECG window length, list of event markers
// and the repository browser.

#include "prep/shell/prep_settings.h"

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace common_ui {
class NumericEdit;
}

namespace prep_ui {

// "Ver. " and the program's version (at most 20 characters).
QString VersionText();

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const prep::Edition& edition, QWidget* parent = nullptr);
};

// TYscDlgForm "Y Axis Scale".
class YScaleDialog : public QDialog {
    Q_OBJECT
public:
    explicit YScaleDialog(QWidget* parent = nullptr);
    void Preset(double maximum, double minimum, bool automatic);
    double Maximum() const;
    double Minimum() const;
    bool Automatic() const;
    common_ui::NumericEdit* MaxEdit() const { return maxEdit_; }
    common_ui::NumericEdit* MinEdit() const { return minEdit_; }
    QCheckBox* AutoCheck() const { return auto_; }
    void accept() override;

private:
    void UpdateFields();
    common_ui::NumericEdit* maxEdit_;
    common_ui::NumericEdit* minEdit_;
    QCheckBox* auto_;
};

// TDialgForm: the ECG window length in seconds.
class WindowLengthDialog : public QDialog {
    Q_OBJECT
public:
    explicit WindowLengthDialog(QWidget* parent = nullptr);
    void Preset(int value, int minimum, int maximum);
    int Value() const;
    common_ui::NumericEdit* Edit() const { return edit_; }
    void accept() override;

private:
    common_ui::NumericEdit* edit_;
};

// TMarkerDlgForm "List of Event Markers".
class MarkerListDialog : public QDialog {
    Q_OBJECT
public:
    explicit MarkerListDialog(QWidget* parent = nullptr);
    void Fill(const QString& heading, const QStringList& lines);
    QString Heading() const;
    QStringList Lines() const;

private:
    QLabel* heading_;
    QPlainTextEdit* memo_;
};

// TRepositForm: the entries of the repository; "Open" chooses one, "Delete" and "Delete All" remove entries.
class RepositForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Choose, Manage };
    RepositForm(std::filesystem::path folder, Mode mode, QWidget* parent = nullptr);

    void Refresh();
    QStringList Entries() const;             // names shown in the list
    void Select(const QString& name);        // selects an entry by file name
    std::filesystem::path Selected() const;  // full path of the selected rpr file, empty when none
    void DeleteClick();
    void DeleteAllClick();

private:
    void Spremeni();
    std::filesystem::path folder_;
    std::filesystem::path selected_;
    QListWidget* list_;
    QLineEdit* edit_;
};

}  // namespace prep_ui
