#pragma once
// The recording's start as the imports leave it (date text, time text) and the optional first line that the RR
// work file and the RRI file carry. Time texts come in several forms ("9:05:03 AM", "14:22:10.250",
// "hh : nn : ss.zzz"); they are parsed into their parts and written as H:MM:SS.

#include <optional>
#include <string>
#include <string_view>

namespace prep {

struct ClockTime {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Reads a time-of-day text: blanks are ignored; H:MM, H:MM:SS or H:MM:SS.fff (',' also accepted before the
// fraction); an AM/PM suffix (any case, dots allowed) makes the hour 1..12 with 12 AM = 0 and 12 PM = 12.
// Nothing when the text is not a valid time of day.
std::optional<ClockTime> ParseClockTime(std::string_view text);

// H:MM:SS (hours unpadded); the milliseconds are dropped.
std::string FormatClockTime(const ClockTime& t);

// The clock time `seconds` after `start`, wrapping at midnight; the fraction of a second is kept in milliseconds
// (truncated).
ClockTime AddSeconds(const ClockTime& start, double seconds);

// A date text the analysis program can take from a header line: not empty, with a digit, and without TAB, line
// break or ':' (a ':' would make the reader take it for a clock time).
bool IsValidDateText(std::string_view text);

// Where the recording's start comes from and whether the first line is wanted.
struct RecordingStartInfo {
    bool WriteRriFirstLine = false;  // [General] "RRI first line"
    bool StartTimeKnown = false;     // the source format carries a start date and time
    bool FromRepository = false;     // the recording came from the repository
    std::string RecordingDateText;
    std::string RecordingTimeText;

    // The settings ask for a first line (the texts may still be invalid).
    bool FirstLineWanted() const { return WriteRriFirstLine && StartTimeKnown && !FromRepository; }
    // The parsed start time when a first line is wanted and both texts are valid; nothing otherwise.
    std::optional<ClockTime> ValidStart() const;
};

// The first line "<date>\t<H:MM:SS>" for a start `offset_seconds` after the recording start, or nothing when no
// first line is to be written (not wanted, or date or time not valid).
std::optional<std::string> FirstLineText(const RecordingStartInfo& start, double offset_seconds = 0.0);

}  // namespace prep
