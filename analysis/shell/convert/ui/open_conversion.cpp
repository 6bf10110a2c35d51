#include "analysis/shell/convert/ui/open_conversion.h"

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/convert/output_files.h"
#include "analysis/shell/convert/ui/converter_dialog.h"
#include "analysis/shell/recording_load.h"
#include "common/file_util.h"
#include "common/platform/drives.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace shell_ui {

namespace {

namespace cv = shell::convert;

// The refusal, followed by what the conversion passed over (which often tells why nothing was left).
void Refuse(QWidget* parent, const cv::Diagnostic& d, const std::vector<cv::Diagnostic>& notices = {}) {
    std::vector<cv::Diagnostic> all{d};
    all.insert(all.end(), notices.begin(), notices.end());
    common_ui::Prompts().Beep();
    common_ui::ShowError(parent, QString::fromStdString(cv::MessageText(all)));
}

}  // namespace

std::optional<ConvertedFile> ConvertForOpen(QWidget* parent, shell::AnalysisSession& session,
                                            const shell::InputFormatInfo& format, const QString& source,
                                            const ConversionHooks& hooks) {
    const std::string path = QDir::toNativeSeparators(source).toStdString();
    const auto text = common::ReadWholeFile(path);
    if (!text) {
        Refuse(parent, {cv::DiagnosticKind::kUnreadable, 0, "Cannot read file " + path + ".", 0});
        return std::nullopt;
    }
    const cv::Recognition recognition =
        format.recognize(*text, path, cv::StoredOptions(session, format.settings, path));
    if (recognition.refusal) {
        Refuse(parent, *recognition.refusal);
        return std::nullopt;
    }
    cv::Options options = recognition.options;
    if (format.dialog != cv::DialogKind::kNone) {
        ConverterDialog dialog(format.dialog, recognition, parent);
        if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
        options = dialog.Result();
        cv::StoreOptions(session, format.settings, options);
        if (hooks.writeSettings) hooks.writeSettings(format.settings);
    }

    cv::Conversion conversion;
    {
        common_ui::BusyCursor busy;
        conversion = format.convert(*text, options);
    }
    if (conversion.refusal) {
        Refuse(parent, *conversion.refusal, conversion.notices);
        return std::nullopt;
    }
    // A column beyond the data line's last is read as its last one, and kept so, as the dialog will show it.
    if (format.dialog != cv::DialogKind::kNone && conversion.column && *conversion.column != options.column) {
        options.column = *conversion.column;
        cv::StoreOptions(session, format.settings, options);
        if (hooks.writeSettings) hooks.writeSettings(format.settings);
    }
    // Nothing is written that the loader would then refuse (one beat, no tachogram): the refusal names the
    // selected file and comes with the lines the conversion passed over.
    const std::string sourceName = QFileInfo(source).fileName().toStdString();
    if (const auto why =
            shell::LoadRefusal(conversion.rri, sourceName, format.code, session.resampled.ResampleInterval)) {
        Refuse(parent, {cv::DiagnosticKind::kNoIntervals, 0, *why, 0}, conversion.notices);
        return std::nullopt;
    }
    // The RRI file goes beside the source, or into the results folder when the source lies on a CD-ROM; its side
    // files are named from where it finally lies.
    auto inform = [parent](const std::string& message) {
        common_ui::Prompts().Beep();
        common_ui::Inform(parent, QString::fromStdString(message));
    };
    const std::string rri =
        platform::JeCD(cv::RriPathFor(path, conversion.outputName), true, session.folders.ResultsDir, inform,
                       hooks.isCdRom ? hooks.isCdRom : platform::IsOnCdRom);
    const std::vector<cv::OutputFile> files = cv::OutputFiles(rri, conversion, path);
    if (const auto same = cv::CheckAgainstSource(path, files)) {
        Refuse(parent, *same);
        return std::nullopt;
    }
    if (hooks.confirmWrite && !hooks.confirmWrite(files)) return std::nullopt;
    try {
        common_ui::BusyCursor busy;
        cv::WriteTogether(files);
    } catch (const std::exception& e) {
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return ConvertedFile{QString::fromStdString(rri), std::move(conversion.notices)};
}

}  // namespace shell_ui
