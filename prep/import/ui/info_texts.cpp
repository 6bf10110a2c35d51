/*
 * Turns a file's modification time and a length in seconds into display text; a missing file gives
 * empty date and time texts.
 */
#include "prep/import/ui/info_texts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace prep_import_ui {

namespace {

// A missing file yields a null QDateTime, which the callers detect with isValid.
QDateTime Modified(const std::filesystem::path& file) {
    const QFileInfo info(QString::fromStdString(file.string()));
    return info.exists() ? info.lastModified() : QDateTime();
}

}  // namespace

// The date follows the system locale, while the time below has a fixed 24-hour form.
QString FileDateText(const std::filesystem::path& file) {
    const QDateTime t = Modified(file);
    return t.isValid() ? QLocale::system().toString(t.date(), QLocale::ShortFormat) : QString();
}

QString FileTimeText(const std::filesystem::path& file) {
    const QDateTime t = Modified(file);
    return t.isValid() ? t.time().toString(QStringLiteral("hh:mm:ss")) : QString();
}

QString DurationText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // The cap keeps the product at 1e18, within long long. Rounding before splitting lets carries
    // work: 59.9996 s becomes 60000 ms, shown as 00:01:00.000.
    const auto ms = static_cast<long long>(std::llround(std::min(seconds, 1e15) * 1000.0));
    const long long h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(z, 3, 10, QLatin1Char('0'));
}

}  // namespace prep_import_ui
