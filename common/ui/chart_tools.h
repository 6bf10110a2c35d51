#pragma once
// Chart tools on QCustomPlot shared by the windows:
//  - TimeTicker: a time axis in seconds ("###0.###") or in day fractions labelled h:mm:ss;
//  - ValueTicker: a value axis whose labels state the values of their grid lines;
//  - LineTool: draggable vertical lines (on a buffered layer above the data) and 50 % transparent bands between
//    positions (on a buffered layer below the data, so the data line stays crisp); a drag replots these two
//    layers alone;
//  - CrossHair: a vertical (and optionally horizontal) cursor line on its own buffered layer above everything
//    drawn in the plot area, replotted alone,
//    so moving it never leaves trails and never redraws the data;
//  - PeriodBand and FullHeightMarks: a period's shading and vertical marks (segment borders, event markers) drawn
//    over the plot's whole height whatever the value axis shows.

#include <QObject>
#include <QPen>
#include <QPointer>
#include <qcustomplot.h>

#include <initializer_list>
#include <vector>

namespace common_ui {

class TimeTicker : public QCPAxisTicker {
public:
    // Day fractions (clock times) instead of seconds.
    void setDayFractions(bool on) { dayFractions_ = on; }
    bool dayFractions() const { return dayFractions_; }
    // Labels kept apart on `axis` as ValueTicker keeps them: the step grows (1, 2, 2.5, 5 x 10^k seconds, or the
    // next of the clock steps) until neighbouring labels leave at least an em between them. nullptr: no check.
    void setKeepLabelsApart(QCPAxis* axis) { apart_ = axis; }
    // h:mm:ss of a day fraction (time of day, hours 0..23).
    static QString ClockLabel(double dayFraction);

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    int getSubTickCount(double tickStep) override;

private:
    double ClockStep(const QCPRange& range) const;

    bool dayFractions_ = false;
    QPointer<QCPAxis> apart_;
};

// A value axis: automatic steps of 1, 2 or 5 x 10^k, or the user's fixed increment from the fixed minimum with
// the fixed maximum as the last tick; every label gives its value with the decimals it needs (at most 3).
class ValueTicker : public QCPAxisTicker {
public:
    // A fixed scale: ticks at minimum + k x increment and at the maximum (the ends stay what the user set).
    void setFixedScale(double minimum, double maximum, double increment);
    // Labels kept apart on `axis`: an automatic step grows to the next of 1, 2, 2.5, 5 x 10^k (2.5 only where its
    // labels need no more than three decimals) until neighbouring labels, in the axis' tick-label font at the axis'
    // length of the last layout, leave at least one em between them (wide numbers on a narrow chart or a printed page
    // never run together). nullptr: no such check.
    void setKeepLabelsApart(QCPAxis* axis) { apart_ = axis; }
    // A ticker with the same settings for `axis` (a copy of a chart draws at its own size).
    QSharedPointer<ValueTicker> CopyFor(QCPAxis* axis) const;
    // Digits after the decimal point that `value` needs (0..3).
    static int DecimalsOf(double value);

protected:
    double getTickStep(const QCPRange& range) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    bool fixed_ = false;
    double min_ = 0, max_ = 0, increment_ = 0;
    QPointer<QCPAxis> apart_;
};

class LineTool : public QObject {
    Q_OBJECT
public:
    // Creates the buffered layers `layerName` (lines, above the data) and `layerName`_bands (below the data).
    LineTool(QCustomPlot* plot, const QString& layerName = QStringLiteral("tools"));

    int addLine(const QPen& pen);
    void setLinePosition(int line, double key);
    double linePosition(int line) const;
    void setLineVisible(int line, bool visible);

    int addBand(const QColor& fill, const QPen& border);  // the fill is drawn 50 % transparent
    void setBand(int band, double from, double to);
    void setBandVisible(int band, bool visible);

    QCPLayer* layer() const { return layer_; }
    QCPLayer* bandLayer() const { return bandLayer_; }
    // Replots the tool layers alone.
    void replotLayer();
    // Pixels within which a press grabs a line.
    void setGrabDistance(int pixels) { grab_ = pixels; }
    int draggedLine() const { return dragging_; }

signals:
    // During a drag (finished = false) and at its end (finished = true).
    void lineDragged(int line, double key, bool finished);

private:
    void onPress(QMouseEvent* event);
    void onMove(QMouseEvent* event);
    void onRelease(QMouseEvent* event);
    int lineAt(double pixelX) const;

    QCustomPlot* plot_;
    QCPLayer* bandLayer_;
    QCPLayer* layer_;
    std::vector<QCPItemStraightLine*> lines_;
    std::vector<QCPItemRect*> bands_;
    int dragging_ = -1;
    int grab_ = 5;
    bool overrideCursor_ = false;
};

class CrossHair {
public:
    explicit CrossHair(QCustomPlot* plot, const QString& layerName = QStringLiteral("cursor"));

    void setPen(const QPen& pen);
    void setHorizontal(bool on) { horizontalOn_ = on; }
    // Places the cursor at plot coordinates and replots the cursor layer alone.
    void showAt(double key, double value);
    void hide();
    bool isShown() const { return shown_; }
    double key() const { return key_; }
    QCPLayer* layer() const { return layer_; }

private:
    QCustomPlot* plot_;
    QCPLayer* layer_;
    QCPItemStraightLine* vertical_;
    QCPItemStraightLine* horizontal_;
    bool horizontalOn_ = false;
    bool shown_ = false;
    double key_ = 0;
};

// The shading of a period: a graph of two points, the period's start and end, whose fill (and pen, if any) covers
// the whole height of the plot between them whatever the value axis shows (in the legend it is a swatch of its
// brush). The key axis is the horizontal one.
class PeriodBand : public QCPGraph {
public:
    PeriodBand(QCPAxis* keyAxis, QCPAxis* valueAxis);
    void SetPeriod(double start, double end);
    // No values of its own: an axis rescaled to its plottables leaves it out.
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
};

// Vertical lines at keys, each drawn in the graph's pen from the bottom of the plot to its top whatever the value
// axis shows (an impulse graph in the legend). The values only give a reader of the data something to show. The key
// axis is the horizontal one.
class FullHeightMarks : public QCPGraph {
public:
    FullHeightMarks(QCPAxis* keyAxis, QCPAxis* valueAxis);
    // Marks at `keys` (in any order), each with `value` as its data value.
    void SetMarks(const std::vector<double>& keys, double value = 1);
    // No values of their own: an axis rescaled to its plottables leaves them out.
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
};

// The layer `name`, created above (or below) the layer `reference` when missing, buffered so it can be replotted
// alone.
QCPLayer* EnsureBufferedLayer(QCustomPlot* plot, const QString& name, const QString& reference = QStringLiteral("main"),
                              bool above = true);

// Draws the axis lines, ticks and texts of `axes` in one colour.
void ColourAxes(std::initializer_list<QCPAxis*> axes, const QColor& colour);

}  // namespace common_ui
