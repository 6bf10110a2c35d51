// Main-window commands: Save As, chart picture, help, default input format, preference sets, preferences and
// system dialogs, exit.

#include "analysis/shell/input_formats.h"
#include "analysis/shell/rri_file.h"
#include "analysis/shell/ui/chart_picture.h"
#include "analysis/shell/ui/desktop_pages.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/settings_binding.h"
#include "common/file_util.h"
#include "common/platform/process.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell_ui {

// Carries out the main window's commands for saving, chart pictures, help, settings and leaving
// the program. Saving goes through SaveRri, which Save As calls for the part in view and
// SettleUnsavedEdits calls for the whole recording. The settings commands change the session or
// call a dialog hook, then refresh the menu or chart to match. Leaving runs from FileExit through
// close() and closeEvent to FormClose, where a false result keeps the window open.
void TMainForm::FileSaveAs() {
    if (session_.beats.Empty()) return;
    SaveRri(false);
}

// False covers both a cancelled dialog and a failed write, so callers must read it as "nothing
// saved". savedTo is set only after the write succeeds.
bool TMainForm::SaveRri(bool wholeRecording, QString* savedTo) {
    const QString proposed = QFileInfo(QString::fromStdString(session_.facts.CurrentFileName)).fileName();
    const QString path = common_ui::Prompts().SaveFileName(
        this, QStringLiteral("Save As"), QString::fromStdString(session_.folders.DataDir), proposed,
        QStringLiteral("RR-Intervals files (*.RRI *.rri)"), QStringLiteral("RRI"));
    if (path.isEmpty()) return false;
    try {
        common_ui::BusyCursor busy;
        // A default-constructed selection stands for the whole recording and replaces the one
        // taken from the view.
        shell::RriSelection selection = shell::SelectionOfView(session_.view);
        if (wholeRecording) selection = shell::RriSelection{};
        shell::WriteRRIFile(QDir::toNativeSeparators(path).toStdString(), session_.beats, session_.facts, selection);
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    if (savedTo) *savedTo = path;
    return true;
}

void TMainForm::SaveAsBMP1Click() {
    SaveChartAsBmp(*chart_, QString::fromStdString(session_.folders.ResultsDir), this,
                   QString::fromStdString(session_.facts.CurrentFileName));
    chart_->Redraw();
}

void TMainForm::CopytoClipboard1Click() { CopyChartToClipboard(*chart_, windowTitle()); }

void TMainForm::ChartEditor2Click() {
    if (Hooks().chartEditor) {
        Hooks().chartEditor(*chart_, this);
        chart_->Redraw();
    } else {
        ShowCommandPlaceholder(QStringLiteral("Chart Editor"));
    }
}

void TMainForm::HelpContents1Click() {
    StartHelp(QStringLiteral("Tarvolin Qumo help file is NOT installed on this computer!"));
}

void TMainForm::StartHelp(const QString& missingMessage) {
    const QString help =
        QDir(QString::fromStdString(session_.folders.ProgramDir)).filePath(QStringLiteral("Darerazo_Zeve.exe"));
    // A help program that exists but does not start falls through to the same message as a missing
    // one.
    if (common::FileCanOpen(help.toStdString()) && platform::StartDetached(help.toStdString())) return;
    common_ui::Inform(this, missingMessage);
}

void TMainForm::About2Click() {
    if (Hooks().about) {
        Hooks().about(this);
        return;
    }
    common_ui::Inform(this,
                      QString::fromStdString(session_.identity.ProgramName + "\n" + session_.identity.VersionText));
}

// The new format is stored, written to the settings and ticked in the menu before FileOpen runs,
// so it is already in force there.
void TMainForm::SetInputFormat(int format) {
    session_.facts.InputFormat = format;
    settings_->WriteInputFormat();
    VrstaVhoda();
    FileOpen();
}

void TMainForm::VrstaVhoda() {
    const std::vector<shell::InputFormatInfo> formats = Formats();
    // Menu items and formats are paired by row, so both must keep the same order. The tick
    // compares the format's code, not its row number.
    for (std::size_t i = 0; i < formatItems_.size() && i < formats.size(); ++i) {
        QAction* a = formatItems_[i];
        a->setText(QString::fromStdString(formats[i].title));
        a->setChecked(formats[i].code == session_.facts.InputFormat);
    }
}

// The new set must be active before the drawing steps run. The chart is redrawn once, after
// periods, segments and markers are up to date.
void TMainForm::SetPreferenceSet(int set) {
    session_.settings.ActivePreferenceSet = set;
    settings_->WriteScreen();
    Opcija();
    OsveziDN();
    NarisiSegmente();
    RedrawMarkersIfShown();
    chart_->Redraw();
}

void TMainForm::Preferences1Click() {
    // Only set 3 can be edited. With set 1 active, for example, the command ends here and
    // DesktopPage keeps its value.
    if (session_.settings.ActivePreferenceSet != 3) return;
    state_.DesktopPage = desktop::kTachogramPage;
    if (!Hooks().preferences) {
        ShowCommandPlaceholder(QStringLiteral("Preferences"));
        return;
    }
    Hooks().preferences(*this, desktop::kTachogramPage);
    // Accepted or not, the stored set is applied again (Cancel undoes what the dialog showed live).
    Opcija();
    chart_->Redraw();
}

void TMainForm::System1Click() {
    state_.DesktopPage = desktop::kSystemPage;
    if (!Hooks().preferences) {
        ShowCommandPlaceholder(QStringLiteral("System settings"));
        return;
    }
    // Settings are written only when the hook returns true. The format menu is then refreshed, as
    // its titles depend on the text format's extension.
    if (Hooks().preferences(*this, desktop::kSystemPage)) {
        settings_->WriteSystemPage();
        VrstaVhoda();
    }
    chart_->Redraw();
}

// Yes only requests the close; closeEvent may still refuse it if the user cancels the question
// about unsaved edits.
void TMainForm::FileExit() {
    if (common_ui::Prompts().Message(this, common_ui::Icon::Information, QStringLiteral("Do you wish to exit?"),
                                     common_ui::Yes | common_ui::No) == common_ui::Yes) {
        close();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Stays true if FormClose throws, so the window still closes once the error has been shown.
    bool close = true;
    try {
        close = FormClose();
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    if (close)
        event->accept();
    else
        event->ignore();
}

// True means the caller may go on: nothing was edited, the user answered No, or the save
// succeeded. Backing out of the file dialog after Yes counts as false.
bool TMainForm::SettleUnsavedEdits(QString* savedTo) {
    if (!session_.facts.DataEdited) return true;
    const common_ui::Button answer = common_ui::Prompts().Message(
        this, common_ui::Icon::Question, QStringLiteral("Save changes made by Data Editor to RRI file?"),
        common_ui::Yes | common_ui::No | common_ui::Cancel);
    if (answer == common_ui::Cancel) return false;
    // The edited recording is saved whole, whatever part of it the window shows.
    return answer != common_ui::Yes || SaveRri(true, savedTo);
}

bool TMainForm::FormClose() {
    // A repeated close asks nothing and saves nothing again.
    if (closing_) return true;
    if (!SettleUnsavedEdits()) return false;
    // A failure here is shown but does not stop the later steps or the closing.
    try {
        settings_->SaveAtExit([this](const std::string& question) {
            return common_ui::AskYesNo(this, QString::fromStdString(question));
        });
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    try {
        SaveRecentToRegistry();
        SavePlacement();
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    // A missing file does no harm: remove() returns false and the result is ignored.
    QFile::remove(QDir(QString::fromStdString(settings_->Folder())).filePath(QStringLiteral("temp.$$$")));
    closing_ = true;
    return true;
}

}  // namespace shell_ui
