/*
 * Shows a spectrum as layered graphs on a QCustomPlot, with a band table laid over the plot that
 * the user can drag. The constructor creates graphs, title and table; ApplyStyle colours them, and
 * SetTableRows fills and sizes the table. After every layout pass the value axis title is fitted
 * to the plot and the chart's least size is measured, which minimumSizeHint then reports. The
 * table is kept centred until it is dropped elsewhere; a resize or new rows centre it again.
 */
#include "analysis/spectral/ui/spectrum_chart.h"

#include "analysis/shell/ui/tachogram_chart.h"
#include "common/ui/text_width.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace spectral_ui {

namespace {

// The usual column widths of the band table: wide enough for the headers at its font. A column widens where its
// numbers need more.
constexpr int kUsualColumnWidths[6] = {40, 84, 96, 96, 92, 64};

}  // namespace

// A pattern outside 0 .. 7 falls back to solid: -1 and 9 both give index 0. Pattern 1 is NoBrush,
// which leaves the band unfilled.
Qt::BrushStyle PatternBrush(int pattern) {
    static constexpr Qt::BrushStyle kStyles[8] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                                  Qt::VerPattern,   Qt::BDiagPattern,    Qt::FDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
    return kStyles[pattern < 0 || pattern > 7 ? 0 : pattern];
}

// The order of the addGraph calls is the drawing order within the layer: band areas lie under the
// bars, the bars under the line, and the smoothed line on top. Bars and smoothed line are
// optional, so the other methods test their pointers before use.
SpectrumChart::SpectrumChart(QWidget* parent, bool withBars, bool withSmooth) : QCustomPlot(parent) {
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phFastPolylines, true);
    legend->setVisible(false);
    xAxis->setLabel(QStringLiteral("Frequency (Hz)"));
    for (int b = 0; b < spectral::kBandCount; ++b) {
        QCPGraph* g = addGraph();
        g->setPen(Qt::NoPen);
        g->setName(QStringLiteral("Band%1").arg(b));
        areas_[static_cast<std::size_t>(b)] = g;
    }
    if (withBars) {
        bars_ = addGraph();
        bars_->setLineStyle(QCPGraph::lsImpulse);
        bars_->setName(QStringLiteral("Bars"));
        bars_->setAdaptiveSampling(true);
    }
    line_ = addGraph();
    line_->setName(QStringLiteral("Line"));
    line_->setAdaptiveSampling(true);
    if (withSmooth) {
        smooth_ = addGraph();
        smooth_->setName(QStringLiteral("Smooth"));
    }
    cross_ = std::make_unique<common_ui::CrossHair>(this);
    // The plot rectangle is only up to date after a layout, so the measuring hangs on this signal.
    // tableCentred_ stays set until the mouse button is released; without the dragging_ test a
    // replot during a drag would pull the table back to the centre.
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        FitValueTitle();
        FitTableWidth();
        // The plot's left edge may have moved with the value axis' labels: a table in its place follows it.
        if (tableCentred_ && !dragging_) CentreTable();
    });
    // Moves the axis rectangle down to row 1 and frees row 0 for the title.
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(QStringLiteral("Liberation Sans"), 10, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);

    table_ = new QTableWidget(this);
    table_->setColumnCount(6);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(true);
    QFont small = table_->font();
    small.setPointSizeF(6.5);
    table_->setFont(small);
    QPalette p = table_->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 225));  // info-tip background
    table_->setPalette(p);
    for (int c = 0; c < 6; ++c) table_->setColumnWidth(c, kUsualColumnWidths[c]);
    // A table's mouse events arrive at its viewport, not at the table widget, so the filter that
    // implements dragging has to sit there.
    table_->viewport()->installEventFilter(this);
    table_->viewport()->setCursor(Qt::SizeAllCursor);
}

void SpectrumChart::ApplyStyle(const SpectrumChartStyle& s) {
    // Kept because resizeEvent has to rebuild the gradient for the new size.
    style_ = s;
    shell_ui::PaintChartBackground(*this, s.panel, s.gradient, s.gradientStart, s.gradientDirection, s.transparentBack,
                                   s.back);
    common_ui::ColourAxes({xAxis, yAxis}, s.axis);
    for (QCPAxis* a : {xAxis, yAxis}) {
        QFont f = a->labelFont();
        f.setPointSize(kAxisTitlePoints);
        a->setLabelFont(f);
        a->grid()->setPen(QPen(s.grid, 0, Qt::DotLine));
    }
    // The loop above has just put the value title back to its full size, so it must be fitted
    // again.
    FitValueTitle();
    if (bars_) bars_->setPen(QPen(s.bars, 1));
    line_->setPen(QPen(s.line, s.lineWidth));
    if (smooth_) smooth_->setPen(QPen(s.smooth, s.smoothWidth));
    for (int b = 0; b < spectral::kBandCount; ++b) {
        QColor c = s.bandColours[static_cast<std::size_t>(b)];
        // 170 of 255 is two thirds opaque, so the grid lines beneath stay visible through a filled
        // band.
        c.setAlpha(170);
        areas_[static_cast<std::size_t>(b)]->setBrush(
            QBrush(c, PatternBrush(s.bandPatterns[static_cast<std::size_t>(b)])));
    }
    cross_->setPen(QPen(s.cursor, 1, Qt::DashLine));
    title_->setTextColor(s.axis);
}

namespace {

constexpr double kSmallestTitlePoints = SpectrumChart::kAxisTitlePoints * common_ui::ValueLabel::kSmallestScale;

// The length of an axis title drawn at `points` in the font `f`, with a pixel free at either end.
double TitleLength(QFont f, double points, const QString& title) {
    f.setPointSizeF(points);
    return QFontMetricsF(f).horizontalAdvance(title) + 2;
}

}  // namespace

// The value title runs along the plot's height, so that height is its room. The search restarts
// from the full size on each call and goes down in quarter points, so the title grows back when
// the chart does.
void SpectrumChart::FitValueTitle() {
    QFont f = yAxis->labelFont();
    const QString title = yAxis->label();
    const double room = axisRect()->rect().height();
    double points = kAxisTitlePoints;
    while (points > kSmallestTitlePoints && TitleLength(f, points, title) > room)
        points = std::max(kSmallestTitlePoints, points - 0.25);
    f.setPointSizeF(points);
    if (f != yAxis->labelFont()) yAxis->setLabelFont(f);
    // The height that holds the title at its smallest: the plot's length for it and, around the plot, the chart
    // title and the frequency axis as this layout placed them.
    if (room <= 0) return;
    // For a chart 300 high with a plot of 200 and a smallest title of 121, this gives 300 - 200 +
    // 121 = 221.
    const int least =
        height() - static_cast<int>(room) + static_cast<int>(std::ceil(TitleLength(f, kSmallestTitlePoints, title)));
    // This runs after every layout, so the parent layout is told only when the value has really
    // changed.
    if (least != leastHeight_) {
        leastHeight_ = least;
        updateGeometry();
    }
}

QSize SpectrumChart::minimumSizeHint() const {
    QSize s = QCustomPlot::minimumSizeHint();
    s.setHeight(std::max(s.height(), leastHeight_));
    s.setWidth(std::max(s.width(), leastWidth_));
    return s;
}

void SpectrumChart::SetTitle(const QString& text) { title_->setText(text); }
QString SpectrumChart::Title() const { return title_->text(); }

void SpectrumChart::SetShowGrid(bool on) {
    xAxis->grid()->setVisible(on);
    yAxis->grid()->setVisible(on);
}

// Empties the data of every graph, band areas included, but keeps graphs and pens. It does not
// replot.
void SpectrumChart::ClearSeries() {
    for (int i = 0; i < graphCount(); ++i) graph(i)->data()->clear();
}

// Each row must have six cells. Row 0 holds the headings and column 0 the band names, hence the
// bold type. setItem takes ownership of the new item and deletes the one it replaces.
void SpectrumChart::SetTableRows(const std::vector<spectral::GridRow>& rows) {
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        table_->setRowHeight(r, 16);
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][c]));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0 || c == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            table_->setItem(r, c, item);
        }
    }
    int width = 1;
    for (int c = 0; c < 6; ++c) {
        table_->resizeColumnToContents(c);
        // Columns only widen beyond the usual widths: contents of 90 pixels turn the 84 of column
        // 1 into 96.
        table_->setColumnWidth(c, std::max(kUsualColumnWidths[c], table_->columnWidth(c) + 6));
        width += table_->columnWidth(c);
    }
    // The scroll bars are off, so the fixed size has to hold all rows: six rows give 6 * 16 + 8 =
    // 104 pixels.
    table_->setFixedSize(width, table_->rowCount() * 16 + 16 / 2);
    // Needs the size set just before. It also takes a table the user had dropped elsewhere back to
    // the centre, so a stored position must be applied after this method.
    CentreTable();
    FitTableWidth();
}

void SpectrumChart::FitTableWidth() {
    // The chart asks for the width that holds the table right of the plot's left edge, so that the window never
    // cuts it.
    const QCPAxisRect* rect = axisRect();
    // Before the first layout the plot has no width and its left edge means nothing yet.
    if (!rect || rect->rect().width() <= 0) return;
    // With the usual columns the table is 473 wide; a plot starting at 60 then asks for 60 + 473 +
    // 2 = 535.
    const int least = rect->left() + table_->width() + 2;
    if (least != leastWidth_) {
        leastWidth_ = least;
        updateGeometry();
    }
}

// In a chart 800 wide a table of 473 starts at 400 - 236 = 164. At 500 wide the centre would give
// 14, so a plot edge at 60 wins.
void SpectrumChart::CentreTable() {
    // Where the chart is too narrow to centre the table, it starts at the plot's left edge: it never hides the
    // value axis and its title. On a low chart it stands below the chart title rather than over it.
    table_->move(std::max(width() / 2 - table_->width() / 2, axisRect()->left()),
                 std::max(height() / 16, axisRect()->top()));
    tableCentred_ = true;
}

void SpectrumChart::resizeEvent(QResizeEvent* event) {
    // The base class goes first, so that CentreTable works with the plot rectangle of the new
    // size.
    QCustomPlot::resizeEvent(event);
    CentreTable();
    if (style_.gradient)
        setBackground(
            shell_ui::GradientBrush(style_.gradientStart, style_.panel, style_.gradientDirection, QRectF(rect())));
}

bool SpectrumChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_->viewport()) return QCustomPlot::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Presses of other buttons are swallowed too, but only the left one starts a drag.
            dragging_ = e->button() == Qt::LeftButton;
            dragOffset_ = e->position().toPoint();
            cross_->hide();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            // Positions are relative to the viewport, which moves with the table, so the
            // difference from the grab point is the whole step: grabbed at (10, 5) and now at (14,
            // 8), the table moves by (4, 3).
            table_->move(table_->pos() + e->position().toPoint() - dragOffset_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            // Cleared before the callback, so that a replot from there leaves the table where it
            // was dropped. A left click without movement counts as a drop as well. The callback
            // receives chart coordinates, as the table is the chart's child.
            tableCentred_ = false;
            if (tableDropped) tableDropped(table_->x(), table_->y());
            return true;
        default:
            return false;
    }
}

}  // namespace spectral_ui
