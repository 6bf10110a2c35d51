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

    void ApplyStyle(const SpectrumChartStyle& style);
    // The one-line chart title ("AWAKE Period   (1024 data points, ...)").
    void SetTitle(const QString& text);
    QString Title() const;
    void SetShowGrid(bool on);
    void ClearSeries();
    // The band table's cells (header row first); the table is resized and centred on the chart.
    void SetTableRows(const std::vector<spectral::GridRow>& rows);
    void CentreTable();
    // Called when the user has dropped the table (its new left and top in chart pixels).
    std::function<void(int left, int top)> tableDropped;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
};

}  // namespace spectral_ui
