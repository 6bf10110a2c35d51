#pragma once
// Memory figures of the intro panel and the About box.

#include <QString>

#include <cstdint>

namespace shell_ui {

struct MemoryFigures {
    std::uint64_t totalBytes = 0;
    int loadPercent = 0;  // memory in use, percent
};

MemoryFigures QueryMemory();
// Total physical memory in kB with the locale's thousands separator: "524,288 kB".
QString PhysMemText(const MemoryFigures& m);
// "57 %".
QString MemoryLoadText(const MemoryFigures& m);

}  // namespace shell_ui
