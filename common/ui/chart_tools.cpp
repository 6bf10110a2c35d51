/*
 * Supplies shared chart parts: tickers for time and value axes, draggable lines and bands, a cross
 * hair, and plottables that fill the plot's height. When apart_ names an axis, the tickers coarsen
 * their step until LabelsApart finds room for the labels they are about to draw. LineTool and
 * CrossHair keep their items on buffered layers, so following the mouse redraws those layers and
 * not the curves. Their lines mix axis coordinates in one direction with axis rect ratios in the
 * other, which makes them span the plot at any zoom. PeriodBand and FullHeightMarks draw over the
 * plot's pixel rows and report no value range.
 */
#include "common/ui/chart_tools.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace common_ui {

// ---- TimeTicker ----

QString TimeTicker::ClockLabel(double dayFraction) {
    // Subtracting the floor drops whole days and also works below zero: 1.75 and -0.25 both give
    // 0.75, which is 18:00:00.
    double frac = dayFraction - std::floor(dayFraction);
    // Rounding can reach a full day, as 0.999999 gives 86400 seconds; the remainder turns that
    // into 0:00:00 where 24:00:00 would appear.
    auto sec = static_cast<long long>(std::llround(frac * 86400.0)) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(sec / 3600)
        .arg(sec / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(sec % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// The steps of a clock-time axis, in seconds.
constexpr double kClockSteps[] = {1,   2,    5,    10,   15,    30,    60,    120,   300,  600,
                                  900, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};

// The next readable step above `step`: 1 -> 2 -> 2.5 -> 5 -> 10 x 10^k. A quarter step is taken only where its
// labels need no more than the three decimals the axes write (0.025 and up).
double NextStep(double step) {
    // The small addend matters when log10 of a power of ten comes out a hair too low. For 1000
    // that would give m = 100 and a factor of 10, and the function would return 1000 again without
    // advancing.
    const double m = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double factor = step / m;
    // The limits lie between the possible factors, so rounding errors cannot pick the wrong
    // branch. 0.02 goes to 0.025, but 0.002 goes to 0.005 because 0.0025 needs four decimals.
    if (factor < 1.5) return 2.0 * m;
    if (factor < 2.25 && m > 0.0099) return 2.5 * m;
    if (factor < 3.5) return 5.0 * m;
    return 10.0 * m;
}

// The next clock step above `step` (a day fraction).
double NextClockStep(double step) {
    const double seconds = step * 86400.0;
    for (double s : kClockSteps)
        if (s > seconds * (1 + 1e-9)) return s / 86400.0;
    // Beyond the table the step doubles: one day, two days, four days.
    return 2 * step;
}

// Whether the labels of ticks `step` apart over `range`, as `label` writes them, stand at least an em apart on
// `axis` at its length of the last layout: the widest (or, up the axis, the tallest) label against the pixels
// between two ticks. With more than 200 ticks the step is too small whatever the labels.
template <class Label>
bool LabelsApart(const QCPAxis& axis, double step, const QCPRange& range, Label label) {
    const QCPAxisRect* rect = axis.axisRect();
    const bool across = axis.orientation() == Qt::Horizontal;
    const double length = across ? rect->width() : rect->height();
    // Returning true lets the callers keep their first step, here and for a step that is zero,
    // negative or NaN.
    if (length <= 0 || !(step > 0)) return true;  // never laid out: nothing to measure against
    const QFontMetricsF metrics(axis.tickLabelFont());
    const double em = metrics.height();
    // Ticks are counted as multiples of the step. The tolerance keeps a tick that sits on the end
    // of the range but misses it by a rounding error.
    const double first = std::ceil(range.lower / step - 1e-9), last = std::floor(range.upper / step + 1e-9);
    if (last - first > 200) return false;
    double extent = 0;
    for (double k = first; k <= last; ++k)
        extent = std::max(extent, across ? metrics.horizontalAdvance(label(k * step)) : metrics.height());
    // On 500 pixels, a range of 10 and a step of 1 leave 50 pixels per tick. Labels 40 wide with a
    // font height of 14 need 54, so the answer is false.
    return length * step / range.size() >= extent + em;
}

}  // namespace

// Picks the first table entry of at least three quarters of the ideal step. Eight hours with 5
// ticks ask for 5760 s, the bound is 4320 s, and the result is 7200 s, or two hours. Past the
// table it rounds up to whole days.
double TimeTicker::ClockStep(const QCPRange& range) const {
    const double seconds = range.size() * 86400.0;
    const double wanted = seconds / (mTickCount + 1e-10);
    for (double s : kClockSteps) {
        if (s >= wanted * 0.75) return s / 86400.0;
    }
    return std::ceil(wanted / 86400.0);
}

double TimeTicker::getTickStep(const QCPRange& range) {
    double step = dayFractions_ ? ClockStep(range) : QCPAxisTicker::getTickStep(range);
    // Fewer ticks where their labels would touch.
    const QLocale locale;
    const auto label = [this, &locale](double tick) { return getTickLabel(tick, locale, QLatin1Char('f'), 0); };
    // Without apart_ the loop does not run. The bound on the passes ends the search even when no
    // step gives the labels enough room.
    for (int i = 0; apart_ && i < 24 && !LabelsApart(*apart_, step, range, label); ++i)
        step = dayFractions_ ? NextClockStep(step) : NextStep(step);
    return step;
}

void ValueTicker::setFixedScale(double minimum, double maximum, double increment) {
    // An empty or reversed range or an increment that is not positive switches the fixed scale
    // off, and steps are chosen automatically again.
    fixed_ = maximum > minimum && increment > 0;
    min_ = minimum;
    max_ = maximum;
    increment_ = increment;
}

// Finds the fewest decimals, up to three, that write the value exactly within a small tolerance: 2
// gives 0, 2.5 gives 1 and 0.125 gives 3. Finer values are cut at 3.
int ValueTicker::DecimalsOf(double value) {
    double scaled = std::fabs(value);
    for (int d = 0; d < 3; ++d, scaled *= 10.0) {
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
    }
    return 3;
}

QSharedPointer<ValueTicker> ValueTicker::CopyFor(QCPAxis* axis) const {
    QSharedPointer<ValueTicker> copy(new ValueTicker);
    copy->setTickCount(mTickCount);
    copy->setTickOrigin(mTickOrigin);
    copy->fixed_ = fixed_;
    copy->min_ = min_;
    copy->max_ = max_;
    copy->increment_ = increment_;
    // The copy has to measure against the axis it will serve, whose length and font may differ. If
    // the label check is off here, it stays off in the copy.
    if (apart_) copy->apart_ = axis;
    return copy;
}

double ValueTicker::getTickStep(const QCPRange& range) {
    if (fixed_) return increment_;
    const double wanted = range.size() / std::max(1, mTickCount);
    // An empty or non-finite range has no usable logarithm, so a plain step of 1 is returned
    // before it is taken.
    if (!(wanted > 0) || !std::isfinite(wanted)) return 1.0;
    // The step of 1, 2 or 5 x 10^k whose number of intervals comes nearest the wanted tick count.
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = magnitude;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        const double step = factor * magnitude;
        // For a range of 7 and 5 ticks the magnitude is 1. Step 1 gives 7 intervals, 2 off the
        // target, and step 2 gives 3.5, only 1.5 off, so 2 wins. On a tie the smaller step stays.
        if (std::fabs(range.size() / step - mTickCount) < std::fabs(range.size() / best - mTickCount)) best = step;
    }
    // Fewer ticks where their labels would touch.
    const QLocale locale = apart_ && apart_->parentPlot() ? apart_->parentPlot()->locale() : QLocale::c();
    const auto label = [this, &locale](double tick) { return getTickLabel(tick, locale, QLatin1Char('f'), 0); };
    for (int i = 0; apart_ && i < 16 && !LabelsApart(*apart_, best, range, label); ++i) best = NextStep(best);
    return best;
}

QVector<double> ValueTicker::createTickVector(double tickStep, const QCPRange& range) {
    QVector<double> ticks;
    if (!(tickStep > 0)) return ticks;
    const double origin = fixed_ ? min_ : 0.0;
    // The first multiple of the step, counted from the origin, that is not below the range. A
    // fixed scale counts from its minimum, so a start of 0.5 with step 0.2 gives 0.5, 0.7, 0.9.
    const double first = origin + std::ceil((range.lower - origin) / tickStep - 1e-9) * tickStep;
    // Ticks on the decimal grid of the step, so that 0.5 + 7 x 0.1 is the 1.2 at the end of the range.
    const double grid = std::pow(10.0, DecimalsOf(tickStep) + (fixed_ ? DecimalsOf(min_) : 0));
    // The cap stops the list from growing without limit when the step is tiny against the range.
    for (int i = 0; i < 1000; ++i) {
        double t = first + i * tickStep;
        if (tickStep >= 1e-3) t = std::round(t * grid) / grid;  // labels carry at most three decimals
        if (t > range.upper + tickStep * 1e-9) break;
        ticks.append(t);
    }
    if (fixed_ && max_ <= range.upper + 1e-9 * tickStep && max_ >= range.lower) {
        // The maximum is the last tick; a regular tick too close to it would print over its label.
        while (!ticks.isEmpty() && ticks.last() >= max_ - 0.5 * tickStep) ticks.removeLast();
        ticks.append(max_);
    }
    return ticks;
}

QString ValueTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    if (std::fabs(tick) < 1e-9) tick = 0.0;  // no "-0"
    // The caller's format and precision are ignored; each label takes the decimals its own value
    // needs, so 1 and 1.5 can stand on one axis.
    return locale.toString(tick, 'f', DecimalsOf(tick));
}

int TimeTicker::getSubTickCount(double tickStep) {
    if (!dayFractions_) return QCPAxisTicker::getSubTickCount(tickStep);
    const double s = tickStep * 86400.0;
    if (std::fmod(s, 3600.0) < 1e-6 || std::fmod(s, 60.0) < 1e-6) {
        const double unit = s >= 3600 ? 3600 : 60;
        const double n = s / unit;
        // Sub-ticks fall on whole hours or minutes where up to six fit: a two-hour step gets one,
        // a five-minute step four. A step of a single unit is cut into quarters by three.
        if (n <= 6) return static_cast<int>(n) > 1 ? static_cast<int>(n) - 1 : 3;
    }
    return 4;
}

QString TimeTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    if (dayFractions_) return ClockLabel(tick);
    // "###0.###": no grouping, at most three decimals, no trailing zeros.
    QString text = QString::number(tick, 'f', 3);
    // The test for a point protects whole numbers: "100.000" shrinks to "100" and stops there.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

// ---- layers ----

QCPLayer* EnsureBufferedLayer(QCustomPlot* plot, const QString& name, const QString& reference, bool above) {
    // A layer that already exists is reused where it stands; `reference` and `above` count only
    // when it is created.
    QCPLayer* layer = plot->layer(name);
    if (!layer) {
        QCPLayer* ref = plot->layer(reference);
        if (!ref) ref = plot->layer(QStringLiteral("main"));
        plot->addLayer(name, ref, above ? QCustomPlot::limAbove : QCustomPlot::limBelow);
        layer = plot->layer(name);
    }
    // A buffered layer has its own paint buffer, which is what lets replot() on the layer alone
    // leave the rest of the chart undrawn.
    layer->setMode(QCPLayer::lmBuffered);
    return layer;
}

// ---- LineTool ----

LineTool::LineTool(QCustomPlot* plot, const QString& layerName)
    : QObject(plot),
      plot_(plot),
      bandLayer_(EnsureBufferedLayer(plot, layerName + QStringLiteral("_bands"), QStringLiteral("main"), false)),
      layer_(EnsureBufferedLayer(plot, layerName, QStringLiteral("main"), true)) {
    connect(plot, &QCustomPlot::mousePress, this, &LineTool::onPress);
    connect(plot, &QCustomPlot::mouseMove, this, &LineTool::onMove);
    connect(plot, &QCustomPlot::mouseRelease, this, &LineTool::onRelease);
}

// Returns the index by which the other line methods know the line. The plot owns the item. Its x
// is a key and its y runs from 0 to 1 of the axis rect, so until setLinePosition is called the
// line stands at key 0.
int LineTool::addLine(const QPen& pen) {
    auto* line = new QCPItemStraightLine(plot_);
    line->setLayer(layer_);
    line->setPen(pen);
    line->setSelectable(false);
    line->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
    line->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
    line->point1->setCoords(0, 0);
    line->point2->setCoords(0, 1);
    lines_.push_back(line);
    return static_cast<int>(lines_.size()) - 1;
}

// Moves the item without drawing or signalling; the new place shows at the next replotLayer() or
// full replot.
void LineTool::setLinePosition(int line, double key) {
    auto* l = lines_.at(static_cast<std::size_t>(line));
    l->point1->setCoords(key, 0);
    l->point2->setCoords(key, 1);
}

double LineTool::linePosition(int line) const { return lines_.at(static_cast<std::size_t>(line))->point1->key(); }

void LineTool::setLineVisible(int line, bool visible) {
    lines_.at(static_cast<std::size_t>(line))->setVisible(visible);
}

int LineTool::addBand(const QColor& fill, const QPen& border) {
    auto* rect = new QCPItemRect(plot_);
    rect->setLayer(bandLayer_);
    QColor c = fill;
    // The alpha passed in is replaced for fill and border alike, so whatever lies behind the band
    // shows through.
    c.setAlpha(128);
    rect->setBrush(QBrush(c));
    QPen pen = border;
    QColor pc = pen.color();
    pc.setAlpha(128);
    pen.setColor(pc);
    rect->setPen(pen);
    rect->setSelectable(false);
    rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->topLeft->setCoords(0, 0);
    rect->bottomRight->setCoords(0, 1);
    bands_.push_back(rect);
    return static_cast<int>(bands_.size()) - 1;
}

void LineTool::setBand(int band, double from, double to) {
    auto* r = bands_.at(static_cast<std::size_t>(band));
    // The ends may come in either order: 8 and 3 still put the left edge at 3.
    r->topLeft->setCoords(std::min(from, to), 0);
    r->bottomRight->setCoords(std::max(from, to), 1);
}

void LineTool::setBandVisible(int band, bool visible) {
    bands_.at(static_cast<std::size_t>(band))->setVisible(visible);
}

void LineTool::replotLayer() {
    bandLayer_->replot();
    layer_->replot();
}

// Returns the visible line nearest to pixel `px` within the grab distance, or -1 if there is none.
// Distances are taken in pixels, so grabbing feels the same at any zoom.
int LineTool::lineAt(double px) const {
    int best = -1;
    double bestDistance = grab_ + 0.5;
    // Later lines are on top, so they win a tie.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i]->visible()) continue;
        const double x = plot_->xAxis->coordToPixel(lines_[i]->point1->key());
        const double d = std::fabs(x - px);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void LineTool::onPress(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!plot_->axisRect()->rect().contains(event->position().toPoint())) return;
    // A press away from the lines stores -1, and onMove goes on treating the mouse as hovering.
    dragging_ = lineAt(event->position().x());
}

void LineTool::onMove(QMouseEvent* event) {
    const double px = event->position().x();
    if (dragging_ < 0) {
        const bool near = plot_->axisRect()->rect().contains(event->position().toPoint()) && lineAt(px) >= 0;
        // The cursor is touched only when the pointer enters or leaves the reach of a line, not on
        // every move.
        if (near != overrideCursor_) {
            overrideCursor_ = near;
            if (near)
                plot_->setCursor(Qt::SizeHorCursor);
            else
                plot_->unsetCursor();
        }
        return;
    }
    const double key = plot_->xAxis->pixelToCoord(px);
    setLinePosition(dragging_, key);
    // The signal goes out before the redraw, so lines or bands that a directly connected handler
    // moves appear in the same frame.
    emit lineDragged(dragging_, key, false);
    replotLayer();
}

void LineTool::onRelease(QMouseEvent* event) {
    if (dragging_ < 0) return;
    const int line = dragging_;
    // Cleared before the signal, so a handler that lets further mouse events through does not find
    // the drag still running.
    dragging_ = -1;
    const double key = plot_->xAxis->pixelToCoord(event->position().x());
    setLinePosition(line, key);
    emit lineDragged(line, key, true);
    replotLayer();
}

// ---- CrossHair ----

CrossHair::CrossHair(QCustomPlot* plot, const QString& layerName)
    : plot_(plot), layer_(EnsureBufferedLayer(plot, layerName, QStringLiteral("axes"), false)) {
    vertical_ = new QCPItemStraightLine(plot);
    horizontal_ = new QCPItemStraightLine(plot);
    for (auto* l : {vertical_, horizontal_}) {
        l->setLayer(layer_);
        l->setSelectable(false);
        l->setVisible(false);
    }
    // The vertical line spans the rect's height and the horizontal one its width; each keeps axis
    // coordinates in its other direction.
    vertical_->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
    vertical_->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
    horizontal_->point1->setTypeX(QCPItemPosition::ptAxisRectRatio);
    horizontal_->point2->setTypeX(QCPItemPosition::ptAxisRectRatio);
}

void CrossHair::setPen(const QPen& pen) {
    vertical_->setPen(pen);
    horizontal_->setPen(pen);
}

void CrossHair::showAt(double key, double value) {
    key_ = key;
    vertical_->point1->setCoords(key, 0);
    vertical_->point2->setCoords(key, 1);
    horizontal_->point1->setCoords(0, value);
    horizontal_->point2->setCoords(1, value);
    vertical_->setVisible(true);
    horizontal_->setVisible(horizontalOn_);
    shown_ = true;
    layer_->replot();
}

void CrossHair::hide() {
    // Repeated calls cost nothing, as the layer is redrawn only when the cross hair was showing.
    if (!shown_) return;
    vertical_->setVisible(false);
    horizontal_->setVisible(false);
    shown_ = false;
    layer_->replot();
}

// ---- PeriodBand, FullHeightMarks ----

namespace {

// The top and bottom edges of the plot's rows `plot` as `painter` draws now: on a pixel device an antialiased
// painter draws half a pixel lower (QCPPainter), which would leave the top row half covered.
std::pair<double, double> PlotRows(const QCPPainter& painter, const QRect& plot) {
    const double shift = painter.antialiasing() && !painter.modes().testFlag(QCPPainter::pmVectorized) ? 0.5 : 0.0;
    // The lower edge is top + height because QRect::bottom() lies one row higher. For top 10 and
    // height 100 an antialiased painter gets 9.5 and 109.5, which its half-pixel shift puts back
    // on 10 and 110.
    return {plot.top() - shift, plot.top() + plot.height() - shift};
}

}  // namespace

PeriodBand::PeriodBand(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {
    setLineStyle(QCPGraph::lsStepLeft);
    setPen(Qt::NoPen);
}

void PeriodBand::SetPeriod(double start, double end) {
    // The values only give the legend and a reader of the data something to show: the band is drawn over the
    // plot's whole height.
    setData({start, end}, {1, 0});
}

QCPRange PeriodBand::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    // Reporting no range keeps the placeholder values 1 and 0 from stretching the value axis when
    // it is rescaled.
    foundRange = false;
    return QCPRange();
}

void PeriodBand::draw(QCPPainter* painter) {
    if (mDataContainer->size() < 2 || !mKeyAxis || !mValueAxis) return;
    const double x0 = mKeyAxis->coordToPixel(mDataContainer->constBegin()->key);
    const double x1 = mKeyAxis->coordToPixel((mDataContainer->constEnd() - 1)->key);
    if (!std::isfinite(x0) || !std::isfinite(x1)) return;
    const QRectF clip(clipRect());
    // Clipping avoids huge coordinates when zoomed in. With a plot from 50 to 450, a band from
    // -200 to 300 is drawn from 50 to 300, while one from 500 to 600 ends up with right below left
    // and is skipped.
    const double left = std::max(std::min(x0, x1), clip.left()), right = std::min(std::max(x0, x1), clip.right());
    if (!(right > left)) return;
    applyFillAntialiasingHint(painter);
    const auto [top, bottom] = PlotRows(*painter, clipRect());
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    painter->drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

FullHeightMarks::FullHeightMarks(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {
    setLineStyle(QCPGraph::lsImpulse);
    setAdaptiveSampling(false);
}

void FullHeightMarks::SetMarks(const std::vector<double>& keys, double value) {
    QVector<QCPGraphData> d(static_cast<qsizetype>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) d[static_cast<qsizetype>(i)] = QCPGraphData(keys[i], value);
    // The flag lets the container skip sorting. It must be true only for ordered keys, because
    // draw() finds the visible marks by binary search.
    data()->set(d, std::is_sorted(keys.begin(), keys.end()));
}

QCPRange FullHeightMarks::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = false;
    return QCPRange();
}

void FullHeightMarks::draw(QCPPainter* painter) {
    if (mDataContainer->isEmpty() || !mKeyAxis || !mValueAxis) return;
    if (mPen.style() == Qt::NoPen || mPen.color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    const auto [top, bottom] = PlotRows(*painter, clipRect());
    const QCPRange keys = mKeyAxis->range();
    QVector<QLineF> lines;
    for (auto it = mDataContainer->findBegin(keys.lower), end = mDataContainer->findEnd(keys.upper); it != end; ++it) {
        const double x = mKeyAxis->coordToPixel(it->key);
        // From the bottom up, as an impulse is drawn: a dash pattern starts where it always did.
        if (std::isfinite(x)) lines.push_back(QLineF(x, bottom, x, top));
    }
    if (lines.isEmpty()) return;
    QPen pen = mPen;
    // The default square cap would carry each line past the plot's edges by half its width and
    // lengthen the dashes.
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->drawLines(lines);
}

// Sets one-pixel solid pens for the base line and ticks and colours the labels to match. It does
// not replot, so the caller has to.
void ColourAxes(std::initializer_list<QCPAxis*> axes, const QColor& colour) {
    const QPen pen(colour, 1);
    for (QCPAxis* a : axes) {
        a->setBasePen(pen);
        a->setTickPen(pen);
        a->setSubTickPen(pen);
        a->setTickLabelColor(colour);
        a->setLabelColor(colour);
    }
}

}  // namespace common_ui
