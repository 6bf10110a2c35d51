#pragma once
// The tachogram chart of the main window (Chart1): the RR and HR lines of the resampled series, the time-segment
// and event-marker lines, the four draggable period borders with their two bands, and the cross-hair.

#include "analysis/shell/session.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/time_axis.h"
#include "common/ui/chart_tools.h"

#include <qcustomplot.h>

#include <vector>

namespace shell_ui {

// What the active preference set says about the chart's look (resolved to colours).
struct ChartStyle {
    QColor plot{0, 0, 128}, panel{Qt::white}, back{Qt::white}, grid{Qt::gray}, axis{Qt::black}, title{Qt::black};
    QColor cursor{Qt::red}, segment{Qt::darkYellow}, marker{Qt::magenta}, gradientStart{Qt::white};
    bool noBack = false;
    bool gradientVisible = false;
    int gradientDirection = 0;  // 0..6
    bool widerPen = false;
    bool showGrid = true;
};

// The tachogram's look in a preference set; system colours resolve through `palette`.
ChartStyle TachogramStyle(const shell::PreferenceSet& set, const QPalette& palette, bool showGrid);

// Brush of a panel gradient from `start` to `end` in one of the seven directions, over `rect`.
QBrush GradientBrush(const QColor& start, const QColor& end, int direction, const QRectF& rect);

// The panel of a chart (plain, or a gradient from `gradientStart` over the whole widget) and the plot area's back
// (none when `noBack`).
void PaintChartBackground(QCustomPlot& chart, const QColor& panel, bool gradient, const QColor& gradientStart,
                          int gradientDirection, bool noBack, const QColor& back);

class TachogramChart : public QCustomPlot {
    Q_OBJECT
public:
    // Line numbers of the border tool: AWAKE start/end, SLEEP start/end.
    enum Line { AwakeStart = 0, AwakeEnd = 1, SleepStart = 2, SleepEnd = 3 };

    explicit TachogramChart(QWidget* parent = nullptr);

    // Fills the RR and HR lines (first point at one sampling interval).
    void SetSeries(const shell::ResampledSeries& resampled, const shell::TimeAxis& axis);
    void SetQuantity(int quantity);
    void SetValueRange(const shell::ValueRange& range, bool fixedScale);
    void SetTimeRange(double fromAxis, double toAxis);
    void SetTimeAxis(bool hms);
    void ApplyStyle(const ChartStyle& style);
    const ChartStyle& Style() const { return style_; }

    void SetSegmentMarks(const std::vector<double>& axisValues, bool visible);
    void SetMarkerLines(const std::vector<double>& axisValues, bool visible);
    void SetBorders(double awakeStart, double awakeEnd, double sleepStart, double sleepEnd);

    QCPGraph* rrGraph() const { return rr_; }                               // Series1
    QCPGraph* hrGraph() const { return hr_; }                               // Series4
    common_ui::FullHeightMarks* segmentGraph() const { return segments_; }  // Series6
    common_ui::FullHeightMarks* markerGraph() const { return markers_; }    // Series8
    common_ui::LineTool* borders() const { return tool_; }
    common_ui::CrossHair& crossHair() { return cross_; }

    // The pixel column of an axis value (for tests and the cross-hair).
    double PixelOf(double axisValue) const { return xAxis->coordToPixel(axisValue); }

    // Replots everything (after data, range or style changes).
    void Redraw();

signals:
    void borderDragged(int line, double axisValue, bool finished);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateLayout() override;

private:
    void UpdateBackground();

    QCPGraph* rr_;
    QCPGraph* hr_;
    common_ui::FullHeightMarks* segments_;
    common_ui::FullHeightMarks* markers_;
    common_ui::LineTool* tool_;
    common_ui::CrossHair cross_;
    QSharedPointer<common_ui::TimeTicker> ticker_;
    ChartStyle style_;
    int awakeBand_ = 0, sleepBand_ = 0;
};

}  // namespace shell_ui
