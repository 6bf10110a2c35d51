/*
 * Reads, copies and measures files and converts number, version and date texts. The three file
 * routines open their input through OpenForReading, so an empty name, a folder or a file that does
 * not open ends in a UserError before any other work. The two query routines add the time from
 * ModificationTime, whose failure leaves the time empty without failing the call.
 */
#include "prep/shell/prep_utils.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/user_error.h"

namespace prep {

namespace {

std::optional<LocalDateTime> ModificationTime(const std::filesystem::path& name) {
    std::error_code ec;
    const auto ft = std::filesystem::last_write_time(name, ec);
    if (ec) return std::nullopt;
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it becomes a time_t.
    const auto sys = std::chrono::file_clock::to_sys(ft);
    const std::time_t tt =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return std::nullopt;
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::ifstream OpenForReading(const std::filesystem::path& name) {
    std::error_code ec;
    // On some systems a folder opens as a stream and fails only when read, so it is turned away
    // here.
    if (name.empty() || std::filesystem::is_directory(name, ec))
        throw common::UserError("Cannot read file " + name.string() + ".");
    std::ifstream in(name, std::ios::binary);
    if (!in) throw common::UserError("Cannot open file " + name.string() + " for reading.");
    return in;
}

}  // namespace

double StrToFloatLenient(std::string_view text) { return common::StrToFloatAnySep(common::DropChar(text, ' ')); }

std::string Verzija(std::string_view fileVersion) {
    if (fileVersion.empty()) return kNoVersionText;
    return common::TextBeforeLast(".", fileVersion);
}

void CopyFileTXT(const std::filesystem::path& source, const std::filesystem::path& destination) {
    std::ifstream in = OpenForReading(source);
    common::AtomicOutFile out(destination);
    std::vector<char> buf(64 * 1024);
    // The last read may come up short and set the fail state, yet gcount still gives its bytes:
    // 100000 bytes arrive as 65536 and then 34464.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto got = in.gcount();
        if (got > 0) out.Write(buf.data(), static_cast<std::size_t>(got));
    }
    // bad() tells a read error from the normal end of file. Throwing here skips Commit, so a
    // partial copy does not replace the destination.
    if (in.bad()) throw common::UserError("Cannot read file " + source.string() + ".");
    out.Commit();
}

FileDateAndLines GetFileDateAndLines(const std::filesystem::path& name) {
    std::ifstream in = OpenForReading(name);
    FileDateAndLines r;
    std::vector<char> buf(64 * 1024);
    // Starting with a line break keeps an empty file at 0 lines. The value carries over from one
    // buffer to the next, so only the file's very last byte decides.
    char last = '\n';
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i)
            if (buf[i] == '\n') ++r.lines;
        if (got > 0) last = buf[got - 1];
    }
    if (in.bad()) throw common::UserError("Cannot read file " + name.string() + ".");
    if (last != '\n') ++r.lines;  // a last line without its line break
    r.modified = ModificationTime(name);
    return r;
}

FileDateAndSize GetFileDateAndSize(const std::filesystem::path& name) {
    // Only the open test is wanted and the temporary stream closes at once; file_size alone could
    // succeed on a file that cannot be read.
    OpenForReading(name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    if (ec) throw common::UserError("Cannot read the size of file " + name.string() + ".");
    return FileDateAndSize{static_cast<std::int64_t>(size), ModificationTime(name)};
}

std::string FormatLongFileDate(const LocalDateTime& t) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const char* month = (t.month >= 1 && t.month <= 12) ? kMonths[t.month - 1] : "";
    // Hours 0 and 12 both show as 12: 0:05 gives 12:05 AM, 15:07 gives 03:07 PM.
    int h12 = t.hour % 12;
    if (h12 == 0) h12 = 12;
    return std::string(month) + " " + std::to_string(t.day) + ". " + std::to_string(t.year) + " - " +
           common::ZeroPadInt(h12, 2, '0') + ":" + common::ZeroPadInt(t.minute, 2, '0') + " " +
           (t.hour < 12 ? "AM" : "PM");
}

}  // namespace prep
