/*
 * Physical-memory figures are read from the text of /proc/meminfo, with the sysinfo call as the
 * Linux fallback. GetMemoryStatus hands the text to ParseMemInfo, which picks single lines out
 * with Field. Both routes end in Make, which bounds the figures and derives the load. No state is
 * kept, so each call takes a new reading.
 */
#include "common/platform/memory.h"

#include "common/file_util.h"
#include "common/numbers.h"

#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

namespace platform {

namespace {

// The value in kB of a "Name:   123 kB" line, nothing when the name is absent.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // The ':' must follow the name directly, so a longer name that merely starts with the one
        // sought does not match.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view v = line.substr(name.size() + 1);
            if (const std::size_t kb = v.find("kB"); kb != std::string_view::npos) v = v.substr(0, kb);
            const auto n = common::ParseInt(v);
            if (n && *n >= 0) return static_cast<std::uint64_t>(*n);
            return std::nullopt;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

MemoryStatus Make(std::uint64_t total, std::uint64_t avail) {
    MemoryStatus s;
    s.TotalPhysicalBytes = total;
    // Keeps the unsigned subtraction below from wrapping. A total of 1000 with 250 available gives
    // a load of 75.
    s.AvailablePhysicalBytes = avail < total ? avail : total;
    if (total > 0)
        s.MemoryLoadPercent = static_cast<int>(
            common::Round(100.0 * static_cast<double>(total - s.AvailablePhysicalBytes) / static_cast<double>(total)));
    return s;
}

}  // namespace

std::optional<MemoryStatus> ParseMemInfo(std::string_view text) {
    const auto total = Field(text, "MemTotal");
    if (!total) return std::nullopt;
    auto avail = Field(text, "MemAvailable");
    // Older kernels have no MemAvailable line. With neither line present, 0 counts as available
    // and the load comes out as 100.
    if (!avail) avail = Field(text, "MemFree");
    return Make(*total * 1024, avail.value_or(0) * 1024);
}

MemoryStatus GetMemoryStatus() {
    if (const auto text = common::ReadWholeFile("/proc/meminfo"))
        if (auto s = ParseMemInfo(*text)) return *s;
#if defined(__linux__)
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in blocks of mem_unit bytes; a unit of 0 is taken as one byte.
        const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        return Make(static_cast<std::uint64_t>(info.totalram) * unit, static_cast<std::uint64_t>(info.freeram) * unit);
    }
#endif
    return {};
}

}  // namespace platform
