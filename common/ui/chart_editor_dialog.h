#pragma once
// The chart editor that every window's "Chart Editor" command opens on one of its charts: a small dialog with
// an axis page (minimum, maximum, automatic range, increment, title, tick labels) and a series page (colour, line
// width, visibility of each series). OK writes the edits into the chart and replots it; Cancel changes nothing.

#include <QDialog>
#include <QSharedPointer>

#include <qcustomplot.h>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace common_ui {

class NumericEdit;

// What the editor sets on one axis.
struct AxisEdit {
    QCPAxis* axis = nullptr;
    QString name;            // shown in the list
    bool automatic = false;  // range follows the visible series
    double minimum = 0, maximum = 1;
    double increment = 0;  // distance of the labelled ticks; 0 = chosen by the chart
    QString title;
    bool labels = true;  // tick labels shown
};

// What the editor sets on one series.
struct SeriesEdit {
    QCPAbstractPlottable* series = nullptr;
    QString name;
    QColor colour;
    int width = 1;
    bool visible = true;
};

class ChartEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartEditorDialog(QCustomPlot& plot, QWidget* parent = nullptr);

    // Writes the edits into the chart and replots it.
    void Apply();

    const std::vector<AxisEdit>& Axes() const { return axes_; }
    const std::vector<SeriesEdit>& Series() const { return series_; }

private:
    void ShowAxis(int row);
    void ShowSeries(int row);
    void StoreAxisFields();
    void UpdateColourSwatch();
    void OkClick();

    QCustomPlot& plot_;
    std::vector<AxisEdit> axes_;
    std::vector<SeriesEdit> series_;
    int axisRow_ = -1, seriesRow_ = -1;
    bool loading_ = false;

    QListWidget* axisList_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    NumericEdit* minimum_ = nullptr;
    NumericEdit* maximum_ = nullptr;
    NumericEdit* increment_ = nullptr;
    QLineEdit* title_ = nullptr;
    QCheckBox* labels_ = nullptr;

    QListWidget* seriesList_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    QLabel* colourSwatch_ = nullptr;
    QSpinBox* width_ = nullptr;
    QCheckBox* visible_ = nullptr;
};

// Runs the editor on `plot` (through the prompter, so tests can answer it) and applies it on OK.
void ShowChartEditor(QCustomPlot& plot, QWidget* parent = nullptr);

// A ticker with a fixed distance between labelled ticks that keeps the labels and sub-ticks of the ticker it
// wraps (clock-time labels stay clock times). Far too small an increment for the range shown falls back to the
// wrapped ticker's own choice rather than drawing millions of ticks.
class IncrementTicker : public QCPAxisTicker {
public:
    IncrementTicker(QSharedPointer<QCPAxisTicker> inner, double increment);
    QSharedPointer<QCPAxisTicker> inner() const { return inner_; }
    double increment() const { return increment_; }
    void setIncrement(double increment) { increment_ = increment; }

    static constexpr double kMaxTicks = 500;

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    QSharedPointer<QCPAxisTicker> inner_;
    double increment_;
};

}  // namespace common_ui
