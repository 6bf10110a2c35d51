#pragma once
// One spectrum chart of the spectrum windows: the spectrum as bars (impulse-style, for half a million lines) and
// as a line, the smoothed line, the five band areas as filled graphs over their own lines, a cross-hair on its
// own layer, and the band table as a small grid floating on the chart that the user can drag.

#include "analysis/spectral/band_texts.h"
#include "common/ui/chart_tools.h"

#include <QColor>
#include <QTableWidget>
#include <qcustomplot.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace spectral_ui {

struct SpectrumChartStyle {
    QColor line{Qt::blue}, bars{Qt::red}, smooth{Qt::darkGreen}, panel{Qt::white}, back{Qt::white}, grid{Qt::lightGray};
    QColor axis{Qt::black}, foot{Qt::black}, cursor{Qt::black}, gradientStart{Qt::white};
    int lineWidth = 1, smoothWidth = 1;
    std::array<QColor, spectral::kBandCount> bandColours{};
    std::array<int, spectral::kBandCount> bandPatterns{};  // 0 solid .. 7 diagonal cross
    bool gradient = false;
    int gradientDirection = 0;
    bool transparentBack = false;
};

// The brush style of a stored pattern (0 solid, 1 none, 2 horizontal, 3 vertical, 4 diagonal, 5 back diagonal,
// 6 cross, 7 diagonal cross).
Qt::BrushStyle PatternBrush(int pattern);

class SpectrumChart : public QCustomPlot {
    Q_OBJECT
public:
    SpectrumChart(QWidget* parent, bool withBars, bool withSmooth);

    QCPGraph* Bars() const { return bars_; }  // nullptr without bars
    QCPGraph* Line() const { return line_; }
    QCPGraph* Smooth() const { return smooth_; }  // nullptr without a smoothed line
    QCPGraph* Area(int band) const { return areas_[static_cast<std::size_t>(band)]; }
    QTableWidget* ResultsTable() const { return table_; }
    common_ui::CrossHair& Cross() { return *cross_; }

    // Axis titles are drawn at kAxisTitlePoints. The value-axis title stands along the plot's height: where that
    // height cannot hold it (a small window) it is drawn smaller, down to the smallest scale of a value box; the
    // chart asks for at least the height that holds it at that size, so the window keeps it whole.
    static constexpr double kAxisTitlePoints = 10;

    QSize minimumSizeHint() const override;

    void ApplyStyle(const SpectrumChartStyle& style);
    // The one-line chart title ("AWAKE Period   (1024 data points, ...)").
    void SetTitle(const QString& text);
    QString Title() const;
    void SetShowGrid(bool on);
    void ClearSeries();
    // The band table's cells (header row first); the table is resized to its texts and centred on the chart (on
    // a narrow chart it starts at the plot's left edge, clear of the value axis). The chart asks for at least the
    // width that holds the whole table there.
    void SetTableRows(const std::vector<spectral::GridRow>& rows);
    void CentreTable();
    // Called when the user has dropped the table (its new left and top in chart pixels).
    std::function<void(int left, int top)> tableDropped;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The value-axis title at its size, or smaller where the plot is too short for it to show whole. Runs after
    // every layout, before drawing.
    void FitValueTitle();
    // The least width of the chart: the plot's left edge and the band table's width. Runs after every layout.
    void FitTableWidth();

    QCPGraph* bars_ = nullptr;
    QCPGraph* line_ = nullptr;
    QCPGraph* smooth_ = nullptr;
    std::array<QCPGraph*, spectral::kBandCount> areas_{};
    QTableWidget* table_ = nullptr;
    std::unique_ptr<common_ui::CrossHair> cross_;
    QCPTextElement* title_ = nullptr;
    SpectrumChartStyle style_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool tableCentred_ = true;  // the table stands where CentreTable put it (not dropped elsewhere by the user)
    int leastHeight_ = 0;       // the height that holds the value-axis title at its smallest
    int leastWidth_ = 0;        // the width that holds the band table right of the plot's left edge
};

}  // namespace spectral_ui
