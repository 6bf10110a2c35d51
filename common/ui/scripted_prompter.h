#pragma once
// A Prompter for window tests: answers come from queues the test fills, and every message shown is recorded.
// An unexpected question (empty queue) is answered with the box's first button and recorded as well, so a test
// never hangs on a modal box. Install it with ScopedPrompter.

#include "common/ui/prompt.h"

#include <deque>
#include <functional>
#include <vector>

namespace common_ui {

struct ShownMessage {
    Icon icon;
    QString title, text;  // the title the box has (MessageTitle)
    int buttons;
    Button answer;
};

class ScriptedPrompter : public Prompter {
public:
    std::deque<Button> answers;                        // next answers to message boxes
    std::deque<std::function<int(QDialog&)>> dialogs;  // handlers of our own modal dialogs
    std::deque<QString> openFiles;                     // Open dialog results ("" = cancel)
    std::deque<int> openFilterIndexes;                 // filter index chosen with each open (optional)
    std::deque<QString> saveFiles;                     // Save dialog results ("" = cancel)
    std::deque<int> saveFilterIndexes;                 // file type chosen with each typed save (optional)
    std::deque<QString> folders;
    std::deque<QColor> colours;

    std::vector<ShownMessage> messages;        // everything shown, in order
    std::vector<int> openFilterShown;          // filter index each Open dialog was shown with
    std::vector<QStringList> openFilterLists;  // the filter list of each Open dialog
    std::vector<QString> openFoldersShown;     // folder each Open dialog was shown in
    std::vector<QString> saveProposals;        // proposed names of the Save dialogs
    std::vector<int> saveFilterShown;          // file type each typed Save dialog was shown with
    int beeps = 0;
    int dialogsRun = 0;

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
    void Beep() override { ++beeps; }

    // Texts of the messages shown so far.
    QStringList Texts() const;
};

class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& p) { SetPrompter(&p); }
    ~ScopedPrompter() { SetPrompter(nullptr); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
};

}  // namespace common_ui
