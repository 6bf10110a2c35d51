#pragma once
// The charts of the statistics windows, filled from the core's results: the Poincaré plot of one period, the
// histogram of one period, the segmented statistics chart and the summary report's time diagram. Each is a
// QCustomPlot whose graphs keep the series names of the windows, so tests and the chart editor find them.

#include "analysis/shell/session.h"
#include "analysis/shell/time_axis.h"
#include "analysis/stats/histogram.h"
#include "analysis/stats/poincare.h"
#include "common/ui/chart_tools.h"

#include <qcustomplot.h>

#include <cstdint>
#include <optional>
#include <vector>

class QTableWidget;

namespace stats_ui {

// The look a preference set gives a chart (colours resolved).
struct StatChartStyle {
    QColor panel{Qt::white}, gradientStart{Qt::white}, back{Qt::white}, grid{Qt::gray}, axis{Qt::black};
    QColor title{Qt::black};
    bool gradientVisible = false;
    int gradientDirection = 0;
    bool noBack = false;
};

class StatChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit StatChart(QWidget* parent = nullptr);
    void ApplyStyle(const StatChartStyle& style);
    void SetGrid(bool on);
    void SetTitle(const QString& title);
    QCPTextElement* TitleElement() const { return title_; }
    // A graph of this chart by its series name, or nullptr.
    QCPAbstractPlottable* Series(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateLayout() override;
    QCPGraph* AddLine(const QString& name);

private:
    void UpdateBackground();
    StatChartStyle style_;
    QCPTextElement* title_ = nullptr;
};

// The pairs of a Poincaré plot as one graph holding every pair, in their order in time (not sorted by key, which
// only line drawing and QCPGraph's own look-ups need; the key and value ranges scan every pair). Pairs that fall on
// the same pixel at the current axis ranges and size are drawn once (the last of them in time), so drawing costs at
// most one point per pixel of the plot however long the recording. On screen the points are stamped from an image of
// the scatter style into one layer, nearest (last drawn) first, so a pixel already covered costs nothing further; the
// layer is kept and drawn again as long as the pairs, ranges, area and style stay the same. In vector output the
// scatter shape itself is drawn.
class PairScatter : public QCPGraph {
public:
    PairScatter(QCPAxis* keyAxis, QCPAxis* valueAxis);
    // Replaces the pairs, kept in the given order.
    void SetPairs(const std::vector<double>& keys, const std::vector<double>& values);
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;
    // Off: every pair is drawn as QCustomPlot draws scatters, for comparison (that drawing needs pairs sorted by key,
    // as QCPGraph::setData leaves them).
    void SetCollapse(bool on) { collapse_ = on; }

protected:
    void draw(QCPPainter* painter) override;

private:
    // What the kept layer was drawn from.
    struct LayerKey {
        std::uint64_t data = 0;
        qsizetype count = 0;
        QCPRange keyRange, valueRange;
        QRect area;
        double size = 0;
        int shape = 0;
        QPen pen;
        QBrush brush;
        bool antialiased = false;
        bool operator==(const LayerKey& o) const;
    };
    LayerKey KeyOf(const QRect& area, bool antialiased) const;
    QCPRange RangeOf(bool& found, QCP::SignDomain domain, const QCPRange& inKeyRange, bool ofKeys) const;

    struct Hit {
        int x, y;
    };
    bool collapse_ = true;
    std::vector<std::uint8_t> taken_;  // pixels with a point, while drawing
    std::vector<Hit> kept_;            // the points drawn, nearest first
    LayerKey layerKey_;
    QImage layer_;  // the stamped points of the last raster drawing; null when none
    QPoint layerAt_;
};

// One period's Poincaré plot: pair points (Series1 / Series12), identity and 3 SD1 lines, SD1 and SD2 lines and
// the ellipse in four pieces.
class PoincareChart : public StatChart {
    Q_OBJECT
public:
    explicit PoincareChart(int period, QWidget* parent = nullptr);
    void Fill(const stats::Polyline& points, const stats::PoincareGeometry& g);
    struct Options {
        bool points = true, slope = true, sd = true, ellipse = true, grid = false;
        int pointSize = 10;
    };
    void ApplyOptions(const Options& o);
    void SetRange(double min, double max);
    struct Colours {
        QColor pointFill{Qt::blue}, pointBorder{Qt::black}, trend{Qt::black}, sd1{Qt::red}, sd2{Qt::blue},
            ellipse{Qt::darkGreen};
        bool widerTrend = false, widerSd = false, widerEllipse = false;
    };
    void ApplyColours(const Colours& c);

    PairScatter* points = nullptr;
    QCPGraph *identity = nullptr, *threeSd1 = nullptr, *sd1 = nullptr, *sd2 = nullptr;
    QCPGraph *upperRising = nullptr, *lowerRising = nullptr, *upperFalling = nullptr, *lowerFalling = nullptr;

private:
    int pointSize_ = 10;
};

// One period's histogram: bars (raw counts), the line through the bar tops, the Gauss curve, the statistic
// marks and the bin table inside the chart.
class HistogramChart : public StatChart {
    Q_OBJECT
public:
    explicit HistogramChart(int period, QWidget* parent = nullptr);
    void Fill(const stats::HistogramBins& bins, const stats::HistogramResult& r, bool stairs);
    // The five marks (Mean, -/+ SD, Mode, Median) at heights relative to the tallest bar of both periods.
    struct Mark {
        QString label;
        double x, height;
        QColor colour;
    };
    void SetMarks(const std::vector<Mark>& marks, const QColor& back);
    void SetRanges(double xMin, double xMax, double yMax);
    struct Options {
        bool bars = true, line = false, gauss = true, marks = true, grid = false, table = false;
        int barWidth = 100;  // percent of the class interval
    };
    void ApplyOptions(const Options& o);
    struct Colours {
        QColor bars{Qt::blue}, line{Qt::black}, gauss{Qt::red};
        bool widerLine = false, widerGauss = false, rectGradient = false;
        int pattern = 0;
    };
    void ApplyColours(const Colours& c);

    QCPBars* bars = nullptr;        // Series1 / BarSeries1
    QCPGraph* line = nullptr;       // Series5 / Series8
    QCPGraph* gauss = nullptr;      // Series2 / Series10
    QCPGraph* marks = nullptr;      // Series4 / BarSeries2 (impulses)
    QTableWidget* table = nullptr;  // SGrid1 / SGrid2
    std::vector<QCPItemText*> markLabels;

private:
    // Moves each mark label whose bar is in view, as little as needed, so that it stays whole inside the plot (a
    // mark near the axis or the top would otherwise be cut at the edge) and clear of every other label: beside a
    // label at the same height (the -/+ SD labels of a narrow spread), above or beside one of another height
    // (mean, median and mode close together). Runs after every layout, before drawing.
    void KeepMarkLabelsInside();
    // Puts the bin table in the top left corner of the plot, right of the count axis' labels however wide they
    // are, and no larger than the plot. Runs after every layout.
    void PlaceTable();
    static constexpr int kTableWidth = 172, kTableHeight = 153;
    friend void CopyChartLook(StatChart& from, StatChart& to);

    double classInterval_ = 1;
    std::vector<HistogramChart::Mark> markPlaces_;  // x and height of each label's bar
    Options options_;
    Colours colours_;
};

// The segmented statistics chart.
class SegmentedChart : public StatChart {
    Q_OBJECT
public:
    explicit SegmentedChart(QWidget* parent = nullptr);
    // Fills the tachogram of quantity q and the mean/SD points of both periods at their centres.
    void Fill(const shell::ResampledSeries& resampled, const shell::TimeAxis& axis, int q,
              const shell::OneBased<double, 2>& centres, const shell::OneBased<double, 2>& means,
              const shell::OneBased<double, 2>& sds);
    void SetSegmentsAndPeriods(const std::vector<double>& markTimes, const shell::TimeAxis& axis,
                               const shell::OneBased<double, 2>& starts, const shell::OneBased<double, 2>& ends);
    struct Switches {
        bool meanSD = true, meanPlusSD = false, mean = true, sd = true, tachogram = true, segments = true,
             periods = true, grid = false;
    };
    void ApplySwitches(const Switches& s);
    // Value axis: the shown value series' extremes with a margin, or the fixed range.
    void SetValueRange(bool autoScale, double fixedMin, double fixedMax);
    void SetTimeAxis(bool hms, double from, double to);
    struct Colours {
        QColor mean{Qt::red}, meanPlusSD{Qt::blue}, meanPlusMinusSD{Qt::black}, tachogram{Qt::darkGray},
            segment{Qt::darkYellow}, sd{Qt::darkGreen};
        int lineWidth = 1;
    };
    void ApplyColours(const Colours& c);

    common_ui::PeriodBand *awakeBand = nullptr, *sleepBand = nullptr;  // Series8, Series9
    QCPGraph* tachogram = nullptr;                                     // Series2
    QCPBars* meanBars = nullptr;                                       // Series3
    QCPErrorBars* meanBarErrors = nullptr;
    QCPGraph* meanSD = nullptr;  // Series4
    QCPErrorBars* meanSDErrors = nullptr;
    QCPGraph* mean = nullptr;                        // Series5
    QCPGraph* sd = nullptr;                          // Series6
    common_ui::FullHeightMarks* segments = nullptr;  // Series7

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyAutoRange();
    QSharedPointer<common_ui::TimeTicker> ticker_;
    std::optional<QCPRange> autoRange_;       // extremes of the shown series while the scale is automatic
    std::optional<QCPRange> tachogramRange_;  // the tachogram's automatic range (shell::TachogramRange)
};

// The print copy of a chart: the same plottables in the same order (their data shared, not copied), pens, brushes,
// visibility, axes, title and text items of `from` on `to`, which was built by the same class.
void CopyChartLook(StatChart& from, StatChart& to);

// The summary report's time diagram: the tachogram of quantity q, the segment marks and both period bands.
void FillTimeDiagram(StatChart& chart, const shell::AnalysisSession& s, const shell::TimeAxis& axis, int q,
                     bool showSegments, double zoomStart, double zoomEnd);

}  // namespace stats_ui
