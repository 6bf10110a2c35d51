#pragma once
// The preferences dialog of the preparation program (TDesktopForm): colours and switches of the active desktop
// with a preview on the main window, the RR-graph zoom colours, the R-wave detector, the band-pass limits, the
// RRI folder, extensions, exit policies and display switches. OK writes them into the settings file in memory.

#include "prep/shell/session.h"

#include <QDialog>

#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace common_ui {
class NumericEdit;
}

namespace prep_ui {

class TMainForm;

class TDesktopForm : public QDialog {
    Q_OBJECT
public:
    TDesktopForm(TMainForm& form, prep::PrepSession& session, QWidget* parent = nullptr);

    // Preferences1Click: fills the controls from the active desktop and the settings.
    void Fill();
    // After OK: stores the controls into the desktop, the settings and the INI document, in the fixed key order.
    void Apply();

    // Colour swatch of a desktop element (zoom colours: -1 frame, -2 area).
    QColor Swatch(int element) const;
    // Chooses a colour through the prompter, as the swatch's button does.
    void ChooseColour(int element);
    common_ui::NumericEdit* Field(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QPushButton* Button(const char* name) const;
    QTabWidget* Pages() const { return pages_; }
    void ButtonDefClick();
    void accept() override;

private:
    void BuildColourPage(QWidget* page, const std::vector<std::tuple<const char*, const char*, int>>& rows,
                         const char* noBack, const char* gradient, const char* direction);
    void Preview();
    void SetRriPathState();

    TMainForm& form_;
    prep::PrepSession& s_;
    std::map<int, QPushButton*> swatches_;  // element -> swatch
    std::map<int, QColor> colours_;
    QTabWidget* pages_;
    QComboBox* direction1_ = nullptr;
    QComboBox* direction2_ = nullptr;
    QButtonGroup* autosave_ = nullptr;
    QButtonGroup* savePolicy_ = nullptr;
    QLineEdit* rrDir_ = nullptr;
    QPushButton* rrDirButton_ = nullptr;
    QLineEdit* ecgExt_ = nullptr;
    QLineEdit* txtExt_ = nullptr;
    QPushButton* advanced_ = nullptr;
};

}  // namespace prep_ui
