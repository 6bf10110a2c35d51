#include "common/platform/file_info.h"

#include <QDateTime>
#include <QFileInfo>

namespace platform {

namespace {

// The locale's long time form names the time zone ("t"); a file time is shown as the clock reads.
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    return out.trimmed();
}

}  // namespace

std::optional<FileDateTime> GetFileInfo(const std::string& fileName, const QLocale& locale) {
    const QFileInfo info(QString::fromStdString(fileName));
    if (!info.exists()) return std::nullopt;
    const QDateTime modified = info.lastModified();
    FileDateTime out;
    out.date = locale.toString(modified.date(), QLocale::ShortFormat).toStdString();
    out.time = locale.toString(modified.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))).toStdString();
    return out;
}

}  // namespace platform
