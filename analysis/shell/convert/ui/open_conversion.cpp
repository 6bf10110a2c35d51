#include "analysis/shell/convert/ui/open_conversion.h"

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/convert/output_files.h"
#include "analysis/shell/convert/ui/converter_dialog.h"
#include "common/file_util.h"
#include "common/platform/drives.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QDir>

#include <exception>

namespace shell_ui {

namespace {

namespace cv = shell::convert;

void Refuse(QWidget* parent, const cv::Diagnostic& d) {
    common_ui::Prompts().Beep();
    common_ui::ShowError(parent, QString::fromStdString(cv::MessageText({d})));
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
        Refuse(parent, *conversion.refusal);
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
    const std::vector<cv::OutputFile> files = cv::OutputFiles(rri, conversion);
    if (const auto same = cv::CheckAgainstSource(path, files)) {
        Refuse(parent, *same);
        return std::nullopt;
    }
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
