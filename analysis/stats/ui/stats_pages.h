#pragma once
// Installs the factories of the four statistics pages into the program's catalogue:
//     stats_ui::InstallStatisticsPages(parts);
// after which Statistics (F2), Segmented Statistics (F3), Histogram (F5) and Poincare Plot (F6) open their pages.

namespace shell_ui {
struct ProgramParts;
}

namespace stats_ui {

void InstallStatisticsPages(shell_ui::ProgramParts& parts);

}  // namespace stats_ui
