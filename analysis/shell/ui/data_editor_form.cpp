#include "analysis/shell/ui/data_editor_form.h"

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/desktop_pages.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/shell/ui/marker_bar.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "analysis/shell/ui/tachogram_chart.h"
#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_tools.h"
#include "common/ui/colours.h"
#include "common/ui/guarded_slot.h"
#include "common/ui/prompt.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace shell_ui {

namespace pk = shell::pref;

namespace {

constexpr double kPointsSpan = 60.0;  // s: points of the modified series shown at or below this visible span
constexpr double kValuesSpan = 30.0;  // s: and their values
constexpr int kMaxValueMarks = 400;   // a guard for very short intervals

}  // namespace

// ---------------------------------------------------------------------------------------------- EditorChart

int EditorChart::PointAt(const QPointF& pixel) const {
    if (!dragGraph || !dragEnabled || dragGraph->data()->isEmpty()) return -1;
    const double k0 = xAxis->pixelToCoord(pixel.x() - grabPixels);
    const double k1 = xAxis->pixelToCoord(pixel.x() + grabPixels);
    auto data = dragGraph->data();
    auto begin = data->findBegin(std::min(k0, k1), false);
    auto end = data->findEnd(std::max(k0, k1), false);
    int best = -1;
    double bestDist = grabPixels + 0.5;
    for (auto it = begin; it != end; ++it) {
        const double px = xAxis->coordToPixel(it->key);
        const double py = yAxis->coordToPixel(it->value);
        const double d = std::hypot(px - pixel.x(), py - pixel.y());
        if (d <= bestDist) {
            bestDist = d;
            best = static_cast<int>(it - data->constBegin());
        }
    }
    return best;
}

void EditorChart::processRectZoom(QRect rect, QMouseEvent* event) {
    QCustomPlot::processRectZoom(rect, event);
    emit rectZoomed();
}

void EditorChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int k = PointAt(event->position());
        if (k >= 0) {
            dragging_ = k;
            event->accept();
            return;
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void EditorChart::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ >= 0) {
        emit pointDragged(dragging_, yAxis->pixelToCoord(event->position().y()), false);
        event->accept();
        return;
    }
    setCursor(PointAt(event->position()) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    emit mouseMovedTo(xAxis->pixelToCoord(event->position().x()));
    QCustomPlot::mouseMoveEvent(event);
}

void EditorChart::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ >= 0) {
        const int k = dragging_;
        dragging_ = -1;
        emit pointDragged(k, yAxis->pixelToCoord(event->position().y()), true);
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

// ------------------------------------------------------------------------------------------ TDataEditorForm

TDataEditorForm::TDataEditorForm(AnalysisHost& host, QWidget* parent)
    : AnalysisPageBase(host, AnalysisKind::DataEditor, PagePart::MarkerBar, parent),
      session_(host.Session()),
      editor_(host.Session().beats) {
    setObjectName(QStringLiteral("DataEditorForm"));
    setWindowTitle(QStringLiteral("Data Editor"));
    quantity_ = session_.display.Quantity == 2 ? 2 : 1;
    axis_ = AnalysisPageBase::Axis();

    // Tool bar.
    QHBoxLayout* barLayout = ToolBarLayout();
    btBack = AddToolButton("btBack", QStringLiteral("< Use changes"), QStringLiteral("Back to Time Diagram"),
                           &TDataEditorForm::btCloseClick);
    btCancel = AddToolButton("btCancel", QStringLiteral("Cancel"), QString(), &TDataEditorForm::btCancelClick);
    barLayout->addSpacing(12);
    SbUnzoom = AddToolButton("SbUnzoom", QStringLiteral("Unzoom"), QString(), &TDataEditorForm::SbUnzoomClick);
    sbShowMar = AddToolButton("sbShowMar", QStringLiteral("Markers"), QStringLiteral("Show Event Markers"),
                              &TDataEditorForm::sbShowMarClick);
    sbShowMar->setCheckable(true);
    ToolBar()->layout()->addWidget(SbExit = new QToolButton(ToolBar()));
    SbExit->setObjectName(QStringLiteral("SbExit"));
    SbExit->setText(QStringLiteral("Exit"));
    SbExit->setToolTip(QStringLiteral("Exit"));
    SbExit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(SbExit, &QToolButton::clicked, this, common_ui::GuardedSlot(this, &TDataEditorForm::SbExitClick));

    // Marker bar.
    SpeedBarMar = Markers();
    MarkerNumber = Markers()->Number();
    MarkerText = Markers()->Text();
    MarkerTime = Markers()->Time();
    SpeedButton1 = Markers()->ListButton();

    // Chart and the panel of the procedure.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    Chart1 = new EditorChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(300, 200);
    body->addWidget(Chart1, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(150);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    auto modeButton = [&](QToolButton*& b, const char* name, const QString& text, void (TDataEditorForm::*slot)()) {
        b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panelLayout->addWidget(b);
        connect(b, &QToolButton::clicked, this, common_ui::GuardedSlot(this, slot));
    };
    modeButton(sbManual, "sbManual", QStringLiteral("Manual"), &TDataEditorForm::sbManualClick);
    modeButton(sbAutomatic, "sbAutomatic", QStringLiteral("Automatic"), &TDataEditorForm::sbAutomaticClick);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        QStringLiteral("PROCEDURE\n\n"
                       "1. Zoom with the left mouse button to a time interval of less than 60 s.\n\n"
                       "2. Drag and drop the data point.\n\n"
                       "3. Press the Accept button."));
    panelLayout->addWidget(Memo1, 1);
    // Takes the memo's room while the memo is hidden (Automatic mode), so the buttons keep their places.
    memoSpacer_ = new QWidget(panel);
    memoSpacer_->setObjectName(QStringLiteral("MemoSpacer"));
    memoSpacer_->setVisible(false);
    panelLayout->addWidget(memoSpacer_, 1);
    auto panelButton = [&](QToolButton*& b, const char* name, const QString& text, const QString& hint,
                           void (TDataEditorForm::*slot)()) {
        b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panelLayout->addWidget(b);
        connect(b, &QToolButton::clicked, this, common_ui::GuardedSlot(this, slot));
    };
    panelButton(sbAccept, "sbAccept", QStringLiteral("Accept"), QStringLiteral("Accept the Last Modification"),
                &TDataEditorForm::sbAcceptClick);
    panelButton(sbUndoLast, "sbUndoLast", QStringLiteral("Undo Last"), QStringLiteral("Undo Last Modification"),
                &TDataEditorForm::sbUndoLastClick);
    panelButton(sbUndoAll, "sbUndoAll", QStringLiteral("Undo All"), QStringLiteral("Undo All Modifications"),
                &TDataEditorForm::sbUndoAllClick);
    body->addWidget(panel);
    Content()->addLayout(body, 1);

    // Menus (Exit and the preference sets come from the page base).
    AddAction(FileMenu(), "UseChanges1", QStringLiteral("< Use changes"), &TDataEditorForm::btCloseClick);
    AddAction(FileMenu(), "Cancel1", QStringLiteral("Cancel"), &TDataEditorForm::btCancelClick);
    QMenu* view = AddMenu(QStringLiteral("&View"));
    AddAction(view, "Unzoom1", QStringLiteral("Unzoom"), &TDataEditorForm::SbUnzoomClick);
    Grid1 = AddAction(view, "Grid1", QStringLiteral("Grid"), &TDataEditorForm::Grid1Click);
    Grid1->setCheckable(true);
    ShowMarkers1 =
        AddAction(view, "ShowMarkers1", QStringLiteral("Show Event Markers"), &TDataEditorForm::sbShowMarClick);
    ShowMarkers1->setCheckable(true);
    AddAction(view, "ListMarkers1", QStringLiteral("List of Event Markers"), &AnalysisPageBase::MarkerListClick);

    // Chart.
    // The original data lies under the modified data, which is the drag target.
    Series4 = Chart1->addGraph();
    Series5 = Chart1->addGraph();
    Series1 = Chart1->addGraph();
    Series3 = Chart1->addGraph();
    Series1->setName(QStringLiteral("Modified Data"));
    Series3->setName(QStringLiteral("Modified Data"));
    Series4->setName(QStringLiteral("Original Data"));
    Series5->setName(QStringLiteral("Original Data"));
    auto ticker = QSharedPointer<common_ui::TimeTicker>(new common_ui::TimeTicker);
    ticker->setDayFractions(axis_.hms);
    Chart1->xAxis->setTicker(ticker);
    Chart1->setSelectionRectMode(QCP::srmZoom);
    // The legend stands in a row of its own under the plot, where it covers no beat at any size of the window (in
    // the plot's top corner it hid the highest beat of a zoom on a small window).
    Chart1->legend->setVisible(true);
    if (Chart1->axisRect()->insetLayout()->take(Chart1->legend)) {
        Chart1->axisRect()->insetLayout()->simplify();
        // At the right end of the row, as wide as its entries: an empty cell to its left takes the rest.
        auto* legendRow = new QCPLayoutGrid;
        Chart1->plotLayout()->addElement(1, 0, legendRow);
        Chart1->plotLayout()->setRowStretchFactor(1, 0.001);
        legendRow->addElement(0, 0, new QCPLayoutElement(Chart1));
        legendRow->addElement(0, 1, Chart1->legend);
        legendRow->setColumnStretchFactor(0, 1);
        legendRow->setColumnStretchFactor(1, 0.001);
        // The frame lies on the legend's outer rectangle: a few pixels inside the chart's edges keep it whole.
        legendRow->setMargins(QMargins(0, 0, 4, 3));
        Chart1->legend->setFillOrder(QCPLegend::foColumnsFirst);
    }
    connect(Chart1, &EditorChart::pointDragged, this, &TDataEditorForm::OnPointDragged);
    connect(Chart1, &EditorChart::mouseMovedTo, this, &TDataEditorForm::OnMouseMoved);
    connect(Chart1, &EditorChart::rectZoomed, this, [this] {
        RoomAroundZoomedBeats();
        Chart1->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(Chart1->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this](const QCPRange&) {
        if (!Leaving()) NarisiGraf();
    });

    DefinirajSerije();
    sbManual->setChecked(true);
    FinishFrame();

    // Time axis: the tachogram's visible window.
    double z0 = session_.view.ZoomStart, z1 = session_.view.ZoomEnd;
    if (!(z1 > z0)) {
        z0 = 0;
        z1 = session_.resampled.RecordingDuration > 0 ? session_.resampled.RecordingDuration
             : editor_.Times().empty()                ? 1.0
                                                      : editor_.Times().back();
    }
    fullKeys_ = QCPRange(axis_.ToAxis(z0), axis_.ToAxis(z1));
    // Value axis: the fixed limits of the tachogram, or automatically the range of the beats in that window. The
    // resampled curve smooths the outlying beats away, and those are the beats the editor exists to correct.
    const MainWindowState& st = host.DisplayState();
    double lo = st.DisplayMin, hi = st.DisplayMax;
    if (st.AutoScale) {
        const std::vector<double>& t = editor_.Times();
        const std::vector<double>& rr = editor_.Modified();
        double bLo = std::numeric_limits<double>::infinity(), bHi = -bLo;
        for (std::size_t i = 0; i < t.size() && i < rr.size(); ++i) {
            if (t[i] < z0 || t[i] > z1 || !(rr[i] > 0)) continue;
            const double v = quantity_ == 2 ? 60000.0 / rr[i] : rr[i];
            bLo = std::min(bLo, v);
            bHi = std::max(bHi, v);
        }
        if (bLo <= bHi) lo = bLo, hi = bHi;
    }
    const shell::ValueRange vr = shell::ValueAxisRange(st.AutoScale, lo, hi, st.AxisMin, st.AxisMax);
    fullValues_ = beatValues_ = QCPRange(vr.min, vr.max);
    autoValues_ = st.AutoScale;
    Chart1->yAxis->setRange(fullValues_);
    Chart1->xAxis->setRange(fullKeys_);
    connect(Chart1, &QCustomPlot::afterLayout, this, [this] {
        FitValueRoom();
        FollowZoomRoom();
        PlaceValueLabels();
    });

    // Markers as on the tachogram.
    UpdateMarkerBar();
    NarisiMarkerje();
    NarisiGraf();
    Chart1->replot();
}

TDataEditorForm::~TDataEditorForm() = default;

void TDataEditorForm::DefinirajSerije() {
    editor_.UndoAll();
    lastDragged_ = -1;
    FillSeries();
    sbUndoLast->setEnabled(false);
}

void TDataEditorForm::FillSeries() {
    const std::vector<double>& t = editor_.Times();
    const std::vector<double>& mod = editor_.Modified();
    const std::vector<double>& org = editor_.Original();
    const qsizetype n = static_cast<qsizetype>(t.size());
    QVector<double> keys(n), modRR(n), orgRR(n), modHR(n), orgHR(n);
    for (qsizetype k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        keys[k] = axis_.ToAxis(t[i]);
        modRR[k] = mod[i];
        orgRR[k] = org[i];
        modHR[k] = 60000.0 / mod[i];
        orgHR[k] = 60000.0 / org[i];
    }
    Series1->setData(keys, modRR, true);
    Series4->setData(keys, orgRR, true);
    Series3->setData(keys, modHR, true);
    Series5->setData(keys, orgHR, true);
}

void TDataEditorForm::Opcija(const shell::PreferenceSet& p) {
    const QPalette pal = palette();
    auto colour = [&](pk::ColourKey key) { return common_ui::ColourFromStored(pk::Get(p, key).raw, pal); };

    const int q = quantity_;
    Chart1->yAxis->setLabel(QString::fromStdString(shell::QuantityNames[q] + " (" + shell::QuantityUnits[q] + ")"));
    const bool hmsTitle = pk::Get(session_.settings.CommonSettings, pk::common::TimeAxisHMS);
    Chart1->xAxis->setLabel(hmsTitle ? QStringLiteral("Time (h:m:s)") : QStringLiteral("Time (s)"));

    const QColor back = colour(pk::editor::PlotBack);
    const QColor panel = colour(pk::editor::Panel);
    if (pk::Get(p, pk::editor::GradientVisible)) {
        Chart1->setBackground(
            GradientBrush(Qt::white, panel, pk::Get(p, pk::editor::GradientDirection), QRectF(Chart1->rect())));
    } else {
        Chart1->setBackground(QBrush(panel));
    }
    Chart1->axisRect()->setBackground(pk::Get(p, pk::editor::NoBack) ? QBrush(Qt::NoBrush) : QBrush(back));
    Chart1->legend->setBrush(QBrush(back));
    const QColor axis = colour(pk::editor::Axis);
    showGrid_ = pk::Get(session_.settings.CommonSettings, pk::common::EditorGrid);
    Grid1->setChecked(showGrid_);
    common_ui::ColourAxes({Chart1->xAxis, Chart1->yAxis}, axis);
    for (QCPAxis* a : {Chart1->xAxis, Chart1->yAxis}) {
        a->grid()->setPen(QPen(colour(pk::editor::Grid), 1, Qt::DotLine));
        a->grid()->setVisible(showGrid_);
    }
    Chart1->yAxis->ticker()->setTickCount(10);
    const int width = pk::Get(p, pk::editor::WiderPlotLines) ? 2 : 1;
    Series4->setPen(QPen(colour(pk::editor::OriginalData), width));
    Series5->setPen(QPen(colour(pk::editor::OriginalData), width));
    Series1->setPen(QPen(colour(pk::editor::ModifiedData), width));
    Series3->setPen(QPen(colour(pk::editor::ModifiedData), width));
    pointSize_ = pk::Get(p, pk::editor::WiderPointSize) ? 8 : 5;
    pointPen_ = colour(pk::editor::DataPointBorder);
    pointBrush_ = colour(pk::editor::DataPointArea);
    QColor zoomBrush = colour(pk::editor::ZoomArea);
    zoomBrush.setAlpha(96);
    Chart1->selectionRect()->setPen(QPen(colour(pk::editor::ZoomBorder), 2));
    Chart1->selectionRect()->setBrush(QBrush(zoomBrush));

    // Only the pair of the current quantity is active and listed.
    const bool rr = q == 1;
    Series1->setVisible(rr);
    Series4->setVisible(rr);
    Series3->setVisible(!rr);
    Series5->setVisible(!rr);
    Chart1->legend->clearItems();
    (rr ? Series4 : Series5)->addToLegend();
    (rr ? Series1 : Series3)->addToLegend();
    Chart1->dragGraph = rr ? Series1 : Series3;
    UpdateModeControls();
    NarisiGraf();
}

double TDataEditorForm::VisibleSpanSeconds() const {
    const double span = Chart1->xAxis->range().size();
    return axis_.hms ? span * 86400.0 : span;
}

void TDataEditorForm::NarisiGraf() {
    const double span = VisibleSpanSeconds();
    pointsShown_ = span <= kPointsSpan + 1e-9;
    valuesShown_ = span <= kValuesSpan + 1e-9;
    QCPGraph* g = Chart1->dragGraph;
    for (QCPGraph* s : {Series1, Series3}) {
        if (s == g && pointsShown_) {
            s->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(pointPen_), QBrush(pointBrush_), pointSize_));
        } else {
            s->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        }
    }
    for (QCPItemText* t : valueMarks_) Chart1->removeItem(t);
    valueMarks_.clear();
    valueMarkBeats_.clear();
    if (valuesShown_ && g) {
        const QCPRange r = Chart1->xAxis->range();
        auto data = g->data();
        int n = 0;
        for (auto it = data->findBegin(r.lower, false); it != data->findEnd(r.upper, false) && n < kMaxValueMarks;
             ++it, ++n) {
            auto* t = new QCPItemText(Chart1);
            t->position->setCoords(it->key, it->value);
            t->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            t->setPadding(QMargins(0, 0, 0, pointSize_));
            t->setText(QString::fromStdString(common::FormatFixed(it->value, quantity_ == 1 ? 0 : 1)));
            t->setColor(Chart1->xAxis->tickLabelColor());
            t->setClipToAxisRect(true);
            valueMarks_.push_back(t);
            valueMarkBeats_.push_back(static_cast<int>(it - data->constBegin()));
        }
    }
    for (QCPAxis* a : {Chart1->xAxis, Chart1->yAxis}) a->grid()->setVisible(showGrid_);
    Chart1->dragEnabled = sbManual->isChecked() && pointsShown_;
    // The marker bar starts with the marker nearest to the middle of the window.
    OnMouseMoved(Chart1->xAxis->range().center());
}

// An automatic value scale leaves room above the highest beat for its point and its value label, and below the
// lowest beat for its point, so that no point lies on the frame and no label is cut. The room is kept in pixels:
// it follows the height of the plot, and an unzoomed chart takes the new range at once.
std::pair<double, double> TDataEditorForm::BeatRoom() const {
    return {1.5 * pointSize_ + QFontMetrics(Chart1->font()).height() + 2, 0.5 * pointSize_ + 2};
}

void TDataEditorForm::FitValueRoom() {
    if (!autoValues_ || !Chart1->axisRect()) return;
    const auto [above, below] = BeatRoom();
    const double plot = Chart1->axisRect()->height() - above - below;
    if (plot < 20) return;  // not laid out yet
    const double perPixel = beatValues_.size() / plot;
    const QCPRange room(beatValues_.lower - below * perPixel, beatValues_.upper + above * perPixel);
    if (room == fullValues_) return;
    const bool unzoomed = Chart1->yAxis->range() == fullValues_;
    fullValues_ = room;
    if (unzoomed) {
        Chart1->yAxis->setRange(room);
        Chart1->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TDataEditorForm::RoomAroundZoomedBeats() {
    zoomRoom_.reset();
    const QCPGraph* g = Chart1->dragGraph;
    if (!g || !Chart1->axisRect()) return;
    const QCPRange keys = Chart1->xAxis->range();
    const QCPRange values = Chart1->yAxis->range();
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto data = g->data();
    for (auto it = data->findBegin(keys.lower, false); it != data->findEnd(keys.upper, false); ++it) {
        if (!keys.contains(it->key) || !values.contains(it->value)) continue;
        lo = std::min(lo, it->value);
        hi = std::max(hi, it->value);
    }
    if (!(lo <= hi)) return;
    zoomRoom_ = ZoomRoom{values, QCPRange(lo, hi), values, -1};
    FitZoomRoom();
}

void TDataEditorForm::FitZoomRoom() {
    if (!zoomRoom_ || !Chart1->axisRect()) return;
    const auto [above, below] = BeatRoom();
    const int plot = Chart1->axisRect()->height();
    if (plot - above - below < 20) return;  // not laid out yet
    // Widening the range shrinks the value of a pixel: a few rounds settle both ends. Always from the range the
    // rectangle drew, so that a larger plot gives back the room a smaller one took.
    QCPRange values = zoomRoom_->drawn;
    const QCPRange beats = zoomRoom_->beats;
    for (int i = 0; i < 100; ++i) {
        const double perPixel = values.size() / plot;
        const QCPRange wider(std::min(zoomRoom_->drawn.lower, beats.lower - below * perPixel),
                             std::max(zoomRoom_->drawn.upper, beats.upper + above * perPixel));
        if (wider == values) break;
        values = wider;
    }
    zoomRoom_->shown = values;
    zoomRoom_->height = plot;
    Chart1->yAxis->setRange(values);
}

void TDataEditorForm::FollowZoomRoom() {
    // Only while the value axis shows what the rectangle's room made of it, and only when the plot's height has
    // changed (a drag changes values, never the room: the range must not run away under the mouse).
    if (!zoomRoom_ || !Chart1->axisRect() || Chart1->yAxis->range() != zoomRoom_->shown) return;
    if (Chart1->axisRect()->height() == zoomRoom_->height) return;
    FitZoomRoom();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

// A value label stands centred above its beat's point; near a side of the plot it starts or ends at the point
// instead, and where the plot's top would cut it, it stands beside the point (or, with no room there, below it).
// The label of the beat dragged last is placed first and stays in view even when the mouse has taken the point out
// of the plot; the others follow from left to right, and one that the plot would cut, or that would come nearer
// than a blank to a placed label, is left out. Run after every layout, so that this holds at every size of the
// window and for every range.
void TDataEditorForm::PlaceValueLabels() {
    if (valueMarks_.empty() || !Chart1->dragGraph || !Chart1->axisRect()) return;
    const QRectF plot(Chart1->axisRect()->rect());
    const auto data = Chart1->dragGraph->data();
    std::vector<std::size_t> order(valueMarks_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_partition(order.begin(), order.end(),
                          [this](std::size_t i) { return valueMarkBeats_[i] == lastDragged_; });
    std::vector<QRectF> placed;
    for (const std::size_t i : order) {
        QCPItemText* t = valueMarks_[i];
        const int k = valueMarkBeats_[i];
        if (k < 0 || k >= data->size()) {
            t->setVisible(false);
            continue;
        }
        const QCPGraphData& beat = *(data->constBegin() + k);
        const bool dragged = k == lastDragged_;
        // The text's rectangle in pixels with the label anchored at `value`.
        auto put = [&](double value, Qt::Alignment align, const QMargins& padding) {
            t->position->setCoords(beat.key, value);
            t->setPositionAlignment(align);
            t->setPadding(padding);
            return QRectF(t->topLeft->pixelPosition(), t->bottomRight->pixelPosition())
                .adjusted(padding.left(), padding.top(), -padding.right(), -padding.bottom());
        };
        auto side = [&](double value, Qt::Alignment vertical, const QMargins& padding) {
            const QRectF centred = put(value, Qt::AlignHCenter | vertical, padding);
            if (centred.left() < plot.left()) return put(value, Qt::AlignLeft | vertical, padding);
            if (centred.right() > plot.right()) return put(value, Qt::AlignRight | vertical, padding);
            return centred;
        };
        const double y = Chart1->yAxis->coordToPixel(beat.value);
        QRectF text = side(beat.value, Qt::AlignBottom, QMargins(0, 0, 0, pointSize_));
        if (!plot.contains(text)) {
            // Beside the point, at its height as far as the plot allows: the line leaves a peak downwards.
            const double half = text.height() / 2 + 1;
            const double level =
                Chart1->yAxis->pixelToCoord(std::min(std::max(y, plot.top() + half), plot.bottom() - half));
            text = put(level, Qt::AlignLeft | Qt::AlignVCenter, QMargins(pointSize_, 0, 0, 0));
            if (!plot.contains(text))
                text = put(level, Qt::AlignRight | Qt::AlignVCenter, QMargins(0, 0, pointSize_, 0));
            if (!plot.contains(text)) text = side(beat.value, Qt::AlignTop, QMargins(0, pointSize_, 0, 0));
        }
        const double blank = QFontMetricsF(t->font()).horizontalAdvance(QLatin1Char(' '));
        const QRectF apart = text.adjusted(-blank, 0, blank, 0);
        const bool shown =
            plot.contains(text) && (dragged || (y >= plot.top() && y <= plot.bottom())) &&
            std::none_of(placed.begin(), placed.end(), [&](const QRectF& other) { return apart.intersects(other); });
        t->setVisible(shown);
        if (shown) placed.push_back(text);
    }
}

void TDataEditorForm::UpdateModeControls() {
    const bool manual = sbManual->isChecked();
    Memo1->setVisible(manual);
    memoSpacer_->setVisible(!manual);
    sbAccept->setVisible(manual);
    sbUndoLast->setVisible(manual);
    sbUndoAll->setVisible(manual);
    Chart1->dragEnabled = manual && pointsShown_;
}

void TDataEditorForm::sbManualClick() {
    sbManual->setChecked(true);
    UpdateModeControls();
}

void TDataEditorForm::sbAutomaticClick() {
    sbAutomatic->setChecked(true);
    UpdateModeControls();
}

void TDataEditorForm::DragPoint(int k, double value, bool finished) { OnPointDragged(k, value, finished); }

void TDataEditorForm::OnPointDragged(int index, double value, bool /*finished*/) {
    if (index < 0 || static_cast<std::size_t>(index) >= editor_.Size()) return;
    const double v = editor_.Drag(static_cast<std::size_t>(index), value, quantity_);
    const double rr = editor_.Modified()[static_cast<std::size_t>(index)];
    (Series1->data()->begin() + index)->value = rr;
    (Series3->data()->begin() + index)->value = 60000.0 / rr;
    lastDragged_ = index;
    for (std::size_t i = 0; i < valueMarks_.size(); ++i) {
        if (valueMarkBeats_[i] != index) continue;
        valueMarks_[i]->setText(QString::fromStdString(common::FormatFixed(v, quantity_ == 1 ? 0 : 1)));
    }
    sbUndoLast->setEnabled(editor_.UndoLastEnabled());
    Chart1->replot();
}

void TDataEditorForm::sbAcceptClick() {
    editor_.Accept();
    sbUndoLast->setEnabled(false);
    FillSeries();
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::sbUndoLastClick() {
    if (!editor_.UndoLastEnabled()) return;
    editor_.UndoLast();
    sbUndoLast->setEnabled(false);
    FillSeries();
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::sbUndoAllClick() {
    DefinirajSerije();
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::ZoomTo(double fromElapsed, double toElapsed) {
    zoomRoom_.reset();
    Chart1->xAxis->setRange(axis_.ToAxis(fromElapsed), axis_.ToAxis(toElapsed));
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::SbUnzoomClick() {
    // The whole series, whatever part of it the tachogram showed.
    zoomRoom_.reset();
    const std::vector<double>& t = editor_.Times();
    if (t.size() >= 2)
        Chart1->xAxis->setRange(axis_.ToAxis(t.front()), axis_.ToAxis(t.back()));
    else
        Chart1->xAxis->setRange(fullKeys_);
    Chart1->yAxis->setRange(fullValues_);
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::Grid1Click() {
    showGrid_ = !showGrid_;
    pk::Set(session_.settings.CommonSettings, pk::common::EditorGrid, showGrid_);
    Grid1->setChecked(showGrid_);
    NarisiGraf();
    Chart1->replot();
}

void TDataEditorForm::NarisiMarkerje() {
    for (QCPItemStraightLine* l : markerLines_) Chart1->removeItem(l);
    markerLines_.clear();
    const shell::EventMarkers& m = session_.markers;
    if (!(m.EventMarkersPresent && m.EventMarkersShown)) return;
    const QColor colour =
        common_ui::ColourFromStored(pk::Get(session_.settings.Active(), pk::tacho::EventMarker).raw, palette());
    for (double t : m.EventMarkerTimes) {
        auto* line = new QCPItemStraightLine(Chart1);
        const double x = axis_.ToAxis(t);
        line->point1->setCoords(x, 0);
        line->point2->setCoords(x, 1);
        line->setPen(QPen(colour, 1));
        line->setClipToAxisRect(true);
        markerLines_.push_back(line);
    }
}

void TDataEditorForm::sbShowMarClick() { ToggleMarkersClick(); }

void TDataEditorForm::MarkersChanged() {
    NarisiMarkerje();
    Chart1->replot();
}

void TDataEditorForm::OnMouseMoved(double key) {
    const shell::EventMarkers& m = session_.markers;
    if (!(m.EventMarkersPresent && m.EventMarkersShown)) return;
    Markers()->ShowMarkerNear(m, axis_, key);
}

int TDataEditorForm::PreferencesPage() const { return desktop::kDataEditorPage; }

void TDataEditorForm::ReturnToHost() { Host().TimedomainOldplot(); }

void TDataEditorForm::btCloseClick() {
    if (Leaving()) return;
    editor_.Accept();
    std::vector<std::string> notices;
    {
        common_ui::BusyCursor busy;
        notices = shell::ApplyBeatEdits(session_, editor_.Modified());
    }
    for (const std::string& n : notices) common_ui::Inform(this, QString::fromStdString(n));
    Host().TimedomainNewplot();
    Leave();
}

void TDataEditorForm::btCancelClick() {
    if (Leaving()) return;
    // The recording was never touched: the edits live in this window only.
    ReturnToHost();
    Leave();
}

void TDataEditorForm::SbExitClick() { ExitClick(); }

}  // namespace shell_ui
