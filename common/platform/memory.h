#pragma once
// The computer's memory figures for the About box and the introduction panel.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct MemoryStatus {
    std::uint64_t TotalPhysicalBytes = 0;
    std::uint64_t AvailablePhysicalBytes = 0;
    int MemoryLoadPercent = 0;  // share of physical memory in use, 0..100
};

// The figures of a /proc/meminfo text (MemTotal and MemAvailable, else MemFree); nothing without MemTotal.
std::optional<MemoryStatus> ParseMemInfo(std::string_view text);

// The current figures (/proc/meminfo, else sysinfo); all zero when neither can be read.
MemoryStatus GetMemoryStatus();

}  // namespace platform
