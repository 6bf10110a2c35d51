// The five charts of the main window: RR graph, ECG window, detector graph, PVC chart and HRT chart; their
// colours from the active desktop, their time axes and the RR graph's value axis.

#include "prep/shell/ui/main_form.h"

#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"
#include "common/ui/guarded_slot.h"

#include <qcustomplot.h>

#include <cmath>
#include <functional>

namespace prep_ui {

namespace {

// Time labels: seconds, or clock times "h:n:ss" / "hh:nn:ss".
class PrepTimeTicker : public common_ui::TimeTicker {
public:
    // Widens hours and minutes to two digits. Seconds are padded to two in either case.
    bool leadingZero = false;

protected:
    // In day-fraction mode the whole days of the tick are dropped and the rest becomes a clock
    // time: 1.25 leaves 0.25, which is 21600 s and reads 6:00:00. In seconds mode the base class
    // makes the label.
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
        if (!dayFractions()) return common_ui::TimeTicker::getTickLabel(tick, locale, formatChar, precision);
        const double frac = tick - std::floor(tick);
        // Rounding can reach 86400 for a tick just short of midnight; the modulo turns that into
        // 0:00:00 instead of 24:00:00.
        const auto sec = static_cast<long long>(std::llround(frac * 86400.0)) % 86400;
        const int w = leadingZero ? 2 : 1;
        return QStringLiteral("%1:%2:%3")
            .arg(sec / 3600, w, 10, QLatin1Char('0'))
            .arg(sec / 60 % 60, w, 10, QLatin1Char('0'))
            .arg(sec % 60, 2, 10, QLatin1Char('0'));
    }
};

// Calls `left` when the pointer leaves the watched widget: a quick move out of a chart sends no move event outside
// its plot, so the cursor line is taken away here.
class LeaveWatcher : public QObject {
public:
    // The parent owns the watcher, so it goes with its chart. It does not install itself: the
    // caller passes it to installEventFilter. The callback must not be empty, as it is called
    // unchecked.
    LeaveWatcher(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}

protected:
    // The event is only observed. The base class result lets it travel on, so the chart still
    // handles its own Leave.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Leave) left_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> left_;
};

// The parent widget owns the chart. It starts hidden, so whoever lays out the window has to show
// it.
QCustomPlot* MakeChart(QWidget* parent, const char* name) {
    auto* c = new QCustomPlot(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setNoAntialiasingOnDrag(true);
    c->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    c->hide();
    return c;
}

// The plot owns the graph, so the returned pointer must not be deleted and is valid only as long
// as the chart. Adaptive sampling thins out dense data when drawing; a graph whose single points
// matter has to switch it off again.
QCPGraph* AddGraph(QCustomPlot* c, const QPen& pen, const char* name) {
    QCPGraph* g = c->addGraph();
    g->setName(QString::fromLatin1(name));
    g->setPen(pen);
    g->setAdaptiveSampling(true);
    return g;
}

}  // namespace

// Needs central_ and processingNotice_ to exist already. ApplyChartColours, SetTimeTickers and the
// drawing methods use the charts and graphs made here without null checks, so this has to run
// before them.
void TMainForm::BuildCharts() {
    rrChart_ = MakeChart(central_, "Chart1");
    ecgChart_ = MakeChart(central_, "Chart2");
    detectorChart_ = MakeChart(central_, "Chart3");
    pvcChart_ = MakeChart(central_, "Chart4");
    hrtChart_ = MakeChart(central_, "Chart5");
    // The notice becomes a sibling of the charts and is raised after they are made, because later
    // siblings would otherwise be stacked above it.
    processingNotice_->setParent(central_);
    processingNotice_->raise();

    // ApplyChartColours later replaces the line pens of the RR graph, except that of pvcMarks_,
    // which keeps the green given here.
    rrLine_ = AddGraph(rrChart_, QPen(Qt::blue), "Series1");
    editedRrLine_ = AddGraph(rrChart_, QPen(Qt::red), "Series3");
    viewerBeats_ = AddGraph(rrChart_, QPen(Qt::red), "Series4");
    viewerBeats_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::red, Qt::red, 4));
    ecgWindowMark_ = AddGraph(rrChart_, QPen(Qt::darkGreen, 2), "Series7");
    pvcShownMark_ = AddGraph(rrChart_, QPen(Qt::black, 2), "Series8");
    pvcMarks_ = AddGraph(rrChart_, QPen(QColor(0, 160, 0), 1), "Series9");
    rrChart_->setSelectionRectMode(QCP::srmZoom);
    rrChart_->yAxis->setLabel(QStringLiteral("RR Interval (ms)"));
    rrCursor_ = std::make_unique<common_ui::CrossHair>(rrChart_);
    connect(rrChart_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) { Chart1MouseMove(e->pos()); });
    rrChart_->installEventFilter(new LeaveWatcher(rrChart_, [this] { rrCursor_->hide(); }));
    // Only the right button is passed on; dragging a rectangle on this chart is the zoom.
    // Exceptions are caught here because they must not escape into Qt's event loop.
    connect(rrChart_, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) {
            try {
                Chart1MouseDown(e->pos(), e->button());
            } catch (const std::exception& ex) {
                common_ui::ShowError(this, QString::fromUtf8(ex.what()));
            }
        }
    });
    // Remembers that the user chose the visible part, so that a beat edit in Chart2MouseDown does
    // not rescale the value axis under the zoom.
    connect(rrChart_->selectionRect(), &QCPSelectionRect::accepted, this, [this] { rrZoomed_ = true; });
    connect(rrChart_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        // A zoom rectangle shows the RR graph's cursor line anew.
        rrCursor_->hide();
    });

    ecgTrace_ = AddGraph(ecgChart_, QPen(Qt::black), "FastLineSeries1");
    rMarks_ = AddGraph(ecgChart_, QPen(Qt::red), "Series2");
    // NarisiCrtice stores each R mark as two points and a NaN gap. Thinning these out could lose
    // marks or join neighbours, so each point has to be drawn.
    rMarks_->setAdaptiveSampling(false);
    centreLine_ = AddGraph(ecgChart_, QPen(QColor(255, 230, 150), 6), "Series6");
    // On the background layer the wide band lies under the ECG trace and the R marks instead of
    // covering them.
    centreLine_->setLayer(QStringLiteral("background"));
    ecgChart_->yAxis->setVisible(false);
    // The hidden value axis is fixed, not fitted to the data. The R marks run from -2048 to 2048
    // and so fill the full height.
    ecgChart_->yAxis->setRange(-2048, 2048);
    ecgCursor_ = std::make_unique<common_ui::CrossHair>(ecgChart_);
    connect(ecgChart_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) { Chart2MouseMove(e->pos()); });
    ecgChart_->installEventFilter(new LeaveWatcher(ecgChart_, [this] { ecgCursor_->hide(); }));
    // Every button is passed on, since Chart2MouseDown itself tells inserting from deleting.
    connect(ecgChart_, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) {
        try {
            Chart2MouseDown(e->pos(), e->button());
        } catch (const std::exception& ex) {
            common_ui::ShowError(this, QString::fromUtf8(ex.what()));
        }
    });

    detectorLine_ = AddGraph(detectorChart_, QPen(Qt::blue), "Series5");
    // Without a pen only the fill is visible, and its alpha of 120 lets the detector line show
    // through.
    detectorDone_ = AddGraph(detectorChart_, QPen(Qt::NoPen), "Progress");
    detectorDone_->setBrush(QColor(120, 160, 230, 120));
    detectorChart_->yAxis->setLabel(QStringLiteral("RR Interval (ms)"));

    // ApplyChartColours does not touch the PVC and HRT charts, so the pens given from here on are
    // their lasting colours.
    pvcBar_ = AddGraph(pvcChart_, QPen(QColor::fromRgb(0xDA, 0xDA, 0xDA), 4), "LineSeries1");
    pvcIntervals_ = AddGraph(pvcChart_, QPen(Qt::blue), "LineSeries2");
    pvcIntervals_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    pvcLevelBefore_ = AddGraph(pvcChart_, QPen(QColor(255, 128, 0)), "Series10");
    pvcLevelAfter_ = AddGraph(pvcChart_, QPen(Qt::red), "Series11");
    pvcTsLine_ = AddGraph(pvcChart_, QPen(QColor(0, 200, 0), 2), "Series12");
    pvcChart_->xAxis->grid()->setVisible(false);
    pvcChart_->yAxis->grid()->setVisible(false);
    pvcChart_->yAxis->setLabel(QStringLiteral("RR Interval (ms)"));

    hrtAverage_ = AddGraph(hrtChart_, QPen(Qt::red), "Series13");
    hrtAverage_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    hrtLevelBefore_ = AddGraph(hrtChart_, QPen(QColor(0, 160, 0)), "Series15");
    hrtLevelAfter_ = AddGraph(hrtChart_, QPen(QColor(220, 200, 0)), "Series16");
    hrtTsLine_ = AddGraph(hrtChart_, QPen(Qt::blue, 2), "Series17");
    hrtChart_->xAxis->setLabel(QStringLiteral("Beat number relative to the PVC"));
    hrtChart_->yAxis->setLabel(QStringLiteral("RR Interval (ms)"));

    // The HRT chart is left out because its x axis counts beats, not time. SetTimeTickers later
    // finds these tickers again by their type.
    for (QCustomPlot* c : {rrChart_, ecgChart_, detectorChart_, pvcChart_}) {
        auto t = QSharedPointer<PrepTimeTicker>(new PrepTimeTicker);
        c->xAxis->setTicker(t);
    }
}

void TMainForm::ApplyChartColours() { ApplyChartColours(s_.ActiveDesktopValues()); }

// Paints the charts with a desktop handed in, without storing it. The zoom rectangle is the
// exception: its colours still come from the settings of the active desktop.
void TMainForm::PreviewColours(const prep::Desktop& desktop) {
    ApplyChartColours(desktop);
    for (QCustomPlot* c : {rrChart_, ecgChart_}) c->replot();
}

// Sets pens, brushes and label styles only and asks for no replot itself; the caller has to
// redraw. The constants used as indices pick elements of the desktop, which ColourFromStored turns
// into colours with the help of the palette.
void TMainForm::ApplyChartColours(const prep::Desktop& d) {
    const QPalette pal = palette();
    auto col = [&](int element) { return common_ui::ColourFromStored(d[element], pal); };
    auto styleAxes = [&](QCustomPlot* c, const QColor& axis, const QColor& grid, bool gridOn) {
        common_ui::ColourAxes({c->xAxis, c->yAxis}, axis);
        for (QCPAxis* a : {c->xAxis, c->yAxis}) {
            // A pen of width 0 is cosmetic: one pixel wide at any scale.
            a->grid()->setPen(QPen(grid, 0, Qt::DotLine));
            a->grid()->setVisible(gridOn);
        }
    };
    // The int parameters are indices into the desktop, not values, so that one routine serves both
    // the RR and the ECG group of settings.
    auto background = [&](QCustomPlot* c, int panel, int back, int noBack, int gradient, int start, int direction) {
        c->setBackground(col(panel));
        QColor wall = d[noBack] == 1 ? pal.color(QPalette::Window) : col(back);
        if (d[gradient] == 1) {
            QLinearGradient g;
            // Object mode gives the coordinates as parts of the painted area, 0 to 1, so the
            // gradient follows a resize. As y grows downwards, case 1 from (0,1) to (0,0) runs
            // from bottom to top.
            g.setCoordinateMode(QGradient::ObjectMode);
            switch (d[direction]) {
                case 1:
                    g.setStart(0, 1), g.setFinalStop(0, 0);
                    break;
                case 2:
                    g.setStart(0, 0), g.setFinalStop(1, 0);
                    break;
                case 3:
                    g.setStart(1, 0), g.setFinalStop(0, 0);
                    break;
                case 5:
                    g.setStart(0, 0), g.setFinalStop(1, 1);
                    break;
                case 6:
                    g.setStart(0, 1), g.setFinalStop(1, 0);
                    break;
                // Any other value, 4 included, runs from top to bottom.
                default:
                    g.setStart(0, 0), g.setFinalStop(0, 1);
                    break;
            }
            g.setColorAt(0, col(start));
            g.setColorAt(1, col(panel));
            c->setBackground(QBrush(g));
        }
        // The plot area is filled with its own colour over the chart's background, so a gradient
        // shows in the margins around it.
        c->axisRect()->setBackground(wall);
    };
    // The detector graph has no settings of its own and shares those of the RR graph, including
    // the grid switch.
    for (QCustomPlot* c : {rrChart_, detectorChart_}) {
        background(c, prep::kRrPanel, prep::kRrBack, prep::kRrNoBack, prep::kRrGradient, prep::kRrGradientStart,
                   prep::kRrGradientDirection);
        styleAxes(c, col(prep::kRrAxis), col(prep::kRrGrid), rrGridVisible_);
    }
    rrLine_->setPen(QPen(col(prep::kRrPlot)));
    detectorLine_->setPen(QPen(col(prep::kRrPlot)));
    editedRrLine_->setPen(QPen(col(prep::kRrPlot2)));
    viewerBeats_->setPen(QPen(col(prep::kViewerColour)));
    ecgWindowMark_->setPen(QPen(col(prep::kMarkerColour), 2));
    pvcShownMark_->setPen(QPen(col(prep::kMarkerColour), 2));
    QColor cursor = col(prep::kCursorColour);
    rrCursor_->setPen(QPen(cursor));
    background(ecgChart_, prep::kEcgPanel, prep::kEcgBack, prep::kEcgNoBack, prep::kEcgGradient,
               prep::kEcgGradientStart, prep::kEcgGradientDirection);
    styleAxes(ecgChart_, col(prep::kEcgAxis), col(prep::kEcgGrid), ecgGridVisible_);
    ecgTrace_->setPen(QPen(col(prep::kEcgPlot)));
    rMarks_->setPen(QPen(col(prep::kEcgRMarker)));
    centreLine_->setPen(QPen(col(prep::kEcgCentre), 6));
    ecgCursor_->setPen(QPen(col(prep::kEcgCursor)));
    for (QCPItemStraightLine* l : markerLines_) l->setPen(QPen(col(prep::kEventMarkerColour)));
    // The readout labels take the colours of the lines they belong to, so a changed line colour
    // has to be repeated here.
    label(QStringLiteral("LabelMarker"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(col(prep::kMarkerColour).name()));
    label(QStringLiteral("LabelCursor1"))->setStyleSheet(QStringLiteral("color: %1;").arg(cursor.name()));
    label(QStringLiteral("LabelCursor2"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(col(prep::kEcgCursor).name()));
    const int pen = 2;
    rrChart_->selectionRect()->setPen(
        QPen(common_ui::ColourFromStored(s_.settings.ZoomColor(s_.settings.ActiveDesktop), pal), pen));
    // The fill colour is stored three entries after the outline colour of the same desktop:
    // desktop 1 uses entries 1 and 4. The alpha of 110 keeps the graph visible under the
    // rectangle.
    QColor area = common_ui::ColourFromStored(s_.settings.ZoomColor(s_.settings.ActiveDesktop + 3), pal);
    area.setAlpha(110);
    rrChart_->selectionRect()->setBrush(area);
}

// Changes only how x values are labelled. The values themselves come from the time axis of the
// session and must be day fractions when hms is on, or the labels will be wrong.
void TMainForm::SetTimeTickers() {
    const bool hms = s_.settings.TimeAxisHMS;
    const QString title = hms ? QStringLiteral("Time (h:m:s)") : QStringLiteral("Time (s)");
    for (QCustomPlot* c : {rrChart_, ecgChart_, detectorChart_, pvcChart_}) {
        auto t = qSharedPointerDynamicCast<PrepTimeTicker>(c->xAxis->ticker());
        if (t) {
            t->setDayFractions(hms);
            t->leadingZero = s_.settings.HmsLeadingZero;
        }
        c->xAxis->setLabel(title);
    }
}

// Fixed limits apply only with automatic scaling off and a minimum below the maximum. Otherwise
// the RR graph is fitted to its data and the detector graph keeps its range. With no data the RR
// axis stays as it was.
void TMainForm::SetRrValueAxis() {
    const prep::PrepSettings& st = s_.settings;
    for (QCustomPlot* c : {rrChart_, detectorChart_}) {
        if (!st.AutoScale && st.ScaleRRMin < st.ScaleRRMax) {
            c->yAxis->setRange(st.ScaleRRMin, st.ScaleRRMax);
        } else if (c == rrChart_) {
            bool found = false;
            const QCPRange r = RrValueRange(found);
            if (found) SetPaddedRrAxis(c, r);
        }
    }
}

// When found comes back false, the returned range is just the default and must not be used.
QCPRange TMainForm::RrValueRange(bool& found) const {
    // The detected list and, once edited, the edited one: an edit can make intervals the detection never had.
    found = false;
    QCPRange range;
    for (QCPGraph* g : {rrLine_, editedRrLine_}) {
        bool any = false;
        const QCPRange r = g->getValueRange(any);
        if (!any) continue;
        // The first range is copied, not merged: a default range is 0 to 0, and expanding it would
        // pull the lower limit down to 0. With 600 to 1000 detected and 400 to 900 edited the
        // result is 400 to 1000.
        if (found)
            range.expand(r);
        else
            range = r;
        found = true;
    }
    return range;
}

void TMainForm::SetPaddedRrAxis(QCustomPlot* chart, const QCPRange& values) {
    // A tenth of the span on each side, but at least 10: values from 600 to 1000 give an axis from
    // 560 to 1040. The minimum keeps the axis from collapsing when all intervals are equal, so 800
    // alone gives 790 to 810.
    const double pad = std::max(10.0, values.size() / 10.0);
    chart->yAxis->setRange(values.lower - pad, values.upper + pad);
}

}  // namespace prep_ui
