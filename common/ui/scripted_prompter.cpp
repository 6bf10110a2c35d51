/*
 * Answers prompts from queues filled beforehand and records much of what was asked, so code that
 * opens dialogs can run unattended. Each answer comes from the front of its queue; an empty queue
 * gives a default or cancelled answer instead of waiting.
 */
#include "common/ui/scripted_prompter.h"

#include <QDialog>

namespace common_ui {

Button ScriptedPrompter::Message(QWidget*, Icon icon, const QString& text, int buttons) {
    Button answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else {
        // With nothing queued, Yes | No answers Yes, so AskYesNo returns true. A queued answer is
        // returned even if the box does not offer it.
        answer = (buttons & Ok) ? Ok : (buttons & Yes) ? Yes : (buttons & Retry) ? Retry : Cancel;
    }
    messages.push_back(ShownMessage{icon, MessageTitle(icon), text, buttons, answer});
    return answer;
}

int ScriptedPrompter::ExecDialog(QDialog& dialog) {
    ++dialogsRun;
    if (dialogs.empty()) return QDialog::Rejected;
    // Taken off the queue before it runs, so a handler that opens another dialog gets the next
    // entry, not itself.
    auto handler = std::move(dialogs.front());
    dialogs.pop_front();
    return handler(dialog);
}

QString ScriptedPrompter::OpenFileName(QWidget*, const QString&, const QString& folder, const QStringList& filters,
                                       int* filterIndex) {
    // Recorded before the early return, so cancelled choosers are listed too.
    openFilterShown.push_back(filterIndex ? *filterIndex : 0);
    openFilterLists.push_back(filters);
    openFoldersShown.push_back(folder);
    if (openFiles.empty()) return {};
    QString f = openFiles.front();
    openFiles.pop_front();
    // Reached only when a file was queued; otherwise the index stays for a later call.
    if (!openFilterIndexes.empty()) {
        if (filterIndex) *filterIndex = openFilterIndexes.front();
        openFilterIndexes.pop_front();
    }
    return f;
}

QString ScriptedPrompter::SaveFileName(QWidget*, const QString&, const QString&, const QString& proposedName,
                                       const QString&, const QString&) {
    // SaveFileNameOfType comes through here as well, so both draw on the same queue.
    saveProposals.push_back(proposedName);
    if (saveFiles.empty()) return {};
    QString f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

QString ScriptedPrompter::SaveFileNameOfType(QWidget* parent, const QString& caption, const QString& folder,
                                             const QString& proposedName, const QStringList& filters, int* filterIndex,
                                             const QString& defaultSuffix) {
    saveFilterShown.push_back(filterIndex ? *filterIndex : 0);
    const QString f =
        SaveFileName(parent, caption, folder, proposedName, filters.join(QStringLiteral(";;")), defaultSuffix);
    if (!saveFilterIndexes.empty()) {
        if (filterIndex && !f.isEmpty()) *filterIndex = saveFilterIndexes.front();
        // Used up even when the chooser is cancelled, unlike in OpenFileName.
        saveFilterIndexes.pop_front();
    }
    return f;
}

QString ScriptedPrompter::ExistingFolder(QWidget*, const QString&, const QString&) {
    if (folders.empty()) return {};
    QString f = folders.front();
    folders.pop_front();
    return f;
}

QColor ScriptedPrompter::ChooseColour(QWidget*, const QColor&) {
    // An invalid colour, as the Qt dialog gives on cancel.
    if (colours.empty()) return {};
    QColor c = colours.front();
    colours.pop_front();
    return c;
}

QStringList ScriptedPrompter::Texts() const {
    QStringList out;
    for (const ShownMessage& m : messages) out << m.text;
    return out;
}

}  // namespace common_ui
