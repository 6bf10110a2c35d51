#pragma once
// Every modal question, message, file chooser and dialog of the programs goes through the current Prompter, so
// that tests can answer them. The default one shows the real Qt dialogs.

#include <QColor>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace common_ui {

enum class Icon { Information, Warning, Error, Question };

// Buttons of a message box; several are combined with |.
enum Button : int { Ok = 1, Cancel = 2, Yes = 4, No = 8, Retry = 16 };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box titled by its kind (MessageTitle); returns the button chosen (Cancel when closed otherwise and
    // Cancel is offered, else No when offered, else Ok: a box offering only Retry answers Ok when it is closed
    // without it).
    virtual Button Message(QWidget* parent, Icon icon, const QString& text, int buttons) = 0;

    // Runs a modal dialog of our own and returns its result (QDialog::Accepted or Rejected).
    virtual int ExecDialog(QDialog& dialog) = 0;

    // File choosers. `filterIndex` is 1-based in and out. An empty result means cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QStringList& filters, int* filterIndex) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& proposedName, const QString& filter, const QString& defaultSuffix) = 0;
    // A save chooser offering several file types; `filterIndex` (1-based) is the type shown first and, on return,
    // the type chosen. The default asks SaveFileName with all the types and leaves the index as it was.
    virtual QString SaveFileNameOfType(QWidget* parent, const QString& caption, const QString& folder,
                                       const QString& proposedName, const QStringList& filters, int* filterIndex,
                                       const QString& defaultSuffix);
    virtual QString ExistingFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;
    virtual QColor ChooseColour(QWidget* parent, const QColor& initial) = 0;

    virtual void Beep() = 0;
};

// The one rule for the titles of message boxes: the box's kind, "Information", "Warning", "Error" or "Confirm".
QString MessageTitle(Icon icon);

// The prompter in use; SetPrompter(nullptr) returns to the real dialogs. The caller keeps ownership.
Prompter& Prompts();
void SetPrompter(Prompter* prompter);

// Shortcuts for the common boxes.
void Inform(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text, Icon icon = Icon::Question);
// A beep and an error box whose only button is Retry; true when Retry was chosen (not when the box was closed).
bool RetryError(QWidget* parent, const QString& text);

// The real dialogs.
class DefaultPrompter : public Prompter {
public:
    Button Message(QWidget* parent, Icon icon, const QString& text, int buttons) override;
    int ExecDialog(QDialog& dialog) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters,
                         int* filterIndex) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter, const QString& defaultSuffix) override;
    QString SaveFileNameOfType(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& proposedName, const QStringList& filters, int* filterIndex,
                               const QString& defaultSuffix) override;
    QString ExistingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    QColor ChooseColour(QWidget* parent, const QColor& initial) override;
    void Beep() override;
};

}  // namespace common_ui
