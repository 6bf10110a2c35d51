/*
 * Runs the autoregressive spectrum page, from stored settings to charts, report fields and export
 * text. Opcija loads options_ and scales_, Recompute writes the options back and fills results_
 * for both periods, Redraw turns the results into series and tables, and GrafAxe sets the axis
 * ranges last. Handlers that change the model order or the scales go through Recompute, while the
 * automatic-scale box needs just GrafAxe and a replot. Export and report read the same results_,
 * so they match the last computation.
 */
#include "analysis/spectral/ui/ar_form.h"

#include "analysis/spectral/ui/spectral_dialogs.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/colours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

#include <cmath>

namespace spectral_ui {

namespace pk = shell::pref;
namespace key = spectral::key;

TARAnForm::TARAnForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : SpectrumPage(host, shell_ui::AnalysisKind::Autoregressive, false, false, parent) {
    setObjectName(QStringLiteral("ARAnForm"));
    setWindowTitle(QStringLiteral("Autoregressive Spectrum"));
    Chart(1)->setObjectName(QStringLiteral("ChartAR"));
    Chart(2)->setObjectName(QStringLiteral("ChartAR2"));
    Chart(1)->ResultsTable()->setObjectName(QStringLiteral("ARStringGrid"));
    Chart(2)->ResultsTable()->setObjectName(QStringLiteral("ARStringGrid2"));
    for (int p = 1; p <= 2; ++p) {
        SmoothLabel(p)->setVisible(false);
        Chart(p)->Line()->setName(p == 1 ? QStringLiteral("Series1") : QStringLiteral("Series9"));
    }
    RatioLabels(1)[1]->setObjectName(QStringLiteral("Label4"));
    RatioLabels(1)[2]->setObjectName(QStringLiteral("Label6"));
    RatioLabels(2)[1]->setObjectName(QStringLiteral("Label11"));
    RatioLabels(2)[2]->setObjectName(QStringLiteral("Label12"));
    FreqLabel()->setObjectName(QStringLiteral("freqlabel"));
    SpectrumLabel(1)->setObjectName(QStringLiteral("spectrumlabel2"));
    SpectrumLabel(2)->setObjectName(QStringLiteral("spectrumlabel"));

    ToolBarLayout()->addWidget(new QLabel(QStringLiteral("Order:"), ToolBar()));
    SpinEdit1 = new QSpinBox(ToolBar());
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setToolTip(QStringLiteral("AR Model Order"));
    SpinEdit1->setRange(spectral::kMinModelOrder, spectral::kMaxModelOrder);
    // The initial value is set before the signal is connected, so it starts no computation while
    // the page is half built.
    SpinEdit1->setValue(10);
    SpinEdit1->setVisible(false);
    ToolBarLayout()->addWidget(SpinEdit1);
    // syncing_ separates a user's change from the setValue call in Redraw, which emits the same
    // signal. Without the test, a redraw that altered the value would start another computation.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int m) {
        if (!syncing_) Guard([this, m] { SpinEdit1Change(m); });
    });
    AddToolButton<TARAnForm>("sbYscale", QStringLiteral("Scale"), QStringLiteral("Axis Scale"),
                             &TARAnForm::YAxisScaleClick);
    AddAction<TARAnForm>(ViewMenu(), "YAxisScale1", QStringLiteral("&Axis Scale"), &TARAnForm::YAxisScaleClick);
    AddAction<TARAnForm>(ViewMenu(), "FFT2", QStringLiteral("Order"), &TARAnForm::SeyIndex1Click);
    CheckYAuto = new QCheckBox(QStringLiteral("Y Auto Scale"), this);
    CheckYAuto->setObjectName(QStringLiteral("CheckYAuto"));
    PanelLayout()->addWidget(CheckYAuto);
    connect(CheckYAuto, &QCheckBox::clicked, this, [this](bool on) { Guard([this, on] { CheckYAutoClick(on); }); });

    // This has to follow the creation of the controls, because the first Redraw writes to
    // SpinEdit1 and CheckYAuto.
    FinishFrame();  // Opcija: settings, style and the first computation
    SpinEdit1->setVisible(true);
}

TARAnForm::~TARAnForm() = default;

// Reloads options and scales from the common settings, replacing what the page held in memory. The
// values survive because Recompute stores the order and the normalised flag before it computes.
void TARAnForm::Opcija(const shell::PreferenceSet& set) {
    static constexpr SpectrumStyleKeys kKeys{
        pk::ar::LinePlot,
        pk::ar::Panel,
        pk::ar::EndColour,
        pk::ar::Grid,
        pk::ar::Axis,
        pk::ar::Cursor,
        pk::ar::Plot1Back,
        pk::ar::Plot2Back,
        {pk::ar::Ulf, pk::ar::Vlf, pk::ar::Lf, pk::ar::Hf, pk::ar::Vhf},
        {pk::ar::UlfPattern, pk::ar::VlfPattern, pk::ar::LfPattern, pk::ar::HfPattern, pk::ar::VhfPattern},
        pk::ar::GradientVisible,
        pk::ar::NoBack,
        pk::ar::WiderPlotLine,
        pk::ar::GradientDirection};
    ApplyChartStyle(set, kKeys);

    options_ = spectral::ReadAROptions(Common(), Session().system.ARPointsPerHz);
    scales_ = spectral::ReadARAxisScales(Common());
    pk::Set(Common(), key::CrossHairHorizontal, false);
    Recompute();
}

// Computes both periods with the present options, then redraws. Messages of periods without a
// result are collected and shown after the redraw, so the charts already match the new state when
// they appear.
void TARAnForm::Recompute() {
    common_ui::BusyCursor busy;
    pk::Set(Common(), key::ARModelOrder, options_.ARModelOrder);
    pk::Set(Common(), key::ARNormalized, options_.ARNormalized);
    options_.ARTotalPowerLimit = TotalPowerLimit();
    // R is taken from the session again, so a change to the system setting counts from the next
    // computation without a pass through Opcija. The clamp repeats the one in ReadAROptions, which
    // this assignment bypasses.
    options_.ARPointsPerHz = std::clamp(Session().system.ARPointsPerHz, 1, 10000);
    const spectral::BandTable bands = Bands();
    const shell::AnalysisSession& s = Session();
    QStringList messages;
    for (int p = 1; p <= 2; ++p) {
        results_[p] =
            spectral::ComputeARPeriod(s.resampled, p, s.periods.PeriodStart[p], s.periods.PeriodEnd[p], options_, bands,
                                      s.results.PeriodResults[shell::ResMean](p, 1), s.identity.EditionFineSampling);
        if (!results_[p].valid) messages << QString::fromStdString(results_[p].message);
    }
    Redraw();
    ShowComputationMessages(messages);
}

// Rebuilds series, titles and tables from results_ without computing. The order matters: the
// series must hold their new data before GrafAxe looks for the highest value, and the replot comes
// after the ranges are set.
void TARAnForm::Redraw() {
    syncing_ = true;
    SpinEdit1->setValue(options_.ARModelOrder);
    CheckYAuto->setChecked(pk::Get(Common(), key::ARPSDAuto));
    syncing_ = false;
    SyncSharedControls();
    const bool fine = Session().identity.EditionFineSampling;
    const QString valueTitle = options_.ARNormalized
                                   ? QStringLiteral("Norm. Power Spectral Density")
                                   : QStringLiteral("Power Spectral Density (%1)")
                                         .arg(fine ? QStringLiteral("ms*ms/Hz") : QStringLiteral("s*s/Hz"));
    for (int p = 1; p <= 2; ++p) {
        SpectrumChart* chart = Chart(p);
        chart->ClearSeries();
        chart->yAxis->setLabel(valueTitle);
        const spectral::ARPeriodResult& r = results_[p];
        // The series were cleared above, so a period without a result shows an empty chart under
        // its plain name and no values from an earlier run.
        if (!r.valid) {
            chart->SetTitle(QString::fromStdString(shell::PeriodNames[p]));
            ShowPeriodResults(p, nullptr, {}, {}, " Power (ms*ms)");
            continue;
        }
        const int M = static_cast<int>(r.M);
        // The grid counts from 1 to M and the vectors from 0, hence the i - 1 below. The final
        // true given to setData promises keys in ascending order, so the plot does not sort them;
        // Frequency must therefore rise with i.
        QVector<double> keys(M), values(M);
        for (int i = 1; i <= M; ++i) {
            keys[i - 1] = r.Frequency(i);
            values[i - 1] = r.Displayed(i);
        }
        chart->Line()->setData(keys, values, true);
        FillAreas(
            p, r.bands, [&r](std::int64_t i) { return r.Frequency(i); },
            [&r](std::int64_t i) { return r.Displayed(i); });
        chart->SetTitle(QString::fromStdString(shell::PeriodNames[p] + "   (" + std::to_string(r.slice.SpectrumLength) +
                                               " data points, order=" + std::to_string(r.order) +
                                               " res.=" + spectral::FixedOrDash(r.ARLineSpacing, 4) + " Hz)"));
        ShowPeriodResults(p, &r.bands, r.totals, r.ratios, " Power (ms*ms)");
    }
    ApplyAreaVisibility();
    GrafAxe();
    for (int p = 1; p <= 2; ++p) Chart(p)->replot();
}

// Sets both axes from the automatic flags or the fixed limits. Normalised and absolute values have
// separate flags and limits, so switching units does not disturb the other pair.
void TARAnForm::GrafAxe() {
    const bool nu = options_.ARNormalized;
    const bool autoValue = nu ? pk::Get(Common(), key::ARPSDAutoNU) : pk::Get(Common(), key::ARPSDAuto);
    const double lo = nu ? scales_.ARPSDAxisMinNU : scales_.ARPSDAxisMin;
    const double hi = nu ? scales_.ARPSDAxisMaxNU : scales_.ARPSDAxisMax;
    for (int p = 1; p <= 2; ++p) {
        SpectrumChart* chart = Chart(p);
        const spectral::ARPeriodResult& r = results_[p];
        if (pk::Get(Common(), key::ARFreqAuto)) {
            // The automatic axis ends at the last grid frequency. A period without a result gets 0
            // to 1, which avoids asking it for a grid point.
            chart->xAxis->setRange(0, r.valid ? r.Frequency(r.M) : 1.0);
        } else {
            const shell::LimitSpan f = spectral::FrequencySpan(scales_.ARFreqAxisMin, scales_.ARFreqAxisMax);
            chart->xAxis->setRange(f.min, f.max);
        }
        if (!autoValue) {
            const shell::LimitSpan v = spectral::SpectralValueSpan(lo, hi, nu);
            chart->yAxis->setRange(v.min, v.max);
            continue;
        }
        // Searching from 0 and skipping values that are not finite keeps one bad point from
        // spoiling the axis. A peak of 40 gives a top of 42; with no positive value the axis runs
        // from 0 to 1.
        double top = 0;
        for (auto it = chart->Line()->data()->constBegin(); it != chart->Line()->data()->constEnd(); ++it)
            if (std::isfinite(it->value) && it->value > top) top = it->value;
        chart->yAxis->setRange(0, top > 0 ? top * 1.05 : 1.0);
    }
}

// Only the option changes here; the results and the stored setting follow at the next Recompute.
void TARAnForm::SetNormalized(bool on) { options_.ARNormalized = on; }

void TARAnForm::SpinEdit1Change(int order) {
    options_.ARModelOrder = std::clamp(order, spectral::kMinModelOrder, spectral::kMaxModelOrder);
    Recompute();
}

// The dialog works on a copy, so a cancelled entry leaves the model order as it was.
void TARAnForm::SeyIndex1Click() {
    int m = options_.ARModelOrder;
    if (RunIndexDialog(this, m, QStringLiteral("Model Order"), QStringLiteral("Order")))
        options_.ARModelOrder = std::clamp(m, spectral::kMinModelOrder, spectral::kMaxModelOrder);
    Recompute();  // in every case
}

// The dialog receives scales_ itself as well as the table, because Recompute does not load the
// scales again; Opcija does that.
void TARAnForm::YAxisScaleClick() {
    RunARAxisScale(this, scales_, Common());
    Recompute();  // also after Cancel
}

// Both flags are written so that the choice still holds after switching between absolute and
// normalised units. The spectra do not depend on it, so the axes are set again without computing.
void TARAnForm::CheckYAutoClick(bool on) {
    pk::Set(Common(), key::ARPSDAuto, on);
    pk::Set(Common(), key::ARPSDAutoNU, on);
    GrafAxe();
    for (int p = 1; p <= 2; ++p) Chart(p)->replot();
}

std::string TARAnForm::ExportText(spectral::ExportForm form) {
    spectral::ARExportInput in;
    // The input holds pointers to this local table and to results_. They need to last just until
    // ARExportText returns its string.
    const spectral::BandTable bands = Bands();
    in.bands = &bands;
    in.periods[1] = &results_[1];
    in.periods[2] = &results_[2];
    in.ARNormalized = options_.ARNormalized;
    in.fineSampling = Session().identity.EditionFineSampling;
    return spectral::ARExportText(Header(), in, form);
}

// Report arrays count from 0 and periods from 1, hence p - 1. A period without a result gets its
// name alone; its ratios and band rows keep their defaults.
SpectrumReportFields TARAnForm::ReportFields() const {
    SpectrumReportFields f;
    f.title = QStringLiteral("Autoregressive Spectrum");
    const char point = QLocale::system().decimalPoint().at(0).toLatin1();
    const spectral::BandTable bands = Bands();
    for (int p = 1; p <= 2; ++p) {
        f.periodNames[static_cast<std::size_t>(p - 1)] = QString::fromStdString(shell::PeriodNames[p].substr(0, 5));
        const spectral::ARPeriodResult& r = results_[p];
        if (!r.valid) continue;
        const auto texts = spectral::ReportRatioTexts(r.bands[spectral::kLF].BandArea, r.bands[spectral::kHF].BandArea,
                                                      Session().results.PeriodResults[shell::ResMean](p, 1), point);
        for (int i = 0; i < 5; ++i)
            f.ratios[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(i)] =
                QString::fromStdString(texts[static_cast<std::size_t>(i)]);
        f.bandRows[static_cast<std::size_t>(p - 1)] = spectral::ReportBandRows(bands, {&r.bands, r.totals});
    }
    return f;
}

// The page gets the host widget as its Qt parent, which then deletes it, so the factory returns a
// plain pointer.
void InstallARPage(shell_ui::AnalysisCatalogue& pages) {
    pages.SetFactory(shell_ui::AnalysisKind::Autoregressive,
                     [](shell_ui::AnalysisHost& host) -> QWidget* { return new TARAnForm(host, host.HostWidget()); });
}

}  // namespace spectral_ui
