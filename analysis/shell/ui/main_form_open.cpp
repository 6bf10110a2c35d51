// Opening a recording: the Open dialog with its file types, the converters, the load, recent files.

#include "analysis/shell/convert/ui/open_conversion.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/recording_load.h"
#include "analysis/shell/settings_store.h"
#include "analysis/shell/ui/main_form.h"
#include "analysis/shell/ui/settings_binding.h"
#include "common/platform/file_info.h"
#include "common/registry.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"
#include "common/user_error.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

namespace shell_ui {

namespace {
constexpr int kRecentMax = 10;
}  // namespace

void TMainForm::FileOpen() {
    const std::vector<shell::InputFormatInfo> formats = Formats();
    QStringList qfilters;
    for (const std::string& f : shell::OpenDialogFilters(formats)) qfilters << QString::fromStdString(f);
    const int formatCount = static_cast<int>(formats.size());
    int filterIndex = session_.facts.InputFormat;
    QString folder = QString::fromStdString(session_.folders.DataDir);
    bool settled = false;  // unsaved data-editor changes were asked about (once per command)
    QString savedEdits;    // the file they were saved to then
    for (;;) {
        QString chosen =
            common_ui::Prompts().OpenFileName(this, QStringLiteral("Open"), folder, qfilters, &filterIndex);
        if (chosen.isEmpty()) return;  // cancelled: everything stays as it was
        if (filterIndex < 1 || filterIndex > formatCount) filterIndex = 1;
        folder = QFileInfo(chosen).absolutePath();
        // The question comes before any conversion: Cancel leaves every file on disk as it was, and changes saved
        // now are saved to the file they were made on, before a conversion may replace it.
        if (!settled) {
            if (!SettleUnsavedEdits(&savedEdits)) return;
            settled = true;
        }
        QString rri = chosen;
        std::vector<shell::convert::Diagnostic> notices;
        if (filterIndex != 1) {
            ConversionHooks hooks;
            hooks.writeSettings = [this](const shell::convert::FormatSettings& settings) {
                settings_->WriteConverterSettings(settings);
            };
            hooks.confirmWrite = [this, &savedEdits, &chosen](const std::vector<shell::convert::OutputFile>& files) {
                return savedEdits.isEmpty() ||
                       !shell::convert::Touches(files, QDir::toNativeSeparators(savedEdits).toStdString()) ||
                       ReplaceSavedEdits(savedEdits, chosen);
            };
            auto converted =
                ConvertForOpen(this, session_, formats[static_cast<std::size_t>(filterIndex - 1)], chosen, hooks);
            if (!converted) continue;  // refused or cancelled: the Open dialog again, nothing written
            rri = converted->rriPath;
            notices = std::move(converted->notices);
        }
        if (LoadSettled(rri, filterIndex)) {
            settings_->WriteDataDirAndFormat();
            VrstaVhoda();
            if (!notices.empty()) common_ui::Inform(this, QString::fromStdString(shell::convert::MessageText(notices)));
        }
        return;
    }
}

bool TMainForm::ReplaceSavedEdits(const QString& savedTo, const QString& source) {
    // The conversion would overwrite the changes the user has just chosen to keep: never without asking.
    return common_ui::Prompts().Message(
               this, common_ui::Icon::Warning,
               QDir::toNativeSeparators(savedTo) +
                   QStringLiteral("\r\nholds the changes just saved from Data Editor.\r\nReplace it with the new "
                                  "conversion of ") +
                   QFileInfo(source).fileName() + QStringLiteral("?"),
               common_ui::Yes | common_ui::No) == common_ui::Yes;
}

std::vector<shell::InputFormatInfo> TMainForm::Formats() const {
    return parts_->formats(session_.system.TextFileExtension);
}

bool TMainForm::FileNalozi(const QString& fileName, int inputFormat) {
    // Every way to another recording (Open, a converter, Recent Files) asks first: edits are never dropped
    // without asking.
    return SettleUnsavedEdits() && LoadSettled(fileName, inputFormat);
}

bool TMainForm::LoadSettled(const QString& fileName, int inputFormat) {
    shell::LoadOutcome outcome;
    {
        common_ui::BusyCursor busy;
        shell::LoadRequest request;
        // The recording is known by its absolute path (caption, Recent Files, its folder): a path relative to the
        // folder the program was started from names another file, or none, once it runs from elsewhere.
        const QString path = fileName.isEmpty() ? fileName : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
        request.path = QDir::toNativeSeparators(path).toStdString();
        request.inputFormat = inputFormat;
        // The resampled dump is a work file: beside the settings (the program folder when it is writable).
        const QDir work(QString::fromStdString(settings_->Folder()));
        request.dumpPath = work.filePath(QStringLiteral("temp.$$$")).toStdString();
        try {
            outcome = shell::LoadRecording(session_, request);
        } catch (const std::exception& e) {
            // Nothing of the previous recording, its borders, edits or the window has changed.
            common_ui::ShowError(this, QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (auto info = platform::GetFileInfo(session_.facts.CurrentFileName)) {
        session_.facts.FileDateText = info->date;
        session_.facts.FileTimeText = info->time;
    }
    chart_->crossHair().hide();
    state_.CursorLastX = -1;
    state_.CursorDrawn = false;
    AddRecent(QString::fromStdString(session_.facts.CurrentFileName));
    setWindowTitle(CaptionText());
    chart_->setWindowTitle(QStringLiteral("Data File: ") +
                           QFileInfo(QString::fromStdString(session_.facts.CurrentFileName)).fileName().toUpper());
    pages_->setCurrentWidget(face_);
    UpdateTimeChecks();
    FileNarisi();
    UpdateMarkerBar();
    for (const std::string& n : outcome.notices) common_ui::Inform(this, QString::fromStdString(n));
    return true;
}

void TMainForm::HistoryListClick(const QString& fileName) {
    // Recent files are RRI files; their side files lie beside them.
    FileNalozi(fileName, 1);
}

void TMainForm::AddRecent(const QString& fileName) {
    recent_.removeAll(fileName);
    recent_.prepend(fileName);
    while (recent_.size() > kRecentMax) recent_.removeLast();
    recentMenu_->clear();
    for (const QString& f : recent_) {
        QAction* a = recentMenu_->addAction(f);
        connect(a, &QAction::triggered, this, [this, f] { HistoryListClick(f); });
    }
}

void TMainForm::LoadRecentFromRegistry() {
    recent_.clear();
    QStringList files;
    for (int i = 0; i < kRecentMax; ++i) {
        auto v = registry_->ReadString(shell::kRecentFilesKey, "File" + std::to_string(i));
        if (v && !v->empty()) files << QString::fromStdString(*v);
    }
    for (auto it = files.rbegin(); it != files.rend(); ++it) AddRecent(*it);
}

void TMainForm::SaveRecentToRegistry() {
    if (!registry_->KeyExists(shell::kProductKey)) return;
    for (int i = 0; i < kRecentMax; ++i) {
        registry_->WriteString(shell::kRecentFilesKey, "File" + std::to_string(i),
                               i < recent_.size() ? recent_.at(i).toStdString() : std::string());
    }
}

}  // namespace shell_ui
