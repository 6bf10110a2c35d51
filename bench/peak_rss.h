#pragma once
// The process's peak resident memory, for the benchmarks that report it beside their throughput.

#include <fstream>
#include <string>

namespace bench_support {

// VmHWM of /proc/self/status in MB; 0 where it cannot be read.
inline double PeakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, key);
    }
    return 0;
}

}  // namespace bench_support
