#pragma once
// Display state of the main window that the analysis windows also read: value-axis scale, time axis, grid and
// segments, the cross-hair bookkeeping and the texts of the visible window. Kept here rather than in the core
// session because it is about how the tachogram is shown.

#include "analysis/shell/one_based.h"
#include "analysis/shell/tachogram_view.h"

#include <cstdint>
#include <string>

namespace shell_ui {

struct MainWindowState {
    // Value axis.
    bool AutoScale = true;
    std::int32_t ScaleRRMin = 300, ScaleRRMax = 1500, ScaleHRMin = 40, ScaleHRMax = 200;
    double AxisMin = 0, AxisMax = 1, DisplayMin = 0, DisplayMax = 1;
    shell::OneBased<double, 2> QuantityMin{}, QuantityMax{};
    // The fixed range of quantity q (1 RR, 2 HR) as the tachogram draws it: every page that reads the stored
    // limits reads them through this, so a pair kept the wrong way round or equal means the same range everywhere.
    shell::ValueRange FixedRange(int q) const {
        return q == 1 ? shell::ValueAxisRange(false, 0, 0, ScaleRRMin, ScaleRRMax)
                      : shell::ValueAxisRange(false, 0, 0, ScaleHRMin, ScaleHRMax);
    }

    // Time axis, grid, segments.
    bool TimeAxisHMS = false;
    bool ShowGrid = true;
    bool ShowTimeSegments = false;
    int PlotPenWidth = 1;
    bool DisplayReady = false;

    // Texts of the visible window (start, end) for the analysis windows' headers.
    std::string ScratchText2, ScratchText3;

    // Cross-hair and readouts.
    bool CursorDrawn = false;
    int CursorLastX = -1, CursorLastY = -1;

    // Window-size values the analysis windows lay out by.
    int MainClientWidth = 0, MainClientHeight = 0, ChartTop = 0;

    // Preferences dialog page to show (1 Tachogram, 4 System, ...).
    int DesktopPage = 1;
};

}  // namespace shell_ui
