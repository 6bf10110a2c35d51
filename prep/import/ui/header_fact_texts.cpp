/*
 * Turns header numbers into display strings, with a dash where a date or rate is unusable.
 */
#include "prep/import/ui/header_fact_texts.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace prep_import_ui {

namespace {

// Pads to at least two digits and never cuts: 5 gives "05", 123 stays "123".
QString Two(std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

QString RateText(double hz) { return QString::number(hz, 'g', 10) + QStringLiteral(" Hz"); }

QString LocalDateText(int year, int month, int day) {
    const QDate d(year, month, day);
    return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QStringLiteral("-");
}

QString ClockText(int hour, int minute, int second) { return Two(hour) + ':' + Two(minute) + ':' + Two(second); }

QString DurationText(std::int64_t samples, double rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0)) return QStringLiteral("-");
    // Part seconds are dropped: 1000100 samples at 250 Hz are 4000.4 s, shown as "01:06:40".
    const auto seconds = static_cast<std::int64_t>(std::floor(static_cast<double>(samples) / rate));
    return Two(seconds / 3600) + ':' + Two(seconds / 60 % 60) + ':' + Two(seconds % 60);
}

std::string RecordingDateText(int year, int month, int day) {
    return (Two(day) + '.' + Two(month) + '.' + QString::number(year)).toStdString();
}

}  // namespace prep_import_ui
