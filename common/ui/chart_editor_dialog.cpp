/*
 * Lets the user edit the axes and series of a QCustomPlot through working copies, so the chart
 * stays as it is until the edits are accepted. The dialog's constructor copies the chart's state
 * into AxisEdit and SeriesEdit rows, the two lists pick which row the fields show, and a field
 * change is stored back into that row. OkClick checks all axis rows before it accepts, and
 * ShowChartEditor then has Apply write the rows to the chart. IncrementTicker carries a chosen
 * tick distance and asks the ticker it wraps for labels and sub-ticks.
 */
#include "common/ui/chart_editor_dialog.h"

#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace common_ui {

namespace {

// QCPAxisTicker keeps its step, sub-tick and label hooks protected. A pointer to member taken through a class
// derived from it (that does not override them) reaches them on another ticker object, with virtual dispatch,
// so IncrementTicker can ask the ticker it wraps.
struct TickerAccess : QCPAxisTicker {
    static double Step(QCPAxisTicker& t, const QCPRange& range) { return (t.*(&TickerAccess::getTickStep))(range); }
    static int SubTicks(QCPAxisTicker& t, double step) { return (t.*(&TickerAccess::getSubTickCount))(step); }
    static QString Label(QCPAxisTicker& t, double tick, const QLocale& locale, QChar format, int precision) {
        return (t.*(&TickerAccess::getTickLabel))(tick, locale, format, precision);
    }
};

// Builds the text of a list row. The left axis titled "Power" in the second of two rects becomes
// "Left Axis 2 (Power)"; with a single rect the number is left out.
QString AxisName(QCPAxis* axis, int rectIndex, int rectCount) {
    QString name;
    switch (axis->axisType()) {
        case QCPAxis::atLeft:
            name = QStringLiteral("Left Axis");
            break;
        case QCPAxis::atRight:
            name = QStringLiteral("Right Axis");
            break;
        case QCPAxis::atTop:
            name = QStringLiteral("Top Axis");
            break;
        case QCPAxis::atBottom:
            name = QStringLiteral("Bottom Axis");
            break;
    }
    if (rectCount > 1) name += QStringLiteral(" %1").arg(rectIndex + 1);
    // simplified() turns line breaks in a title into spaces, so the row stays on one line.
    const QString title = axis->label().simplified();
    if (!title.isEmpty()) name += QStringLiteral(" (%1)").arg(title);
    return name;
}

// Enough decimals to show about six significant digits of a range of this size.
int DecimalsFor(const QCPRange& range) {
    // The lower bound keeps log10 finite for an empty range. A range of 50 gives 5 - 1 = 4
    // decimals and one of 0.02 gives 5 + 2 = 7; from 100000 upwards the result is 0.
    const double size = std::max(std::abs(range.size()), 1e-12);
    return std::clamp(5 - static_cast<int>(std::floor(std::log10(size))), 0, 9);
}

constexpr double kLimit = 1e15;

}  // namespace

// Tick positions are computed on this object and not on the wrapped ticker, so its origin has to
// be copied or the ticks would line up on another base value. The tick count serves the base class
// step used when there is no inner ticker.
IncrementTicker::IncrementTicker(QSharedPointer<QCPAxisTicker> inner, double increment)
    : inner_(std::move(inner)), increment_(increment) {
    if (inner_) {
        setTickCount(inner_->tickCount());
        setTickOrigin(inner_->tickOrigin());
    }
}

double IncrementTicker::getTickStep(const QCPRange& range) {
    // The sign test comes first, so an increment of 0 is never divided by. With a range of 1000,
    // an increment of 2 gives exactly 500 intervals and is used, while 1 gives 1000 and is left to
    // the wrapped ticker.
    if (increment_ > 0 && range.size() / increment_ <= kMaxTicks) return increment_;
    return inner_ ? TickerAccess::Step(*inner_, range) : QCPAxisTicker::getTickStep(range);
}

int IncrementTicker::getSubTickCount(double tickStep) {
    return inner_ ? TickerAccess::SubTicks(*inner_, tickStep) : QCPAxisTicker::getSubTickCount(tickStep);
}

QString IncrementTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) {
    return inner_ ? TickerAccess::Label(*inner_, tick, locale, formatChar, precision)
                  : QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
}

// Works in a fixed order: snapshot the chart, build the pages, connect the signals, then select
// the first rows. The rows keep plain pointers to the chart's axes and series, so these must
// outlive the dialog's use of them, up to the end of Apply.
ChartEditorDialog::ChartEditorDialog(QCustomPlot& plot, QWidget* parent) : QDialog(parent), plot_(plot) {
    setObjectName(QStringLiteral("ChartEditor1"));
    setWindowTitle(
        QStringLiteral("Editing %1").arg(plot.objectName().isEmpty() ? QStringLiteral("Chart") : plot.objectName()));
    setModal(true);

    // What the chart holds now.
    const QList<QCPAxisRect*> rects = plot.axisRects();
    for (int r = 0; r < rects.size(); ++r) {
        // In a fixed order (the rect keeps its axes in a hash): bottom, left, top, right.
        QList<QCPAxis*> ordered;
        for (QCPAxis::AxisType type : {QCPAxis::atBottom, QCPAxis::atLeft, QCPAxis::atTop, QCPAxis::atRight}) {
            ordered += rects[r]->axes(type);
        }
        for (QCPAxis* axis : ordered) {
            // Axes that only frame the plot (no ticks, labels or title) are not offered.
            if (!axis->visible() || (!axis->ticks() && !axis->tickLabels() && axis->label().isEmpty())) continue;
            // e.automatic keeps its default of false, so the range shown is written back as fixed
            // numbers unless the user ticks the box.
            AxisEdit e;
            e.axis = axis;
            e.name = AxisName(axis, r, static_cast<int>(rects.size()));
            e.minimum = axis->range().lower;
            e.maximum = axis->range().upper;
            // Only an axis that already carries an IncrementTicker has an increment to show; the
            // others start at 0, which stands for automatic.
            if (auto inc = axis->ticker().dynamicCast<IncrementTicker>()) e.increment = inc->increment();
            e.title = axis->label();
            e.labels = axis->tickLabels();
            axes_.push_back(e);
        }
    }
    for (int i = 0; i < plot.plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot.plottable(i);
        SeriesEdit e;
        e.series = p;
        e.name = p->name().isEmpty() ? QStringLiteral("Series %1").arg(i + 1) : p->name();
        e.colour = p->pen().color();
        // The spin box takes whole widths from 1 up, so a hairline pen of width 0 is shown as 1
        // and a width of 2.5 as 3.
        e.width = std::max(1, static_cast<int>(std::lround(p->pen().widthF())));
        e.visible = p->visible();
        series_.push_back(e);
    }

    auto* main = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    main->addWidget(tabs);

    // Axis page.
    auto* axisPage = new QWidget;
    auto* al = new QHBoxLayout(axisPage);
    axisList_ = new QListWidget(axisPage);
    axisList_->setObjectName(QStringLiteral("AxisList"));
    axisList_->setMinimumWidth(180);
    // A list row number is used directly as an index into axes_, so the list must keep this order
    // and hold one item per entry. The series list follows the same rule.
    for (const AxisEdit& e : axes_) axisList_->addItem(e.name);
    al->addWidget(axisList_);
    auto* scale = new QGroupBox(QStringLiteral("Scales"), axisPage);
    auto* sf = new QFormLayout(scale);
    automatic_ = new QCheckBox(QStringLiteral("Automatic"), scale);
    automatic_->setObjectName(QStringLiteral("AxisAutomatic"));
    auto makeNumber = [scale](const char* name, const char* entry) {
        auto* edit = new NumericEdit(scale);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEntryName(QString::fromLatin1(entry));
        edit->setRange(-kLimit, kLimit);
        edit->setFixedWidth(130);
        return edit;
    };
    minimum_ = makeNumber("AxisMinimum", "MINIMUM");
    maximum_ = makeNumber("AxisMaximum", "MAXIMUM");
    increment_ = makeNumber("AxisIncrement", "INCREMENT");
    // Replaces the symmetric range set by makeNumber, since a tick distance cannot be negative and
    // 0 has its own meaning.
    increment_->setRange(0, kLimit);
    title_ = new QLineEdit(scale);
    title_->setObjectName(QStringLiteral("AxisTitle"));
    title_->setMinimumWidth(200);
    labels_ = new QCheckBox(QStringLiteral("Show labels"), scale);
    labels_->setObjectName(QStringLiteral("AxisLabels"));
    sf->addRow(automatic_);
    sf->addRow(QStringLiteral("Minimum:"), minimum_);
    sf->addRow(QStringLiteral("Maximum:"), maximum_);
    sf->addRow(QStringLiteral("Increment:"), increment_);
    auto* hint = new QLabel(QStringLiteral("(0 = automatic)"), scale);
    hint->setEnabled(false);
    sf->addRow(QString(), hint);
    sf->addRow(QStringLiteral("Title:"), title_);
    sf->addRow(labels_);
    al->addWidget(scale, 1);
    tabs->addTab(axisPage, QStringLiteral("Axis"));

    // Series page.
    auto* seriesPage = new QWidget;
    auto* sl = new QHBoxLayout(seriesPage);
    seriesList_ = new QListWidget(seriesPage);
    seriesList_->setObjectName(QStringLiteral("SeriesList"));
    seriesList_->setMinimumWidth(180);
    for (const SeriesEdit& e : series_) seriesList_->addItem(e.name);
    sl->addWidget(seriesList_);
    auto* format = new QGroupBox(QStringLiteral("Format"), seriesPage);
    auto* ff = new QFormLayout(format);
    auto* colourRow = new QHBoxLayout;
    colourButton_ = new QPushButton(QStringLiteral("&Color..."), format);
    colourButton_->setObjectName(QStringLiteral("SeriesColour"));
    colourSwatch_ = new QLabel(format);
    colourSwatch_->setObjectName(QStringLiteral("SeriesSwatch"));
    colourSwatch_->setFixedSize(48, 20);
    colourRow->addWidget(colourButton_);
    colourRow->addWidget(colourSwatch_);
    colourRow->addStretch();
    width_ = new QSpinBox(format);
    width_->setObjectName(QStringLiteral("SeriesWidth"));
    width_->setRange(1, 10);
    visible_ = new QCheckBox(QStringLiteral("Visible"), format);
    visible_->setObjectName(QStringLiteral("SeriesVisible"));
    ff->addRow(QStringLiteral("Color:"), colourRow);
    ff->addRow(QStringLiteral("Width:"), width_);
    ff->addRow(visible_);
    sl->addWidget(format, 1);
    tabs->addTab(seriesPage, QStringLiteral("Series"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    main->addWidget(buttons);
    // OK is routed through OkClick and not straight to accept(), so that a bad entry can keep the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Field edits go into the working copy at once; switching rows shows the other copy.
    connect(axisList_, &QListWidget::currentRowChanged, this, [this](int row) { ShowAxis(row); });
    // This also runs when ShowAxis sets the box; StoreAxisFields then returns early because
    // loading_ is set.
    connect(automatic_, &QCheckBox::toggled, this, [this] {
        minimum_->setEnabled(!automatic_->isChecked());
        maximum_->setEnabled(!automatic_->isChecked());
        StoreAxisFields();
    });
    // textChanged reports changes made by code as well as typing, which is why filling the fields
    // has to be shielded by loading_. The casts give the list a single pointer type.
    for (QLineEdit* e : {static_cast<QLineEdit*>(minimum_), static_cast<QLineEdit*>(maximum_),
                         static_cast<QLineEdit*>(increment_), title_}) {
        connect(e, &QLineEdit::textChanged, this, [this] { StoreAxisFields(); });
    }
    connect(labels_, &QCheckBox::toggled, this, [this] { StoreAxisFields(); });

    connect(seriesList_, &QListWidget::currentRowChanged, this, [this](int row) { ShowSeries(row); });
    connect(colourButton_, &QPushButton::clicked, this, [this] {
        if (seriesRow_ < 0) return;
        SeriesEdit& e = series_[static_cast<std::size_t>(seriesRow_)];
        const QColor c = Prompts().ChooseColour(this, e.colour);
        // An invalid colour means that none was chosen, and the row keeps the one it had.
        if (!c.isValid()) return;
        e.colour = c;
        UpdateColourSwatch();
    });
    connect(width_, &QSpinBox::valueChanged, this, [this](int w) {
        if (!loading_ && seriesRow_ >= 0) series_[static_cast<std::size_t>(seriesRow_)].width = w;
    });
    connect(visible_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_ && seriesRow_ >= 0) series_[static_cast<std::size_t>(seriesRow_)].visible = on;
    });

    // With an empty list the row stays at -1 and no change is signalled, so the direct calls below
    // are what disables the fields. Otherwise they show row 0 once more.
    axisList_->setCurrentRow(axes_.empty() ? -1 : 0);
    seriesList_->setCurrentRow(series_.empty() ? -1 : 0);
    ShowAxis(axisList_->currentRow());
    ShowSeries(seriesList_->currentRow());
}

// Makes `row` the target of later field edits and fills the fields from its working copy. A row
// outside axes_, such as -1, leaves the fields disabled with their old contents.
void ChartEditorDialog::ShowAxis(int row) {
    axisRow_ = row;
    const bool has = row >= 0 && row < static_cast<int>(axes_.size());
    for (QWidget* w : std::initializer_list<QWidget*>{automatic_, minimum_, maximum_, increment_, title_, labels_}) {
        w->setEnabled(has);
    }
    if (!has) return;
    // Each setter below can fire a change signal. Without the flag, setting the minimum would
    // store the previous axis's maximum, title and other fields into this row before they are
    // replaced.
    loading_ = true;
    const AxisEdit& e = axes_[static_cast<std::size_t>(row)];
    const int decimals = DecimalsFor(QCPRange(e.minimum, e.maximum));
    for (NumericEdit* n : {minimum_, maximum_, increment_}) n->setDecimals(decimals);
    automatic_->setChecked(e.automatic);
    minimum_->setValue(e.minimum);
    maximum_->setValue(e.maximum);
    increment_->setValue(e.increment);
    title_->setText(e.title);
    labels_->setChecked(e.labels);
    // Needed besides the toggled handler: the loop above enabled both fields, and setChecked
    // signals nothing when the box already had that state.
    minimum_->setEnabled(!e.automatic);
    maximum_->setEnabled(!e.automatic);
    loading_ = false;
}

// Copies all the fields of the shown axis at once, whichever of them changed. The numbers may be
// inconsistent while the user types, for example a minimum above the maximum; OkClick checks the
// pair later.
void ChartEditorDialog::StoreAxisFields() {
    if (loading_ || axisRow_ < 0 || axisRow_ >= static_cast<int>(axes_.size())) return;
    AxisEdit& e = axes_[static_cast<std::size_t>(axisRow_)];
    e.automatic = automatic_->isChecked();
    e.minimum = minimum_->value();
    e.maximum = maximum_->value();
    e.increment = increment_->value();
    e.title = title_->text();
    e.labels = labels_->isChecked();
}

void ChartEditorDialog::ShowSeries(int row) {
    seriesRow_ = row;
    const bool has = row >= 0 && row < static_cast<int>(series_.size());
    for (QWidget* w : std::initializer_list<QWidget*>{colourButton_, width_, visible_}) w->setEnabled(has);
    if (!has) return;
    loading_ = true;
    const SeriesEdit& e = series_[static_cast<std::size_t>(row)];
    width_->setValue(e.width);
    visible_->setChecked(e.visible);
    loading_ = false;
    // The swatch has no change signal that could write back, so it can be refreshed after loading_
    // is cleared.
    UpdateColourSwatch();
}

void ChartEditorDialog::UpdateColourSwatch() {
    if (seriesRow_ < 0) return;
    const QColor c = series_[static_cast<std::size_t>(seriesRow_)].colour;
    // name() gives the colour as #rrggbb without its alpha, so the swatch is opaque even for a
    // transparent pen.
    colourSwatch_->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border: 1px solid #7a7a7a; }").arg(c.name()));
}

void ChartEditorDialog::OkClick() {
    // The fields of the axis shown are checked here as well: a value typed just before OK counts.
    for (NumericEdit* n : {minimum_, maximum_, increment_}) {
        // Minimum and maximum are disabled while the range is automatic, so their contents cannot
        // block OK then.
        if (n->isEnabled() && !n->Validate()) return;
    }
    StoreAxisFields();
    // Axes edited earlier and no longer shown are checked too, as their rows were stored without a
    // test. The series rows need none.
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const AxisEdit& e = axes_[i];
        // Written as a negation so that equal limits and NaN are refused along with reversed ones:
        // 10 to 10 fails, 10 to 11 passes.
        if (!e.automatic && !(e.minimum < e.maximum)) {
            // Selecting the row first makes ShowAxis load the offending axis, so the focus set
            // below lands on the maximum that the message speaks of.
            axisList_->setCurrentRow(static_cast<int>(i));
            Prompts().Beep();
            ShowError(this, QStringLiteral("Invalid MAXIMUM entry!\n(the maximum of the %1 must be greater than its "
                                           "minimum)")
                                .arg(e.name));
            maximum_->setFocus();
            return;
        }
    }
    accept();
}

// Only this method changes the chart. It writes every row, edited or not, and replots once at the
// end.
void ChartEditorDialog::Apply() {
    for (const AxisEdit& e : axes_) {
        QCPAxis* axis = e.axis;
        axis->setLabel(e.title);
        axis->setTickLabels(e.labels);
        if (e.automatic)
            axis->rescale(true);
        else if (e.minimum < e.maximum)
            axis->setRange(e.minimum, e.maximum);

        QSharedPointer<QCPAxisTicker> ticker = axis->ticker();
        auto wrapped = ticker.dynamicCast<IncrementTicker>();
        if (e.increment > 0) {
            // An existing wrapper is given the new increment and not wrapped again, so repeated
            // edits never nest and inner() stays the ticker the axis had at first.
            if (wrapped)
                wrapped->setIncrement(e.increment);
            else
                axis->setTicker(QSharedPointer<QCPAxisTicker>(new IncrementTicker(ticker, e.increment)));
        } else if (wrapped) {
            axis->setTicker(wrapped->inner());  // back to the chart's own tick spacing
        }
    }
    for (const SeriesEdit& e : series_) {
        // Starting from the present pen keeps its dash style, cap and join; only colour and width
        // are replaced.
        QPen pen = e.series->pen();
        pen.setColor(e.colour);
        pen.setWidthF(e.width);
        e.series->setPen(pen);
        // Filled series (bars, areas) take the colour for their fill too, keeping its transparency.
        QBrush brush = e.series->brush();
        if (brush.style() != Qt::NoBrush) {
            QColor fill = e.colour;
            fill.setAlpha(brush.color().alpha());
            brush.setColor(fill);
            e.series->setBrush(brush);
        }
        e.series->setVisible(e.visible);
    }
    plot_.replot();
}

void ShowChartEditor(QCustomPlot& plot, QWidget* parent) {
    // The dialog is placed over the top-level window that contains `parent`. It lives on the stack
    // until the function ends, so its rows are still there for Apply after it has closed.
    ChartEditorDialog dialog(plot, parent ? parent->window() : nullptr);
    if (Prompts().ExecDialog(dialog) == QDialog::Accepted) dialog.Apply();
}

}  // namespace common_ui
