#pragma once
// Pictures of a chart as shown: on the clipboard (Copy to Clipboard) and in a bitmap file (Save as BMP File).

#include <QString>

class QCustomPlot;
class QWidget;

namespace shell_ui {

// Puts the chart on the clipboard as a vector picture (SVG) for programs that take one and as a bitmap for the
// rest; `title` names the SVG document.
void CopyChartToClipboard(QCustomPlot& chart, const QString& title);

// Asks for a bitmap file in `folder` (created when missing and the user agrees; else the recording's folder),
// proposing the recording's name, and writes the chart into it; a failed write is reported.
void SaveChartAsBmp(QCustomPlot& chart, const QString& folder, QWidget* parent, const QString& recordingPath = {});

}  // namespace shell_ui
