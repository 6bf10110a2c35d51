/*
 * Reads the machine's memory figures once into a small struct and formats them as text.
 */
#include "analysis/shell/ui/system_memory.h"

#include <QLocale>

#include "common/platform/memory.h"

namespace shell_ui {

MemoryFigures QueryMemory() {
    const platform::MemoryStatus status = platform::GetMemoryStatus();
    return MemoryFigures{status.TotalPhysicalBytes, status.MemoryLoadPercent};
}

QString PhysMemText(const MemoryFigures& m) {
    QLocale locale = QLocale::system();
    // The default options include group separators. 536870912 bytes give 524288, shown as "524,288
    // kB" in an English locale; a partial kB is dropped.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(static_cast<qulonglong>(m.totalBytes / 1024)) + QStringLiteral(" kB");
}

QString MemoryLoadText(const MemoryFigures& m) { return QStringLiteral("%1 %").arg(m.loadPercent); }

}  // namespace shell_ui
