#include "analysis/stats/ui/stats_charts.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/tachogram_chart.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace stats_ui {

namespace {

QVector<double> Vec(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

void SetLine(QCPGraph* g, const stats::Polyline& line) { g->setData(Vec(line.x), Vec(line.y)); }

QPen Pen(const QColor& c, bool wider) { return QPen(c, wider ? 2 : 1); }

// A value axis whose labels state their ticks' values and stand apart at any size of the chart.
void KeepValueLabelsApart(QCPAxis* axis) {
    QSharedPointer<common_ui::ValueTicker> ticker(new common_ui::ValueTicker);
    ticker->setTickCount(8);
    ticker->setKeepLabelsApart(axis);
    axis->setTicker(ticker);
}

// An axis of counts: ticks on whole numbers only, so that every label is the count at its tick.
class CountTicker : public QCPAxisTicker {
protected:
    double getTickStep(const QCPRange& range) override {
        return std::max(1.0, std::floor(QCPAxisTicker::getTickStep(range)));
    }
    int getSubTickCount(double tickStep) override {
        return tickStep <= 5 ? static_cast<int>(tickStep) - 1 : QCPAxisTicker::getSubTickCount(tickStep);
    }
};

// The resampled series of quantity q (1 RR, 2 HR) as chart points on the time axis; a sample without a heart rate
// is NaN, so it is not drawn.
QVector<QCPGraphData> TachogramPoints(const shell::ResampledSeries& r, const shell::TimeAxis& axis, int q) {
    const std::int64_t n = std::min<std::int64_t>(r.ResampledCount, static_cast<std::int64_t>(r.ResampledRR.size()));
    QVector<QCPGraphData> d(static_cast<qsizetype>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        d[static_cast<qsizetype>(i)] = QCPGraphData(axis.ToAxis(static_cast<double>(i + 1) * r.ResampleInterval),
                                                    q == 1 ? r.ResampledRR[k] : shell::SampleHeartRate(r, k));
    }
    return d;
}

}  // namespace

StatChart::StatChart(QWidget* parent) : QCustomPlot(parent) {
    setNoAntialiasingOnDrag(true);
    legend->setVisible(false);
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(QStringLiteral("Liberation Sans"), 10, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->ticker()->setTickCount(8);
        a->grid()->setVisible(false);
    }
}

void StatChart::ApplyStyle(const StatChartStyle& s) {
    style_ = s;
    UpdateBackground();
    common_ui::ColourAxes({xAxis, yAxis, xAxis2, yAxis2}, s.axis);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->grid()->setPen(QPen(s.grid, 1, Qt::DotLine));
        a->grid()->setSubGridVisible(false);
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    title_->setTextColor(s.title);
}

void StatChart::updateLayout() {
    // Tickers that keep their labels apart measure the axis as the last layout left it: a first pass brings that
    // to the present size (a new window, a resize, the size of a printed page).
    QCustomPlot::updateLayout();
    QCustomPlot::updateLayout();
}

void StatChart::SetGrid(bool on) {
    for (QCPAxis* a : {xAxis, yAxis}) a->grid()->setVisible(on);
}

void StatChart::SetTitle(const QString& title) { title_->setText(title); }

QCPAbstractPlottable* StatChart::Series(const QString& name) {
    for (int i = 0; i < plottableCount(); ++i)
        if (plottable(i)->name() == name) return plottable(i);
    return nullptr;
}

void StatChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    if (style_.gradientVisible) UpdateBackground();
}

QCPGraph* StatChart::AddLine(const QString& name) {
    QCPGraph* g = addGraph();
    g->setName(name);
    return g;
}

void StatChart::UpdateBackground() {
    shell_ui::PaintChartBackground(*this, style_.panel, style_.gradientVisible, style_.gradientStart,
                                   style_.gradientDirection, style_.noBack, style_.back);
}

// ---------------------------------------------------------------------------------------------------------------

PairScatter::PairScatter(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void PairScatter::SetPairs(const std::vector<double>& keys, const std::vector<double>& values) {
    const std::size_t n = std::min(keys.size(), values.size());
    // The pairs stay in their order in time: this graph never looks pairs up by key (the ranges below scan them
    // all), and sorting half a million pairs would cost more than drawing them.
    mDataContainer->set(QVector<QCPGraphData>(), true);  // lets go of the last pairs before the new ones are made
    QVector<QCPGraphData> d(static_cast<qsizetype>(n));
    QCPGraphData* out = d.data();
    for (std::size_t i = 0; i < n; ++i) out[i] = QCPGraphData(keys[i], values[i]);
    mDataContainer->set(d, true);
}

QCPRange PairScatter::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
    return RangeOf(foundRange, inSignDomain, QCPRange(), true);
}

QCPRange PairScatter::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange& inKeyRange) const {
    return RangeOf(foundRange, inSignDomain, inKeyRange, false);
}

QCPRange PairScatter::RangeOf(bool& found, QCP::SignDomain domain, const QCPRange& inKeyRange, bool ofKeys) const {
    const bool allKeys = inKeyRange == QCPRange();
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
        if (!allKeys && (it->key < inKeyRange.lower || it->key > inKeyRange.upper)) continue;
        const double v = ofKeys ? it->key : it->value;
        if (std::isnan(v) || (domain == QCP::sdNegative && v >= 0) || (domain == QCP::sdPositive && v <= 0)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    found = lo <= hi;
    return found ? QCPRange(lo, hi) : QCPRange();
}

bool PairScatter::LayerKey::operator==(const LayerKey& o) const {
    return data == o.data && count == o.count && keyRange == o.keyRange && valueRange == o.valueRange &&
           area == o.area && size == o.size && shape == o.shape && pen == o.pen && brush == o.brush &&
           antialiased == o.antialiased;
}

PairScatter::LayerKey PairScatter::KeyOf(const QRect& area, bool antialiased) const {
    LayerKey k;
    std::uint64_t h = 1469598103934665603ull;
    for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
        h = (h ^ std::bit_cast<std::uint64_t>(it->key)) * 1099511628211ull;
        h = (h ^ std::bit_cast<std::uint64_t>(it->value)) * 1099511628211ull;
    }
    k.data = h;
    k.count = mDataContainer->size();
    k.keyRange = mKeyAxis->range();
    k.valueRange = mValueAxis->range();
    k.area = area;
    k.size = mScatterStyle.size();
    k.shape = static_cast<int>(mScatterStyle.shape());
    k.pen = mScatterStyle.pen();
    k.brush = mScatterStyle.brush();
    k.antialiased = antialiased;
    return k;
}

void PairScatter::draw(QCPPainter* painter) {
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!collapse_) {
        QCPGraph::draw(painter);
        return;
    }
    if (!keyAxis || !valueAxis || mDataContainer->isEmpty() || mScatterStyle.isNone()) return;

    // The pixels a point can reach: the plot area widened by the largest extent of a point.
    const int reach = static_cast<int>(std::ceil(mScatterStyle.size() / 2 + mScatterStyle.pen().widthF())) + 1;
    const QRect area = clipRect().adjusted(-reach, -reach, reach, reach);
    const qsizetype w = area.width(), h = area.height();
    if (w <= 0 || h <= 0) return;

    applyScattersAntialiasingHint(painter);
    const QTransform::TransformationType tx = painter->worldTransform().type();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool raster = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster &&
                        tx <= QTransform::TxTranslate && !painter->modes().testFlag(QCPPainter::pmVectorized);
    const bool layered = raster && dpr == 1.0;
    LayerKey key;
    if (layered) {
        key = KeyOf(area, painter->testRenderHint(QPainter::Antialiasing));
        if (!layer_.isNull() && key == layerKey_) {
            painter->drawImage(layerAt_, layer_);
            return;
        }
    }

    // The pixel of every pair, from the last pair back: the first pair met on a pixel is the one drawn there.
    const bool linear = keyAxis->scaleType() == QCPAxis::stLinear && valueAxis->scaleType() == QCPAxis::stLinear;
    const double kx0 = keyAxis->coordToPixel(0), kx1 = keyAxis->coordToPixel(1) - kx0;
    const double vy0 = valueAxis->coordToPixel(0), vy1 = valueAxis->coordToPixel(1) - vy0;
    const bool vertical = keyAxis->orientation() == Qt::Vertical;
    std::vector<std::uint8_t>& taken = taken_;
    taken.assign(static_cast<std::size_t>(w * h), 0);
    std::vector<Hit>& kept = kept_;  // nearest first
    kept.clear();
    kept.reserve(static_cast<std::size_t>(std::min<qsizetype>(mDataContainer->size(), w * h)));
    for (auto it = mDataContainer->constEnd(); it != mDataContainer->constBegin();) {
        --it;
        double pk, pv;
        if (linear) {
            pk = kx0 + kx1 * it->key;
            pv = vy0 + vy1 * it->value;
        } else {
            pk = keyAxis->coordToPixel(it->key);
            pv = valueAxis->coordToPixel(it->value);
        }
        const double px = vertical ? pv : pk, py = vertical ? pk : pv;
        if (!(px > area.left() - 1 && px < area.right() + 1 && py > area.top() - 1 && py < area.bottom() + 1)) continue;
        const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
        if (x < area.left() || x > area.right() || y < area.top() || y > area.bottom()) continue;
        std::uint8_t& t = taken[static_cast<std::size_t>((y - area.top()) * w + (x - area.left()))];
        if (t) continue;
        t = 1;
        kept.push_back({x, y});
    }

    if (!raster) {
        mScatterStyle.applyTo(painter, mPen);
        for (auto hit = kept.rbegin(); hit != kept.rend(); ++hit) mScatterStyle.drawShape(painter, hit->x, hit->y);
        return;
    }
    // One image of the point, stamped at every kept pixel.
    const int side = 2 * reach + 1;
    QImage stamp(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    stamp.setDevicePixelRatio(dpr);
    stamp.fill(Qt::transparent);
    {
        QCPPainter sp(&stamp);
        sp.setRenderHint(QPainter::Antialiasing, painter->testRenderHint(QPainter::Antialiasing));
        mScatterStyle.applyTo(&sp, mPen);
        mScatterStyle.drawShape(&sp, reach, reach);
    }
    if (!layered) {
        for (auto hit = kept.rbegin(); hit != kept.rend(); ++hit)
            painter->drawImage(QPoint(hit->x - reach, hit->y - reach), stamp);
        return;
    }
    // At one device pixel per pixel the stamps go into one layer of the plot area and its margin, nearest first,
    // each under what is already there ("destination over"): the same picture as drawing them in order, source
    // over, and a pixel that is already opaque is left at once.
    struct Texel {
        int dx, dy;
        QRgb colour;
    };
    std::vector<Texel> texels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (const QRgb c = stamp.pixel(x, y); qAlpha(c) != 0) texels.push_back({x - reach, y - reach, c});
    // The layer reaches one point's extent past the area on every side, so no stamp leaves it.
    const QSize layerSize = area.size() + QSize(2 * reach, 2 * reach);
    if (layer_.size() != layerSize) layer_ = QImage(layerSize, QImage::Format_ARGB32_Premultiplied);
    QImage& layer = layer_;
    layer.fill(Qt::transparent);
    auto* bits = reinterpret_cast<QRgb*>(layer.bits());
    const qsizetype stride = layer.bytesPerLine() / 4;
    for (const Hit& hit : kept) {
        QRgb* const centre = bits + (hit.y - area.top() + reach) * stride + (hit.x - area.left() + reach);
        for (const Texel& t : texels) {
            QRgb& d = centre[t.dy * stride + t.dx];
            const uint a = qAlpha(d);
            if (a == 255) continue;
            if (a == 0) {
                d = t.colour;
                continue;
            }
            const uint keep = 255 - a;
            const auto mix = [&](int shift) {
                const uint f = ((t.colour >> shift) & 0xff) * keep + 128;
                const uint v = ((d >> shift) & 0xff) + ((f + (f >> 8)) >> 8);
                return std::min<uint>(v, 255) << shift;
            };
            d = mix(24) | mix(16) | mix(8) | mix(0);
        }
    }
    layerAt_ = area.topLeft() - QPoint(reach, reach);
    layerKey_ = key;
    painter->drawImage(layerAt_, layer_);
}

// ---------------------------------------------------------------------------------------------------------------

PoincareChart::PoincareChart(int period, QWidget* parent) : StatChart(parent) {
    const bool awake = period == 1;
    setObjectName(awake ? QStringLiteral("Chart3") : QStringLiteral("Chart2"));
    points = new PairScatter(xAxis, yAxis);
    points->setName(awake ? QStringLiteral("Series1") : QStringLiteral("Series12"));
    points->setLineStyle(QCPGraph::lsNone);
    identity = AddLine(awake ? QStringLiteral("Series2") : QStringLiteral("Series13"));
    threeSd1 = AddLine(awake ? QStringLiteral("Series10") : QStringLiteral("Series20"));
    sd1 = AddLine(awake ? QStringLiteral("Series3") : QStringLiteral("Series14"));
    sd2 = AddLine(awake ? QStringLiteral("Series4") : QStringLiteral("Series15"));
    upperRising = AddLine(awake ? QStringLiteral("Series5") : QStringLiteral("Series16"));
    lowerRising = AddLine(awake ? QStringLiteral("Series7") : QStringLiteral("Series17"));
    upperFalling = AddLine(awake ? QStringLiteral("Series8") : QStringLiteral("Series18"));
    lowerFalling = AddLine(awake ? QStringLiteral("Series9") : QStringLiteral("Series19"));
    xAxis->setLabel(QStringLiteral("RRn (ms)"));
    yAxis->setLabel(QStringLiteral("RRn+1 (ms)"));
    KeepValueLabelsApart(xAxis);
    KeepValueLabelsApart(yAxis);
    ApplyColours(Colours{});
}

void PoincareChart::Fill(const stats::Polyline& pts, const stats::PoincareGeometry& g) {
    points->SetPairs(pts.x, pts.y);
    SetLine(identity, g.identity);
    SetLine(threeSd1, g.threeSd1);
    SetLine(sd1, g.sd1Line);
    SetLine(sd2, g.sd2Line);
    SetLine(upperRising, g.upperRising);
    SetLine(lowerRising, g.lowerRising);
    SetLine(upperFalling, g.upperFalling);
    SetLine(lowerFalling, g.lowerFalling);
}

void PoincareChart::ApplyOptions(const Options& o) {
    points->setVisible(o.points);
    identity->setVisible(o.slope);
    threeSd1->setVisible(o.slope);
    sd1->setVisible(o.sd);
    sd2->setVisible(o.sd);
    for (QCPGraph* g : {upperRising, lowerRising, upperFalling, lowerFalling}) g->setVisible(o.ellipse);
    SetGrid(o.grid);
    if (o.pointSize != pointSize_) {
        pointSize_ = o.pointSize;
        QCPScatterStyle s = points->scatterStyle();
        s.setSize(pointSize_);
        points->setScatterStyle(s);
    }
}

void PoincareChart::SetRange(double min, double max) {
    for (QCPAxis* a : {xAxis, yAxis}) a->setRange(min, max);
}

void PoincareChart::ApplyColours(const Colours& c) {
    points->setPen(Qt::NoPen);
    points->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(c.pointBorder, 1), QBrush(c.pointFill), pointSize_));
    identity->setPen(Pen(c.trend, c.widerTrend));
    threeSd1->setPen(QPen(c.trend, c.widerTrend ? 2 : 1, Qt::DashLine));
    sd1->setPen(Pen(c.sd1, c.widerSd));
    sd2->setPen(Pen(c.sd2, c.widerSd));
    for (QCPGraph* g : {upperRising, lowerRising, upperFalling, lowerFalling})
        g->setPen(Pen(c.ellipse, c.widerEllipse));
}

// ---------------------------------------------------------------------------------------------------------------

HistogramChart::HistogramChart(int period, QWidget* parent) : StatChart(parent) {
    const bool awake = period == 1;
    setObjectName(awake ? QStringLiteral("ChartHist") : QStringLiteral("ChartHist2"));
    bars = new QCPBars(xAxis, yAxis);
    bars->setName(awake ? QStringLiteral("Series1") : QStringLiteral("BarSeries1"));
    line = AddLine(awake ? QStringLiteral("Series5") : QStringLiteral("Series8"));
    gauss = AddLine(awake ? QStringLiteral("Series2") : QStringLiteral("Series10"));
    marks = AddLine(awake ? QStringLiteral("Series4") : QStringLiteral("BarSeries2"));
    marks->setLineStyle(QCPGraph::lsImpulse);
    yAxis->setLabel(QStringLiteral("Quantity of Samples"));
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new CountTicker));
    yAxis->ticker()->setTickCount(8);
    yAxis->setNumberFormat(QStringLiteral("f"));
    yAxis->setNumberPrecision(0);
    // Class borders and centres often fall between whole numbers (HR classes of 2.5 bpm): every label states the
    // value of its tick.
    KeepValueLabelsApart(xAxis);
    SetTitle(QString());
    TitleElement()->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);

    connect(this, &QCustomPlot::afterLayout, this, &HistogramChart::KeepMarkLabelsInside);
    connect(this, &QCustomPlot::afterLayout, this, &HistogramChart::PlaceTable);

    table = new QTableWidget(0, 2, this);
    table->setObjectName(awake ? QStringLiteral("SGrid1") : QStringLiteral("SGrid2"));
    table->setGeometry(46, 26, kTableWidth, kTableHeight);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setVisible(false);
    table->setColumnWidth(0, 85);
    table->setColumnWidth(1, 64);
    table->verticalHeader()->setDefaultSectionSize(16);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    table->setVisible(false);
    ApplyColours(Colours{});
}

void HistogramChart::Fill(const stats::HistogramBins& bins, const stats::HistogramResult& r, bool stairs) {
    classInterval_ = bins.ClassInterval;
    QVector<double> keys, heights, lineKeys;
    const auto B = static_cast<qsizetype>(bins.HistBarCount);
    keys.reserve(B);
    heights.reserve(B);
    for (qsizetype i = 0; i < B; ++i) {
        const double c = bins.Centres[static_cast<std::size_t>(i)];
        keys.push_back(c);
        heights.push_back(static_cast<double>(r.counts.Counts[static_cast<std::size_t>(i)]));
        lineKeys.push_back(stairs ? c + bins.ClassInterval / 2 : c);
    }
    bars->setData(keys, heights, true);
    line->setData(lineKeys, heights, true);
    line->setLineStyle(stairs ? QCPGraph::lsStepRight : QCPGraph::lsLine);
    gauss->setData(Vec(r.gaussX), Vec(r.gaussY), true);
    ApplyOptions(options_);
}

void HistogramChart::SetMarks(const std::vector<Mark>& m, const QColor& back) {
    for (QCPItemText* t : markLabels) removeItem(t);
    markLabels.clear();
    markPlaces_.clear();
    QVector<double> xs, hs;
    for (const Mark& k : m) {
        if (!std::isfinite(k.x)) continue;
        xs.push_back(k.x);
        hs.push_back(k.height);
        auto* label = new QCPItemText(this);
        label->setText(k.label);
        label->setColor(k.colour);
        label->setBrush(QBrush(back));
        label->setPen(QPen(Qt::gray));
        label->setPadding(QMargins(2, 0, 2, 0));
        label->setFont(QFont(QStringLiteral("Liberation Sans"), 7));
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->position->setCoords(k.x, k.height);
        label->setClipToAxisRect(true);
        markLabels.push_back(label);
        markPlaces_.push_back(k);
    }
    marks->setData(xs, hs);
    marks->setPen(QPen(QColor(0, 128, 0), 1));
    ApplyOptions(options_);
}

void HistogramChart::PlaceTable() {
    constexpr int kMargin = 2;
    const QRect plot = axisRect()->rect();
    table->setGeometry(plot.left() + kMargin, plot.top() + kMargin,
                       std::clamp(plot.width() - 2 * kMargin, 0, kTableWidth),
                       std::clamp(plot.height() - 2 * kMargin, 0, kTableHeight));
}

void HistogramChart::KeepMarkLabelsInside() {
    const QRect plot = axisRect()->rect();
    constexpr double kGap = 2;  // pixels between two labels side by side
    // Each label whose bar is in view, as a span of pixels centred where it should stand.
    struct Span {
        std::size_t label;
        double wanted, half, centre;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < markLabels.size(); ++i) {
        const QCPItemText* label = markLabels[i];
        // The axis' ends map to the plot's left edge and one pixel right of its last column: a mark on either end
        // is in view.
        const double x = xAxis->coordToPixel(markPlaces_[i].x);
        if (x < plot.left() || x > plot.left() + plot.width()) continue;
        const QMargins pad = label->padding();
        const double half =
            (QFontMetricsF(label->font()).horizontalAdvance(label->text()) + pad.left() + pad.right()) / 2 + 1;
        spans.push_back({i, x, half, x});
    }
    // Labels at one height (-/+ SD) stand side by side: labels that would overlap form a row centred on the mean
    // of their bars, in the order of their bars, a gap apart. Then each row is moved inside the plot, as little as
    // needed, so that it stays whole.
    std::stable_sort(spans.begin(), spans.end(), [this](const Span& a, const Span& b) {
        const double ha = markPlaces_[a.label].height, hb = markPlaces_[b.label].height;
        return ha != hb ? ha < hb : a.wanted < b.wanted;
    });
    // A row of labels (indices into `spans`, in the order of their marks) side by side, a gap apart, centred on
    // the mean of their marks: its left edge and width.
    struct RowExtent {
        double left, width;
    };
    const auto extentOf = [&](const std::vector<std::size_t>& row) {
        double wanted = 0, width = 0;
        for (const std::size_t k : row) {
            wanted += spans[k].wanted;
            width += 2 * spans[k].half + (k != row.front() ? kGap : 0);
        }
        return RowExtent{wanted / static_cast<double>(row.size()) - width / 2, width};
    };
    // Sets the labels of a row side by side, the row moved inside the plot as little as needed.
    const auto placeRow = [&](const std::vector<std::size_t>& row) {
        RowExtent e = extentOf(row);
        if (plot.width() > e.width + 2) e.left = std::clamp(e.left, plot.left() + 1.0, plot.right() - 1.0 - e.width);
        for (const std::size_t k : row) {
            spans[k].centre = e.left + spans[k].half;
            e.left += 2 * spans[k].half + kGap;
        }
    };
    for (std::size_t from = 0; from < spans.size();) {
        std::size_t to = from + 1;
        while (to < spans.size() && markPlaces_[spans[to].label].height == markPlaces_[spans[from].label].height) ++to;
        // The rows of this height, merged while one overlaps the next.
        std::vector<std::vector<std::size_t>> rows;
        for (std::size_t k = from; k < to; ++k) {
            rows.push_back({k});
            while (rows.size() > 1) {
                std::vector<std::size_t>& prev = rows[rows.size() - 2];
                const RowExtent a = extentOf(prev), b = extentOf(rows.back());
                if (a.left + a.width + kGap <= b.left) break;
                prev.insert(prev.end(), rows.back().begin(), rows.back().end());
                rows.pop_back();
            }
        }
        for (const std::vector<std::size_t>& r : rows) placeRow(r);
        from = to;
    }
    // Labels of different heights (mode, median and mean a class or two apart) must not touch either: the marks
    // stand only a few pixels apart in height on a small chart or on paper. Each label stands at its mark's height,
    // moved down from the top of the plot if it would be cut there. From the lowest mark up, a label that meets one
    // placed before is lifted above it, on its mark's line, where the plot has room. Labels that still meet form a
    // row as the -/+ SD labels do: in the order of their marks, centred on them, a gap apart, inside the plot; a
    // row that meets another label takes it in, until no two labels meet.
    const QRectF inside = QRectF(plot).adjusted(1, 1, -1, -1);
    const std::size_t n = spans.size();
    std::vector<double> heights(n), bottoms(n);
    for (std::size_t k = 0; k < n; ++k) {
        const QCPItemText* label = markLabels[spans[k].label];
        heights[k] =
            QFontMetricsF(label->font()).height() + label->padding().top() + label->padding().bottom() + 2;  // frame
        bottoms[k] = std::max(yAxis->coordToPixel(markPlaces_[spans[k].label].height), inside.top() + heights[k]);
    }
    const auto rectOf = [&](std::size_t k) {
        return QRectF(spans[k].centre - spans[k].half, bottoms[k] - heights[k], 2 * spans[k].half, heights[k]);
    };
    const auto meet = [&](std::size_t a, std::size_t b) {
        const double g = kGap - 0.5;  // a row's labels stand kGap apart
        return rectOf(a).adjusted(-g, -g, g, g).intersects(rectOf(b));
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double own = bottoms[k];
        for (std::size_t j = 0; j < k; ++j) {
            if (!meet(k, j)) continue;
            const double lifted = bottoms[j] - heights[j] - kGap - 0.5;
            if (lifted - heights[k] < inside.top()) {
                bottoms[k] = own;  // no room above: a row below sets it apart
                break;
            }
            bottoms[k] = lifted;
            j = static_cast<std::size_t>(-1);  // look again at every label placed
        }
    }
    std::vector<std::size_t> group(n);  // the row each label belongs to (its lowest member)
    for (std::size_t k = 0; k < n; ++k) group[k] = k;
    for (std::size_t pass = 0; pass < n; ++pass) {
        bool merged = false;
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                if (group[a] != group[b] && meet(a, b)) {
                    const std::size_t from = std::max(group[a], group[b]), to = std::min(group[a], group[b]);
                    for (std::size_t& g : group)
                        if (g == from) g = to;
                    merged = true;
                }
        if (!merged) break;
        for (std::size_t g = 0; g < n; ++g) {
            std::vector<std::size_t> row;
            for (std::size_t k = 0; k < n; ++k)
                if (group[k] == g) row.push_back(k);
            if (row.size() < 2) continue;
            std::stable_sort(row.begin(), row.end(),
                             [&](std::size_t a, std::size_t b) { return spans[a].wanted < spans[b].wanted; });
            placeRow(row);
        }
    }
    for (std::size_t i = 0; i < markLabels.size(); ++i)
        markLabels[i]->position->setCoords(markPlaces_[i].x, markPlaces_[i].height);
    for (std::size_t k = 0; k < n; ++k) {
        const Span& sp = spans[k];
        const double wantedBottom = yAxis->coordToPixel(markPlaces_[sp.label].height);
        if (sp.centre != sp.wanted || bottoms[k] != wantedBottom)
            markLabels[sp.label]->position->setCoords(
                xAxis->pixelToCoord(sp.centre),
                bottoms[k] != wantedBottom ? yAxis->pixelToCoord(bottoms[k]) : markPlaces_[sp.label].height);
    }
}

void HistogramChart::SetRanges(double xMin, double xMax, double yMax) {
    xAxis->setRange(xMin, xMax);
    yAxis->setRange(0, yMax > 0 ? 1.25 * yMax : 1);
}

void HistogramChart::ApplyOptions(const Options& o) {
    options_ = o;
    bars->setVisible(o.bars);
    line->setVisible(o.line);
    gauss->setVisible(o.gauss);
    marks->setVisible(o.marks);
    for (QCPItemText* t : markLabels) t->setVisible(o.marks);
    bars->setWidth(classInterval_ * std::clamp(o.barWidth, 1, 100) / 100.0);
    SetGrid(o.grid);
    table->setVisible(o.table);
}

void HistogramChart::ApplyColours(const Colours& c) {
    colours_ = c;
    static const Qt::BrushStyle kPatterns[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                               Qt::VerPattern,   Qt::BDiagPattern,    Qt::FDiagPattern,
                                               Qt::CrossPattern, Qt::DiagCrossPattern};
    bars->setPen(QPen(c.bars.darker(150), 1));
    if (c.rectGradient) {
        QLinearGradient g(0, 0, 1, 0);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, c.bars.lighter(160));
        g.setColorAt(1, c.bars);
        bars->setBrush(QBrush(g));
    } else {
        bars->setBrush(QBrush(c.bars, kPatterns[std::clamp(c.pattern, 0, 7)]));
    }
    line->setPen(Pen(c.line, c.widerLine));
    gauss->setPen(Pen(c.gauss, c.widerGauss));
}

// ---------------------------------------------------------------------------------------------------------------

SegmentedChart::SegmentedChart(QWidget* parent) : StatChart(parent) {
    setObjectName(QStringLiteral("ChartEBars"));
    ticker_.reset(new common_ui::TimeTicker);
    xAxis->setTicker(ticker_);
    awakeBand = new common_ui::PeriodBand(xAxis, yAxis);
    awakeBand->setName(QStringLiteral("AWAKE"));
    sleepBand = new common_ui::PeriodBand(xAxis, yAxis);
    sleepBand->setName(QStringLiteral("SLEEP"));
    awakeBand->setBrush(QColor(255, 255, 198));
    sleepBand->setBrush(QColor(206, 255, 255));
    tachogram = AddLine(QStringLiteral("Source"));
    tachogram->setObjectName(QStringLiteral("Series2"));
    tachogram->setLineStyle(QCPGraph::lsLine);
    meanBars = new QCPBars(xAxis, yAxis);
    meanBars->setName(QStringLiteral("Mean+STD"));
    meanBarErrors = new QCPErrorBars(xAxis, yAxis);
    meanBarErrors->setDataPlottable(meanBars);
    meanBarErrors->removeFromLegend();
    meanSD = AddLine(QStringLiteral("Mean +/- STD"));
    meanSD->setLineStyle(QCPGraph::lsNone);
    meanSDErrors = new QCPErrorBars(xAxis, yAxis);
    meanSDErrors->setDataPlottable(meanSD);
    meanSDErrors->removeFromLegend();
    mean = AddLine(QStringLiteral("Mean"));
    mean->setLineStyle(QCPGraph::lsNone);
    mean->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 8));
    sd = AddLine(QStringLiteral("STD"));
    sd->setLineStyle(QCPGraph::lsNone);
    sd->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 8));
    segments = new common_ui::FullHeightMarks(xAxis, yAxis);
    segments->setName(QStringLiteral("Segments"));
    segments->removeFromLegend();

    // Legend in a row of its own under the plot, in a frame of its own a few pixels inside the chart's edges (the
    // legend's border is its outer rectangle, which would otherwise lie on the edges and be cut).
    legend->setVisible(true);
    axisRect()->insetLayout()->take(legend);
    auto* legendRow = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, legendRow);
    legendRow->setMargins(QMargins(4, 2, 4, 4));
    legendRow->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(2, 0.001);
    // Four entries a row: the seven entries fit the width of the window's chart and of the report's alike.
    legend->setWrap(4);
    legend->setFillOrder(QCPLegend::foColumnsFirst, true);
    legend->setFont(QFont(QStringLiteral("Liberation Sans"), 8, QFont::Bold));
    legend->setBorderPen(QPen(Qt::gray));
    ApplyColours(Colours{});
}

void SegmentedChart::Fill(const shell::ResampledSeries& resampled, const shell::TimeAxis& axis, int q,
                          const shell::OneBased<double, 2>& centres, const shell::OneBased<double, 2>& means,
                          const shell::OneBased<double, 2>& sds) {
    const QVector<QCPGraphData> d = TachogramPoints(resampled, axis, q);
    tachogram->data()->set(d, true);
    // Its automatic range is the tachogram's own, as the main window's tachogram reads it.
    const shell::SeriesRange range = shell::TachogramRange(resampled, axis);
    const double lo = q == 1 ? range.rrMin : range.hrMin, hi = q == 1 ? range.rrMax : range.hrMax;
    tachogramRange_.reset();
    if (!d.isEmpty() && lo <= hi && (q == 1 || hi > 0)) tachogramRange_ = QCPRange(lo, hi);
    QVector<double> xs, ms, ss, zero;
    for (int p = 1; p <= 2; ++p) {
        if (!std::isfinite(means[p])) continue;
        xs.push_back(axis.ToAxis(centres[p]));
        ms.push_back(means[p]);
        ss.push_back(std::isfinite(sds[p]) ? sds[p] : 0);
        zero.push_back(0);
    }
    meanBars->setData(xs, ms);
    meanBarErrors->setData(zero, ss);
    meanSD->setData(xs, ms);
    meanSDErrors->setData(ss);
    mean->setData(xs, ms);
    sd->setData(xs, ss);
    // Bars a fifth of the span between the periods wide (or of the shown window with one period).
    const double span = xs.size() == 2 ? std::abs(xs[1] - xs[0]) : 1.0;
    meanBars->setWidth(0.2 * span);
}

void SegmentedChart::SetSegmentsAndPeriods(const std::vector<double>& markTimes, const shell::TimeAxis& axis,
                                           const shell::OneBased<double, 2>& starts,
                                           const shell::OneBased<double, 2>& ends) {
    std::vector<double> marks;
    for (double t : markTimes) marks.push_back(axis.ToAxis(t));
    segments->SetMarks(marks);
    awakeBand->SetPeriod(axis.ToAxis(starts[1]), axis.ToAxis(ends[1]));
    sleepBand->SetPeriod(axis.ToAxis(starts[2]), axis.ToAxis(ends[2]));
}

void SegmentedChart::ApplySwitches(const Switches& s) {
    meanSD->setVisible(s.meanSD);
    meanSDErrors->setVisible(s.meanSD);
    meanBars->setVisible(s.meanPlusSD);
    meanBarErrors->setVisible(s.meanPlusSD);
    mean->setVisible(s.mean);
    sd->setVisible(s.sd);
    tachogram->setVisible(s.tachogram);
    segments->setVisible(s.segments);
    awakeBand->setVisible(s.periods);
    sleepBand->setVisible(s.periods);
    SetGrid(s.grid);
}

void SegmentedChart::SetValueRange(bool autoScale, double fixedMin, double fixedMax) {
    autoRange_.reset();
    if (!autoScale) {
        yAxis->setRange(fixedMin, fixedMax);
        return;
    }
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto take = [&](QCPAbstractPlottable* p, double extraLo, double extraHi) {
        if (!p->visible()) return;
        bool found = false;
        const QCPRange r = p->getValueRange(found);
        if (!found) return;
        lo = std::min(lo, r.lower - extraLo);
        hi = std::max(hi, r.upper + extraHi);
    };
    if (tachogram->visible() && tachogramRange_) {
        lo = std::min(lo, tachogramRange_->lower);
        hi = std::max(hi, tachogramRange_->upper);
    }
    take(mean, 0, 0);
    take(sd, 0, 0);
    double maxSd = 0;
    for (auto it = sd->data()->constBegin(); it != sd->data()->constEnd(); ++it) maxSd = std::max(maxSd, it->value);
    take(meanSD, maxSd, maxSd);
    take(meanBars, 0, maxSd);
    if (meanBars->visible()) lo = std::min(lo, 0.0);
    if (!(hi > lo)) return;  // nothing shown: keep the range
    autoRange_ = QCPRange(lo, hi);
    ApplyAutoRange();
}

void SegmentedChart::ApplyAutoRange() {
    // A margin of 10 pixels at both ends, at the plot's present height.
    updateLayout();
    const double pixels = std::max(20, axisRect()->height() - 20);
    const double margin = autoRange_->size() * 10.0 / pixels;
    yAxis->setRange(autoRange_->lower - margin, autoRange_->upper + margin);
}

void SegmentedChart::resizeEvent(QResizeEvent* event) {
    StatChart::resizeEvent(event);
    if (autoRange_) {
        ApplyAutoRange();
        replot(rpQueuedReplot);
    }
}

void SegmentedChart::SetTimeAxis(bool hms, double from, double to) {
    ticker_->setDayFractions(hms);
    xAxis->setLabel(hms ? QStringLiteral("Time (h:m:s)") : QStringLiteral("Time (s)"));
    xAxis->setRange(from, to);
}

void SegmentedChart::ApplyColours(const Colours& c) {
    tachogram->setPen(QPen(c.tachogram, 1));
    meanBars->setPen(QPen(c.meanPlusSD.darker(130), c.lineWidth));
    meanBars->setBrush(QBrush(c.meanPlusSD.lighter(150)));
    meanBarErrors->setPen(QPen(c.meanPlusSD, c.lineWidth));
    meanSD->setPen(QPen(c.meanPlusMinusSD, c.lineWidth));
    meanSD->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssPlus, c.meanPlusMinusSD, 8));
    meanSDErrors->setPen(QPen(c.meanPlusMinusSD, c.lineWidth));
    meanSDErrors->setWhiskerWidth(12);
    mean->setPen(QPen(c.mean, c.lineWidth));
    mean->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(c.mean, c.lineWidth), QBrush(c.mean), 8));
    sd->setPen(QPen(c.sd, c.lineWidth));
    sd->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(c.sd, c.lineWidth), QBrush(c.sd), 8));
    segments->setPen(QPen(c.segment, 1, Qt::DotLine));
}

// ---------------------------------------------------------------------------------------------------------------

void CopyChartLook(StatChart& from, StatChart& to) {
    const int n = std::min(from.plottableCount(), to.plottableCount());
    for (int i = 0; i < n; ++i) {
        QCPAbstractPlottable* a = from.plottable(i);
        QCPAbstractPlottable* b = to.plottable(i);
        b->setVisible(a->visible());
        b->setPen(a->pen());
        b->setBrush(a->brush());
        b->setName(a->name());
        if (auto* g = qobject_cast<QCPGraph*>(a)) {
            if (auto* h = qobject_cast<QCPGraph*>(b)) {
                h->setData(g->data());
                h->setLineStyle(g->lineStyle());
                h->setScatterStyle(g->scatterStyle());
            }
        } else if (auto* bars = qobject_cast<QCPBars*>(a)) {
            if (auto* c = qobject_cast<QCPBars*>(b)) {
                c->setData(bars->data());
                c->setWidth(bars->width());
            }
        } else if (auto* e = qobject_cast<QCPErrorBars*>(a)) {
            if (auto* f = qobject_cast<QCPErrorBars*>(b)) {
                f->setData(e->data());
                f->setWhiskerWidth(e->whiskerWidth());
            }
        }
    }
    for (QCPAxis* ax : {to.xAxis, to.yAxis}) {
        QCPAxis* src = ax == to.xAxis ? from.xAxis : from.yAxis;
        ax->setRange(src->range());
        ax->setLabel(src->label());
        if (const auto values = src->ticker().dynamicCast<common_ui::ValueTicker>())
            ax->setTicker(values->CopyFor(ax));
        else
            ax->setTicker(src->ticker());
        ax->setNumberFormat(src->numberFormat());
        ax->setNumberPrecision(src->numberPrecision());
        ax->setBasePen(src->basePen());
        ax->setTickPen(src->tickPen());
        ax->setSubTickPen(src->subTickPen());
        ax->setTickLabelColor(src->tickLabelColor());
        ax->setLabelColor(src->labelColor());
        ax->grid()->setVisible(src->grid()->visible());
        ax->grid()->setPen(src->grid()->pen());
    }
    to.SetTitle(from.TitleElement()->text());
    to.TitleElement()->setTextColor(from.TitleElement()->textColor());
    to.setBackground(QBrush(Qt::white));
    to.axisRect()->setBackground(from.axisRect()->background());
    // The mark labels of a histogram stay mark labels in the copy, laid out again at the copy's size.
    auto* const marksFrom = dynamic_cast<HistogramChart*>(&from);
    auto* const marksTo = dynamic_cast<HistogramChart*>(&to);
    for (int i = 0; i < from.itemCount(); ++i) {
        auto* t = qobject_cast<QCPItemText*>(from.item(i));
        if (!t || !t->visible()) continue;
        auto* c = new QCPItemText(&to);
        if (marksFrom && marksTo) {
            const auto& labels = marksFrom->markLabels;
            if (const auto it = std::find(labels.begin(), labels.end(), t); it != labels.end()) {
                marksTo->markLabels.push_back(c);
                marksTo->markPlaces_.push_back(marksFrom->markPlaces_[static_cast<std::size_t>(it - labels.begin())]);
            }
        }
        c->setText(t->text());
        c->setColor(t->color());
        c->setBrush(t->brush());
        c->setPen(t->pen());
        c->setPadding(t->padding());
        // The print copy is drawn in layout pixels like its axis fonts: a size in points would be scaled twice.
        QFont font = t->font();
        if (font.pointSizeF() > 0) font.setPixelSize(std::max(1, static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5)));
        c->setFont(font);
        c->setPositionAlignment(t->positionAlignment());
        c->position->setCoords(t->position->coords());
        c->setClipToAxisRect(true);
    }
    to.legend->setVisible(from.legend->visible());
}

// ---------------------------------------------------------------------------------------------------------------

void FillTimeDiagram(StatChart& chart, const shell::AnalysisSession& s, const shell::TimeAxis& axis, int q,
                     bool showSegments, double zoomStart, double zoomEnd) {
    chart.clearGraphs();
    chart.clearPlottables();
    auto band = [&](int p, const QColor& colour) {
        auto* g = new common_ui::PeriodBand(chart.xAxis, chart.yAxis);
        g->setName(QString::fromStdString(shell::PeriodNames[p]).section(QLatin1Char(' '), 0, 0));
        g->setBrush(colour);
        g->SetPeriod(axis.ToAxis(s.periods.PeriodStart[p]), axis.ToAxis(s.periods.PeriodEnd[p]));
    };
    band(1, QColor(255, 255, 128));
    band(2, QColor(128, 255, 255));
    const shell::ResampledSeries& r = s.resampled;
    const QVector<QCPGraphData> d = TachogramPoints(r, axis, q);
    // The automatic range is the tachogram's: no sample without a heart rate widens it.
    const shell::SeriesRange range = shell::TachogramRange(r, axis);
    const double lo = q == 1 ? range.rrMin : range.hrMin, hi = q == 1 ? range.rrMax : range.hrMax;
    QCPGraph* line = chart.addGraph();
    line->setName(q == 1 ? QStringLiteral("Series1") : QStringLiteral("Series3"));
    line->data()->set(d, true);
    line->setPen(QPen(Qt::red, 1));
    auto* marks = new common_ui::FullHeightMarks(chart.xAxis, chart.yAxis);
    marks->setName(QStringLiteral("Series2"));
    marks->setPen(QPen(QColor(0, 128, 0), 1, Qt::DotLine));
    std::vector<double> m;
    for (double t : shell::SegmentMarkTimes(s.periods.SegmentLength, r.RecordingDuration)) m.push_back(axis.ToAxis(t));
    marks->SetMarks(m);
    marks->setVisible(showSegments);
    auto ticker = QSharedPointer<common_ui::TimeTicker>(new common_ui::TimeTicker);
    ticker->setDayFractions(axis.hms);
    chart.xAxis->setTicker(ticker);
    chart.xAxis->setLabel(axis.hms ? QStringLiteral("Time (h:m:s)") : QStringLiteral("Time (s)"));
    chart.yAxis->setLabel(QString::fromStdString(shell::QuantityNames[q] + " (" + shell::QuantityUnits[q] + ")"));
    chart.xAxis->setRange(axis.ToAxis(zoomStart), axis.ToAxis(zoomEnd));
    if (hi > lo) chart.yAxis->setRange(lo - (hi - lo) / 20, hi + (hi - lo) / 20);
}

}  // namespace stats_ui
