/*
 * Draws the tachogram: RR and heart-rate curves on shared axes, with segment marks, event markers
 * and draggable awake and sleep borders. TachogramStyle turns a preference set into a ChartStyle,
 * and ApplyStyle keeps that style and spreads it over the pens, grid and background. The setters
 * only change state, so a caller makes its changes and then calls Redraw once. SetTimeAxis belongs
 * before SetTimeRange, which depends on the axis unit.
 */
#include "analysis/shell/ui/tachogram_chart.h"

#include "analysis/shell/preference_keys.h"
#include "common/ui/colours.h"

#include <cmath>
#include <limits>

namespace shell_ui {

ChartStyle TachogramStyle(const shell::PreferenceSet& p, const QPalette& pal, bool showGrid) {
    namespace pk = shell::pref;
    // Stored colours are resolved against the palette passed in, so the style has to be built
    // again when the palette changes.
    auto colour = [&](pk::ColourKey k) { return common_ui::ColourFromStored(pk::Get(p, k).raw, pal); };
    ChartStyle s;
    s.plot = colour(pk::tacho::Plot);
    s.panel = colour(pk::tacho::Panel);
    s.back = colour(pk::tacho::PlotBack);
    s.grid = colour(pk::tacho::Grid);
    s.axis = colour(pk::tacho::Axis);
    s.title = colour(pk::tacho::Title);
    s.segment = colour(pk::tacho::Segment);
    s.marker = colour(pk::tacho::EventMarker);
    // Despite its key name this is the colour the gradient starts from; the far end is the panel
    // colour, as PaintChartBackground passes them.
    s.gradientStart = colour(pk::tacho::EndColour);
    s.noBack = pk::Get(p, pk::tacho::NoBack);
    s.gradientVisible = pk::Get(p, pk::tacho::GradientVisible);
    s.gradientDirection = pk::Get(p, pk::tacho::GradientDirection);
    s.widerPen = pk::Get(p, pk::tacho::WiderPen);
    s.showGrid = showGrid;
    // The cross-hair colour was an XOR pen over the back wall; the same pair of colours gives the visible colour.
    const QColor cursor = colour(pk::tacho::Cursor);
    const QColor back = s.back;
    // A red cursor (255,0,0) on a white wall (255,255,255) gives (0,255,255), aqua.
    s.cursor = QColor(cursor.red() ^ back.red(), cursor.green() ^ back.green(), cursor.blue() ^ back.blue());
    // A black cursor leaves the wall colour unchanged under XOR and would be invisible. The
    // complement of the wall is used instead, black on white for example.
    if (s.cursor == back) s.cursor = QColor(255 - back.red(), 255 - back.green(), 255 - back.blue());
    return s;
}

QBrush GradientBrush(const QColor& start, const QColor& end, int direction, const QRectF& r) {
    QGradient* g = nullptr;
    QLinearGradient linear;
    QRadialGradient radial;
    switch (direction) {
        case 0:
            linear = QLinearGradient(r.topLeft(), r.bottomLeft());
            break;  // top bottom
        case 1:
            linear = QLinearGradient(r.bottomLeft(), r.topLeft());
            break;  // bottom top
        case 2:
            linear = QLinearGradient(r.topLeft(), r.topRight());
            break;  // left right
        case 3:
            linear = QLinearGradient(r.topRight(), r.topLeft());
            break;  // right left
        case 4:
            // The radius is half the longer side. In an 800 x 400 area it is 400, and the corners,
            // about 447 from the centre, lie beyond it and keep the end colour.
            radial = QRadialGradient(r.center(), std::max(r.width(), r.height()) / 2);
            g = &radial;
            break;  // from centre
        case 5:
            linear = QLinearGradient(r.topLeft(), r.bottomRight());
            break;  // from top left
        // Takes 6 and also any number outside the known directions, so a brush always results.
        default:
            linear = QLinearGradient(r.bottomLeft(), r.topRight());
            break;  // from bottom left
    }
    if (!g) g = &linear;
    g->setColorAt(0, start);
    g->setColorAt(1, end);
    // QBrush copies the gradient, so the pointer to a local object does not outlive this call.
    return QBrush(*g);
}

TachogramChart::TachogramChart(QWidget* parent)
    : QCustomPlot(parent),
      rr_(addGraph()),
      hr_(addGraph()),
      segments_(new common_ui::FullHeightMarks(xAxis, yAxis)),
      markers_(new common_ui::FullHeightMarks(xAxis, yAxis)),
      tool_(new common_ui::LineTool(this)),
      cross_(this),
      ticker_(new common_ui::TimeTicker) {
    setObjectName(QStringLiteral("Chart1"));
    setNoAntialiasingOnDrag(true);
    setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    rr_->setName(QStringLiteral("Series1"));
    hr_->setName(QStringLiteral("Series4"));
    segments_->setName(QStringLiteral("Series6"));
    markers_->setName(QStringLiteral("Series8"));
    for (QCPGraph* g : {rr_, hr_}) {
        g->setAdaptiveSampling(true);
        g->setLineStyle(QCPGraph::lsLine);
    }
    // Both curves exist from the start and only their visibility changes; RR is the one shown
    // until SetQuantity says otherwise.
    hr_->setVisible(false);
    ticker_->setTickCount(8);
    ticker_->setKeepLabelsApart(xAxis);  // wide time labels on a narrow window never run together
    xAxis->setTicker(ticker_);
    QFont tickFont = font();
    QFont titleFont = font();
    titleFont.setBold(true);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->setTickLabelFont(tickFont);
        a->setLabelFont(titleFont);
        a->setSubTicks(true);
        a->grid()->setSubGridVisible(false);
    }
    yAxis->setNumberFormat(QStringLiteral("f"));
    yAxis->setNumberPrecision(0);
    // With false the top and right axes are not tied to the others, so the two connections below
    // do it. Those axes carry no ticks or labels and just close the frame.
    axisRect()->setupFullAxesBox(false);
    xAxis2->setVisible(true);
    yAxis2->setVisible(true);
    xAxis2->setTickLabels(false);
    yAxis2->setTickLabels(false);
    xAxis2->setTicks(false);
    yAxis2->setTicks(false);
    connect(xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), xAxis2,
            QOverload<const QCPRange&>::of(&QCPAxis::setRange));
    connect(yAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), yAxis2,
            QOverload<const QCPRange&>::of(&QCPAxis::setRange));

    // Period borders: AWAKE orange, SLEEP blue, width 3; bands yellow and aqua, 50 % transparent.
    const QColor awakeLine(255, 128, 64), sleepLine(0, 128, 255);
    awakeBand_ = tool_->addBand(QColor(255, 255, 128), QPen(QColor(255, 255, 0)));
    sleepBand_ = tool_->addBand(QColor(128, 255, 255), QPen(QColor(0, 255, 255)));
    // The lines are addressed later by the AwakeStart to SleepEnd numbers, not by a handle as the
    // bands are. Their order of creation, two awake and then two sleep, must therefore stay.
    tool_->addLine(QPen(awakeLine, 3));
    tool_->addLine(QPen(awakeLine, 3));
    tool_->addLine(QPen(sleepLine, 3));
    tool_->addLine(QPen(sleepLine, 3));
    connect(tool_, &common_ui::LineTool::lineDragged, this, &TachogramChart::borderDragged);
    cross_.setPen(QPen(Qt::red, 1));
    xAxis->setRange(0, 1);
    yAxis->setRange(0, 1);
}

void TachogramChart::SetSeries(const shell::ResampledSeries& r, const shell::TimeAxis& axis) {
    // The count is cut to what the array really holds, and a negative count becomes 0. A count of
    // 500 with 480 values draws 480 points.
    const auto n = static_cast<qsizetype>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, r.ResampledCount)), r.ResampledRR.size()));
    QVector<QCPGraphData> rr(n), hr(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Sample i stands at the end of its interval: with an interval of 0.5 the first lies at
        // 0.5 and the third at 1.5, before ToAxis converts to the axis unit.
        const double x = axis.ToAxis(static_cast<double>(i + 1) * r.ResampleInterval);
        const auto k = static_cast<std::size_t>(i);
        rr[i] = QCPGraphData(x, r.ResampledRR[k]);
        hr[i] = QCPGraphData(x, shell::SampleHeartRate(r, k));
    }
    // The flag says the data is already sorted by x and skips the sort, so ToAxis must keep the
    // samples in rising order.
    rr_->data()->set(rr, true);
    hr_->data()->set(hr, true);
}

void TachogramChart::SetQuantity(int quantity) {
    // 1 shows the RR curve and 2 the heart rate; any other number hides both. No data is reloaded,
    // since SetSeries fills both curves.
    rr_->setVisible(quantity == 1);
    hr_->setVisible(quantity == 2);
}

void TachogramChart::SetValueRange(const shell::ValueRange& range, bool fixedScale) {
    yAxis->setRange(range.min, range.max);
    // A fixed scale keeps its stated increment and its ends; an automatic one steps by 1, 2 or 5 x 10^k.
    QSharedPointer<common_ui::ValueTicker> ticker(new common_ui::ValueTicker);
    ticker->setTickCount(8);
    // More than 40 steps would crowd the axis, so the increment is then ignored. From 400 to 1200
    // a step of 100 makes 8 and is kept, while a step of 10 makes 80 and is left to the automatic
    // ticks.
    if (fixedScale && range.increment > 0 && (range.max - range.min) / range.increment <= 40)
        ticker->setFixedScale(range.min, range.max, range.increment);
    yAxis->setTicker(ticker);
}

void TachogramChart::SetTimeRange(double from, double to) {
    // An empty or reversed range is widened to one second, which is 1/86400 on an axis in day
    // fractions and 1 on an axis in seconds. Written with a negation, the test also catches a NaN
    // end.
    if (!(to > from)) to = from + (ticker_->dayFractions() ? 1.0 / 86400.0 : 1.0);
    xAxis->setRange(from, to);
}

void TachogramChart::SetTimeAxis(bool hms) { ticker_->setDayFractions(hms); }

void TachogramChart::ApplyStyle(const ChartStyle& s) {
    // Kept because UpdateBackground reads it, both below and again on later resizes.
    style_ = s;
    QPen line(s.plot, s.widerPen ? 2 : 1);
    rr_->setPen(line);
    hr_->setPen(QPen(s.plot, 1));  // the heart-rate line of the screen keeps width 1
    segments_->setPen(QPen(s.segment, 1, Qt::DashLine));
    markers_->setPen(QPen(s.marker, 1));
    UpdateBackground();
    common_ui::ColourAxes({xAxis, yAxis, xAxis2, yAxis2}, s.axis);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->grid()->setPen(QPen(s.grid, 1, Qt::DotLine));
        // Without a pen of its own the line at zero is drawn like the other grid lines.
        a->grid()->setZeroLinePen(Qt::NoPen);
        a->grid()->setVisible(s.showGrid);
    }
    cross_.setPen(QPen(s.cursor, 1));
}

void PaintChartBackground(QCustomPlot& chart, const QColor& panel, bool gradient, const QColor& gradientStart,
                          int gradientDirection, bool noBack, const QColor& back) {
    // The gradient is laid out in pixels over the present widget area, so this must run again when
    // the size changes.
    chart.setBackground(gradient ? GradientBrush(gradientStart, panel, gradientDirection, QRectF(chart.rect()))
                                 : QBrush(panel));
    // Without a back wall the plot area is left unfilled and the panel colour or gradient shows
    // through.
    chart.axisRect()->setBackground(noBack ? QBrush(Qt::NoBrush) : QBrush(back));
}

void TachogramChart::UpdateBackground() {
    PaintChartBackground(*this, style_.panel, style_.gradientVisible, style_.gradientStart, style_.gradientDirection,
                         style_.noBack, style_.back);
}

void TachogramChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    // Only a gradient depends on the size; a plain panel colour fills any area as it is.
    if (style_.gradientVisible) UpdateBackground();
}

void TachogramChart::updateLayout() {
    // The time ticker keeps its labels apart at the axis' length of the last layout: a first pass brings that to
    // the present size.
    QCustomPlot::updateLayout();
    QCustomPlot::updateLayout();
}

void TachogramChart::SetSegmentMarks(const std::vector<double>& xs, bool visible) {
    segments_->SetMarks(xs);
    segments_->setVisible(visible);
}

void TachogramChart::SetMarkerLines(const std::vector<double>& xs, bool visible) {
    markers_->SetMarks(xs);
    markers_->setVisible(visible);
}

void TachogramChart::SetBorders(double as, double ae, double ss, double se) {
    tool_->setLinePosition(AwakeStart, as);
    tool_->setLinePosition(AwakeEnd, ae);
    tool_->setLinePosition(SleepStart, ss);
    tool_->setLinePosition(SleepEnd, se);
    // Each band gets the same two positions as its pair of lines, so its edges and the borders
    // coincide.
    tool_->setBand(awakeBand_, as, ae);
    tool_->setBand(sleepBand_, ss, se);
}

void TachogramChart::Redraw() { replot(); }

}  // namespace shell_ui
