/*
 * Puts modal Qt dialogs behind a replaceable object. The free functions look the prompter up
 * through Prompts() at each call, so one installed with SetPrompter answers from the next call on.
 * DefaultPrompter builds a dialog per call, blocks until it closes and translates the outcome into
 * the program's own terms: Button values, 1-based filter indexes, an empty string for a cancelled
 * chooser.
 */
#include "common/ui/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>

namespace common_ui {

namespace {
// Built on first use, so it is ready however early Prompts() is called.
DefaultPrompter& Default() {
    static DefaultPrompter prompter;
    return prompter;
}
// Null selects the default. Later calls go through this bare pointer, so a prompter must be
// replaced here before it is destroyed.
Prompter* current = nullptr;

// The file dialog keeps its filters simplified (a run of blanks becomes one), so a filter is selected and found
// again by its simplified text; otherwise a filter with two blanks in it is never preselected and reads back as
// no filter at all.
void SelectFilter(QFileDialog& dlg, const QStringList& filters, const int* filterIndex) {
    // With three filters, 1 to 3 are accepted and 3 picks filters.at(2); 0 or 4 leaves the
    // dialog's own choice.
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
        dlg.selectNameFilter(filters.at(*filterIndex - 1).simplified());
}

// Gives the 1-based place of the first match, or 0 for none. Two filters that differ only in the
// length of their blanks both read back as the earlier one.
int SelectedFilter(const QFileDialog& dlg, const QStringList& filters) {
    const QString chosen = dlg.selectedNameFilter();
    for (int i = 0; i < filters.size(); ++i)
        if (filters.at(i).simplified() == chosen) return i + 1;
    return 0;
}
}  // namespace

Prompter& Prompts() { return current ? *current : Default(); }
void SetPrompter(Prompter* prompter) { current = prompter; }

QString MessageTitle(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QStringLiteral("Information");
        case Icon::Warning:
            return QStringLiteral("Warning");
        case Icon::Error:
            return QStringLiteral("Error");
        case Icon::Question:
            break;
    }
    return QStringLiteral("Confirm");
}

void Inform(QWidget* parent, const QString& text) { Prompts().Message(parent, Icon::Information, text, Ok); }
void ShowError(QWidget* parent, const QString& text) { Prompts().Message(parent, Icon::Error, text, Ok); }
// Closing the default box counts as No, because Message falls back to No when Cancel is not
// offered.
bool AskYesNo(QWidget* parent, const QString& text, Icon icon) {
    return Prompts().Message(parent, icon, text, Yes | No) == Yes;
}
bool RetryError(QWidget* parent, const QString& text) {
    // Comes first because Message blocks until the box is answered.
    Prompts().Beep();
    return Prompts().Message(parent, Icon::Error, text, Retry) == Retry;
}

Button DefaultPrompter::Message(QWidget* parent, Icon icon, const QString& text, int buttons) {
    QMessageBox box(parent);
    switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    box.setWindowTitle(MessageTitle(icon));
    box.setText(text);
    QMessageBox::StandardButtons std;
    // Mapped bit by bit because the Button values are not Qt's: Yes | No is 12 here and sets two
    // separate Qt flags.
    if (buttons & Ok) std |= QMessageBox::Ok;
    if (buttons & Yes) std |= QMessageBox::Yes;
    if (buttons & No) std |= QMessageBox::No;
    if (buttons & Retry) std |= QMessageBox::Retry;
    if (buttons & Cancel) std |= QMessageBox::Cancel;
    box.setStandardButtons(std);
    // A box whose only button is Retry can still be closed (its close button, Escape); that answer is not Retry.
    if (buttons == Retry) {
        // Qt makes the only button of a box its escape button, so closing would read as Retry. The
        // hidden Cancel takes that role; exec() then returns Cancel and the default case below
        // turns it into Ok.
        QAbstractButton* closed = box.addButton(QMessageBox::Cancel);
        closed->hide();
        box.setEscapeButton(closed);
    }
    const int r = box.exec();
    switch (r) {
        case QMessageBox::Ok:
            return Ok;
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        case QMessageBox::Retry:
            return Retry;
        default:
            // A clicked Cancel arrives here too, having no case of its own.
            return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
}

int DefaultPrompter::ExecDialog(QDialog& dialog) { return dialog.exec(); }

QString DefaultPrompter::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                      const QStringList& filters, int* filterIndex) {
    QFileDialog dlg(parent, caption, folder);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setOption(QFileDialog::ReadOnly, true);
    dlg.setNameFilters(filters);
    // Must follow setNameFilters, as only a filter already in the list can be selected.
    SelectFilter(dlg, filters, filterIndex);
    // Cancelling returns before the index is written, so the caller keeps its value; the emptiness
    // test guards first() below.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    if (filterIndex) *filterIndex = SelectedFilter(dlg, filters);
    return dlg.selectedFiles().first();
}

QString DefaultPrompter::SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& proposedName, const QString& filter,
                                      const QString& defaultSuffix) {
    QFileDialog dlg(parent, caption, folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(filter);
    // The dialog adds this to a name typed without a suffix.
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.selectFile(proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString Prompter::SaveFileNameOfType(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& proposedName, const QStringList& filters, int*,
                                     const QString& defaultSuffix) {
    // Qt splits a filter string at the double semicolon, so one string carries the whole list to a
    // prompter that overrides only SaveFileName.
    return SaveFileName(parent, caption, folder, proposedName, filters.join(QStringLiteral(";;")), defaultSuffix);
}

QString DefaultPrompter::SaveFileNameOfType(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& proposedName, const QStringList& filters, int* filterIndex,
                                            const QString& defaultSuffix) {
    QFileDialog dlg(parent, caption, folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(filters);
    SelectFilter(dlg, filters, filterIndex);
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.selectFile(proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    if (filterIndex) *filterIndex = SelectedFilter(dlg, filters);
    return dlg.selectedFiles().first();
}

QString DefaultPrompter::ExistingFolder(QWidget* parent, const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QColor DefaultPrompter::ChooseColour(QWidget* parent, const QColor& initial) {
    // Cancelling gives an invalid colour, not the initial one, so a caller tells the two apart
    // with isValid().
    return QColorDialog::getColor(initial, parent);
}

void DefaultPrompter::Beep() { QApplication::beep(); }

}  // namespace common_ui
