#pragma once
// Texts of header facts in the File Info windows and the import windows' labels. Dates are shown in the user's
// locale, formatted here and nowhere else (the program-wide time format is left alone); durations of 24 hours and
// more show their total hours ("25:00:00").

#include <QString>

#include <cstdint>
#include <string>

namespace prep_import_ui {

QString RateText(double hz);                              // "250 Hz", "0.5 Hz"
QString LocalDateText(int year, int month, int day);      // short date of the locale; "-" when not a date
QString ClockText(int hour, int minute, int second);      // "09:05:03"
QString DurationText(std::int64_t samples, double rate);  // "H:MM:SS" of whole seconds, hours not wrapped
// The start date as the RRI first line carries it: "dd.mm.yyyy".
std::string RecordingDateText(int year, int month, int day);

}  // namespace prep_import_ui
