#pragma once
// The RRI file: RR intervals as text, one beat per line, with an optional date/time header line.
// Only the last field of a data line counts; beat times are rebuilt from the intervals as a single-precision
// running sum. The writer keeps the header or clock-time form of the file that was read.

#include "analysis/shell/session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What one RRI file holds.
struct RriContents {
    BeatSeries beats;                     // BeatRR, BeatTime, BeatCount (BeatCount = last index)
    std::optional<double> FileStartTime;  // time of day (day fraction) from the header or the first clock time
    bool RriHasHeader = false;
    bool RriClockTimes = false;
    std::string RriDateText, RriTimeText;
    std::vector<std::string> notices;  // informative messages (capacity stop)
};

// Reads the RRI file at `path`. Throws common::UserError with the text to show, naming the file, when the file
// cannot be read, its first line is neither a data line nor a header with a time ("... is not an RR interval
// file: line 1 holds no time and RR interval"), a header time is not a time of day, a data line after the first
// accepted one holds a negative interval ("Line N: negative RR interval.") or a value that is not a number, an
// interval is longer than a day ("Line N: RR interval of ... ms is longer than a day."), or no line gives a
// positive interval. Text quoted from the file is at most 40 characters, controls shown as '?'. Reading stops at
// kBeatCapacity beats with one notice.
RriContents ReadRRIFile(const std::string& path);

// The same over text already in memory (lines end with CR LF or LF); `fileName` names the file in messages.
RriContents ParseRRIText(std::string_view text, std::string_view fileName = {});

// The file-name part of a path, for messages.
std::string FileNameOf(const std::string& path);

// A time-of-day text as the header and clock data lines carry it: H:MM, H:MM:SS or H:MM:SS.fff (hours 0-23,
// minutes and seconds 0-59, any number of fraction digits). Gives the day fraction, nothing when invalid.
std::optional<double> ParseTimeOfDay(std::string_view text);

// Clock texts of a time (day fraction + elapsed seconds), rounded to whole milliseconds first so that
// 0:00:59.9996 reads "0:01:00.000", never "0:00:60.000". The time of day wraps at midnight.
std::string ClockTextHMS(double dayFraction, double elapsedSeconds);    // H:MM:SS (milliseconds dropped)
std::string ClockTextHMSms(double dayFraction, double elapsedSeconds);  // H:MM:SS.mmm

// Which beats Save As writes: every beat of an unzoomed view, else those with
// ViewStart <= BeatTime[k] <= ViewEnd (elapsed seconds).
struct RriSelection {
    bool zoomed = false;
    double start = 0, end = 0;
};
RriSelection SelectionOfView(const View& view);

// The text of the RRI file Save As writes for the selected beats, in the line form of the loaded file: with a
// header (date, one blank, H:MM:SS of the first written beat) followed by elapsed data lines, as clock data lines,
// or as elapsed data lines ("<BeatTime x 1000> <BeatRR>", two decimals). CR LF line ends. `beatsWritten`
// receives the number of beats in the text.
std::string FormatRRIFile(const BeatSeries& beats, const RecordingFacts& facts, const RriSelection& selection,
                          std::int64_t* beatsWritten = nullptr);

// Writes that text to `path` atomically and returns the number of beats written. Throws common::UserError when
// no beat lies in the selection (nothing is written then) or the file cannot be written.
std::int64_t WriteRRIFile(const std::string& path, const BeatSeries& beats, const RecordingFacts& facts,
                          const RriSelection& selection);

}  // namespace shell
