#pragma once
// Texts of the AcqKnowledge, CODAS and MIT File Info windows: the source's file date and time, and durations.

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <cmath>
#include <filesystem>

#include "prep/import/ui/file_info_dialog.h"

namespace prep_import_ui::acq_wdq {

// "Created (date)" and "Created (time)": the file's last change in the user's locale.
inline std::vector<InfoRow> CreatedRows(const std::filesystem::path& file) {
    const QDateTime when = QFileInfo(QString::fromStdString(file.string())).lastModified();
    const QLocale locale = QLocale::system();
    return {{QStringLiteral("Created (date)"), locale.toString(when.date(), QLocale::ShortFormat)},
            {QStringLiteral("Created (time)"), locale.toString(when.time(), QStringLiteral("hh:mm:ss"))}};
}

// "hh : nn : ss.zzz"; 24 hours and more show the total hours.
inline QString DurationText(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    const auto ms = static_cast<long long>(std::llround(seconds * 1000));
    return QStringLiteral("%1 : %2 : %3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// A rate in its shortest form and " Hz" ("333.333333333333 Hz" has 15 significant digits at most).
inline QString RateText(double hz) { return QString::number(hz, 'g', 15) + QStringLiteral(" Hz"); }

}  // namespace prep_import_ui::acq_wdq
