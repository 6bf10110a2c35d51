/*
 * Runs the FFT spectrum page, with its controls, two charts, report fields and export text. The
 * constructor prepares spectra_ from the recording once, and later computations reuse that. Opcija
 * loads the options and scales, Recompute stores the options and computes, Redraw first brings the
 * controls into line and then fills the series, and GrafAxe fits the axes to what is visible. A
 * change of type, window, area source or smoothing goes through Recompute; the series switches
 * need Redraw alone, and automatic scaling just the axes.
 */
#include "analysis/spectral/ui/fft_form.h"

#include "analysis/spectral/ui/spectral_dialogs.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/colours.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace spectral_ui {

namespace pk = shell::pref;
namespace key = spectral::key;

namespace {

// Indexed by spectrum type minus one: amplitude, RMS, power. The order has to match
// FFTSpectrumType, since GrafAxe and AutoScaleClick look the flags up by that number.
const pk::CommonFlagKey kAutoKeys[3] = {key::FFTAmplAuto, key::FFTRmsAuto, key::FFTPowerAuto};
const pk::CommonFlagKey kAutoKeysNU[3] = {key::FFTAmplAutoNU, key::FFTRmsAutoNU, key::FFTPowerAutoNU};

}  // namespace

TFFTAnForm::TFFTAnForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : SpectrumPage(host, shell_ui::AnalysisKind::FFT, true, true, parent) {
    setObjectName(QStringLiteral("FFTAnForm"));
    setWindowTitle(QStringLiteral("FFT"));
    Chart(1)->setObjectName(QStringLiteral("ChartFFT"));
    Chart(2)->setObjectName(QStringLiteral("ChartFFT2"));
    Chart(1)->ResultsTable()->setObjectName(QStringLiteral("FFTStringGrid"));
    Chart(2)->ResultsTable()->setObjectName(QStringLiteral("FFTStringGrid2"));

    // Spectrum type.
    static const char* const kTypeButtons[3] = {"sbA", "sbR", "sbP"};
    // These names follow the type order as well, so position t stands for type t + 1 in the
    // button, the menu action and the value given to SpectrumTypeClick.
    static const char* const kTypeActions[3] = {"Amplitude1", "RMS1", "Power1"};
    QMenu* spectrum = AddMenu(QStringLiteral("&Spectrum"));
    auto* typeGroup = new QActionGroup(this);
    auto* typeRow = new QHBoxLayout;
    PanelLayout()->addLayout(typeRow);
    for (int t = 0; t < 3; ++t) {
        const QString name = QString::fromStdString(spectral::SpectrumTypeNames[t + 1]);
        static const char* const kShort[3] = {"Amplitude", "RMS", "Power"};
        TypeButtons[static_cast<std::size_t>(t)] =
            ToggleButton(kTypeButtons[t], QString::fromLatin1(kShort[t]), name, typeRow);
        // The signal is clicked, which Qt emits for a user's click but not for setChecked.
        // SyncControls can therefore set the buttons without starting a computation; the same
        // holds for triggered on the menu actions.
        connect(TypeButtons[static_cast<std::size_t>(t)], &QToolButton::clicked, this,
                [this, t] { Guard([this, t] { SpectrumTypeClick(t + 1); }); });
        QAction* a = spectrum->addAction(name);
        a->setObjectName(QString::fromLatin1(kTypeActions[t]));
        a->setCheckable(true);
        typeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, t] { Guard([this, t] { SpectrumTypeClick(t + 1); }); });
        typeActions_[static_cast<std::size_t>(t)] = a;
    }

    // Window function.
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char* item : spectral::WindowListItems) ComboBox1->addItem(QString::fromLatin1(item));
    PanelLayout()->addWidget(ComboBox1);
    // The activated signal reports a user's choice and stays silent on setCurrentIndex, so this
    // connection needs no syncing_ test.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { Guard([this, i] { WindowClick(i); }); });
    QMenu* windows = AddMenu(QStringLiteral("&Window"));
    auto* windowGroup = new QActionGroup(this);
    // The position in this list is the window index, as it is in the combo box, so the two lists
    // must keep the same order. ReadFftOptions limits a stored index to 11, so a further window
    // needs that bound raised too.
    static const char* const kWindowMenu[spectral::kWindowCount] = {
        "&Rectangular", "&Hanning",       "Ha&mming",        "&FlatTop",  "&Bartlet",        "Blac&kman",
        "&Exponent",    "Blackman Exact", "Blackman Harris", "Chebyshev", "Cosine Tappered", "Kaiser"};
    for (int w = 0; w < spectral::kWindowCount; ++w) {
        QAction* a = windows->addAction(QString::fromLatin1(kWindowMenu[w]));
        // Object names change case after index 6: window 6 is W6 and window 7 is w7. Qt compares
        // object names by case, so a lookup has to use the same form.
        a->setObjectName(w <= 6 ? QStringLiteral("W%1").arg(w) : QStringLiteral("w%1").arg(w));
        a->setCheckable(true);
        windowGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, w] { Guard([this, w] { WindowClick(w); }); });
        windowActions_[static_cast<std::size_t>(w)] = a;
    }
    QAction* yScale =
        AddAction<TFFTAnForm>(ViewMenu(), "YAxisScale1", QStringLiteral("&Axis Scale"), &TFFTAnForm::YAxisScaleClick);
    (void)yScale;

    // Series switches.
    sbBarPlot = ToggleButton("sbBarPlot", QStringLiteral("Bars"), QStringLiteral("Show Bar"));
    sbLinePlot = ToggleButton("sbLinePlot", QStringLiteral("Line"), QStringLiteral("Show Line"));
    sbSmootPlot = ToggleButton("sbSmootPlot", QStringLiteral("Smooth"), QStringLiteral("Show Smooth Line"));
    connect(sbBarPlot, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { BarsClick(on); }); });
    connect(sbLinePlot, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { LineClick(on); }); });
    connect(sbSmootPlot, &QToolButton::clicked, this, [this](bool on) { Guard([this, on] { SmoothClick(on); }); });
    // Builds a checkable menu entry that calls the given member function with its new state. The
    // action is returned because SyncControls must later set its check mark along with that of the
    // matching button.
    const auto toggle = [this](QMenu* menu, const char* name, const QString& text, void (TFFTAnForm::*slot)(bool)) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this,
                [this, slot](bool on) { Guard([this, slot, on] { (this->*slot)(on); }); });
        return a;
    };
    // Each entry shares its handler with a button of the same purpose. The handler stores the flag
    // and redraws, and the redraw brings button and entry back into agreement.
    bar1_ = toggle(ViewMenu(), "Bar1", QStringLiteral("&Show Bar"), &TFFTAnForm::BarsClick);
    line1_ = toggle(ViewMenu(), "Line1", QStringLiteral("Show &Line"), &TFFTAnForm::LineClick);
    smooth1_ = toggle(ViewMenu(), "Smooth1", QStringLiteral("Show &Smooth Line"), &TFFTAnForm::SmoothClick);
    AddAction<TFFTAnForm>(ViewMenu(), "SeyIndex1", QStringLiteral("Set Smooth &Index"), &TFFTAnForm::SeyIndex1Click);

    // Area source and smoothing index.
    ComboCalc = new QComboBox(this);
    ComboCalc->setObjectName(QStringLiteral("ComboCalc"));
    ComboCalc->addItems({QStringLiteral("Original"), QStringLiteral("Smoothed")});
    auto* calcRow = new QHBoxLayout;
    calcRow->addWidget(new QLabel(QStringLiteral("Area from"), this));
    calcRow->addWidget(ComboCalc, 1);
    PanelLayout()->addLayout(calcRow);
    // The index is the area source itself: 0 for the original spectrum and 1 for the smoothed one.
    // The two menu actions below pass the same numbers.
    connect(ComboCalc, &QComboBox::activated, this, [this](int i) { Guard([this, i] { AreaSourceClick(i); }); });
    auto* sourceGroup = new QActionGroup(this);
    original1_ = AreaMenu()->addAction(QStringLiteral("Original"));
    original1_->setObjectName(QStringLiteral("Original1"));
    smoothed1_ = AreaMenu()->addAction(QStringLiteral("Smoothed"));
    smoothed1_->setObjectName(QStringLiteral("Smoothed1"));
    for (int i = 0; i < 2; ++i) {
        QAction* a = i == 0 ? original1_ : smoothed1_;
        a->setCheckable(true);
        sourceGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { Guard([this, i] { AreaSourceClick(i); }); });
    }
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setToolTip(QStringLiteral("Smooth Index"));
    SpinEdit1->setRange(1, spectral::kMaxSmoothIndex);
    // This happens before the signal is connected and so starts nothing; the stored index replaces
    // the 10 at the first redraw.
    SpinEdit1->setValue(10);
    SpinEdit1->setVisible(false);  // until the charts are first drawn
    auto* smoothRow = new QHBoxLayout;
    smoothRow->addWidget(new QLabel(QStringLiteral("Smooth Index"), this));
    smoothRow->addWidget(SpinEdit1, 1);
    PanelLayout()->addLayout(smoothRow);
    // Unlike the other controls here, a spin box emits this signal for setValue too. The syncing_
    // test keeps SyncControls from starting a computation within a redraw.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int k) {
        if (!syncing_) Guard([this, k] { SmoothIndexChange(k); });
    });
    AddToolButton<TFFTAnForm>("sbYscale", QStringLiteral("Scale"), QStringLiteral("Axis Scale"),
                              &TFFTAnForm::YAxisScaleClick);

    // Automatic value axes of the three spectrum types.
    static const char* const kChecks[3] = {"CheckBox2", "CheckBox1", "CheckYAuto"};
    static const char* const kCheckTexts[3] = {"A.S. AutoSc.", "R.S. AutoSc.", "P.S. AutoSc."};
    // The boxes are laid out in type order even though their object names are not numbered that
    // way; t + 1 is the type whose axis the box controls.
    for (int t = 0; t < 3; ++t) {
        auto* c = new QCheckBox(QString::fromLatin1(kCheckTexts[t]), this);
        c->setObjectName(QString::fromLatin1(kChecks[t]));
        PanelLayout()->addWidget(c);
        connect(c, &QCheckBox::clicked, this,
                [this, t](bool on) { Guard([this, t, on] { AutoScaleClick(t + 1, on); }); });
        AutoChecks[static_cast<std::size_t>(t)] = c;
    }

    // The series has to be prepared before FinishFrame, because the first computation runs inside
    // that call and Compute is given no samples of its own.
    spectra_.Prepare(Session().resampled, Session().periods, Session().identity.EditionFineSampling);  // PripraviFFT
    FinishFrame();  // Opcija: settings, style and the first computation
    SpinEdit1->setVisible(true);
}

TFFTAnForm::~TFFTAnForm() = default;

// Reloads options and scales from the common settings and computes anew. Values out of range are
// repaired on the way: a stored spectrum type of 7 is read as 3, and Recompute then writes 3 back.
void TFFTAnForm::Opcija(const shell::PreferenceSet& set) {
    static constexpr SpectrumStyleKeys kKeys{
        pk::fft::LinePlot,
        pk::fft::Panel,
        pk::fft::EndColour,
        pk::fft::Grid,
        pk::fft::Axis,
        pk::fft::Cursor,
        pk::fft::Plot1Back,
        pk::fft::Plot2Back,
        {pk::fft::Ulf, pk::fft::Vlf, pk::fft::Lf, pk::fft::Hf, pk::fft::Vhf},
        {pk::fft::UlfPattern, pk::fft::VlfPattern, pk::fft::LfPattern, pk::fft::HfPattern, pk::fft::VhfPattern},
        pk::fft::GradientVisible,
        pk::fft::NoBack,
        pk::fft::WiderPlotLine,
        pk::fft::GradientDirection};
    // The key set has no place for the bars or the smoothed line, which this page draws in
    // addition to the plain line, so the callback fills in their colours and the smoothed line's
    // width.
    ApplyChartStyle(set, kKeys, [this, &set](SpectrumChartStyle& style) {
        style.bars = common_ui::ColourFromStored(pk::Get(set, pk::fft::BarPlot).raw, palette());
        style.smooth = common_ui::ColourFromStored(pk::Get(set, pk::fft::Smooth).raw, palette());
        style.smoothWidth = pk::Get(set, pk::fft::WiderSmoothLine) ? 2 : 1;
    });

    options_ = spectral::ReadFftOptions(Common());
    scales_ = spectral::ReadFftAxisScales(Common());
    pk::Set(Common(), key::CrossHairHorizontal, false);
    Recompute();
}

// Copies options and stored flags into the buttons, menus and boxes. Controls that offer the same
// choice are set together here, so a handler has just one state to change. syncing_ stays true
// throughout, which silences the spin box.
void TFFTAnForm::SyncControls() {
    syncing_ = true;
    const int t = options_.FFTSpectrumType - 1;
    for (int i = 0; i < 3; ++i) {
        TypeButtons[static_cast<std::size_t>(i)]->setChecked(i == t);
        typeActions_[static_cast<std::size_t>(i)]->setChecked(i == t);
        AutoChecks[static_cast<std::size_t>(i)]->setChecked(Flag(kAutoKeys[i]));
    }
    ComboBox1->setCurrentIndex(options_.FFTWindowIndex);
    for (int w = 0; w < spectral::kWindowCount; ++w)
        windowActions_[static_cast<std::size_t>(w)]->setChecked(w == options_.FFTWindowIndex);
    ComboCalc->setCurrentIndex(options_.FFTAreaSource);
    original1_->setChecked(options_.FFTAreaSource == 0);
    smoothed1_->setChecked(options_.FFTAreaSource == 1);
    SpinEdit1->setValue(options_.FFTSmoothIndex);
    sbBarPlot->setChecked(Flag(key::FFTShowBars));
    bar1_->setChecked(Flag(key::FFTShowBars));
    sbLinePlot->setChecked(Flag(key::FFTShowLine));
    line1_->setChecked(Flag(key::FFTShowLine));
    sbSmootPlot->setChecked(Flag(key::FFTShowSmooth));
    smooth1_->setChecked(Flag(key::FFTShowSmooth));
    for (int p = 1; p <= 2; ++p) SmoothLabel(p)->setVisible(Flag(key::FFTShowSmooth));
    SyncSharedControls();
    syncing_ = false;
}

// Stores the options, computes both periods and redraws. The messages come last, so the charts
// behind them already show the new state.
void TFFTAnForm::Recompute() {
    common_ui::BusyCursor busy;
    // The state the computation runs with is the state the next page starts from.
    pk::Set(Common(), key::FFTSpectrumType, options_.FFTSpectrumType);
    pk::Set(Common(), key::FFTWindowIndex, options_.FFTWindowIndex);
    // This entry is written as the constant 1 and does not come from options_.
    pk::Set(Common(), key::FFTLogScale, 1);
    pk::Set(Common(), key::FFTLogType, options_.FFTLogType);
    pk::Set(Common(), key::FFTAreaSource, options_.FFTAreaSource);
    pk::Set(Common(), key::FFTSmoothIndex, options_.FFTSmoothIndex);
    pk::Set(Common(), key::FFTNormalized, options_.FFTNormalized);
    // The limit is fetched again before computing, so a value changed since Opcija ran is used in
    // place of the one loaded then.
    options_.FFTTotalPowerLimit = TotalPowerLimit();
    shell::OneBased<double, 2> means{};
    for (int p = 1; p <= 2; ++p) means[p] = Session().results.PeriodResults[shell::ResMean](p, 1);
    spectra_.Compute(options_, Bands(), means);
    Redraw();
    QStringList messages;
    for (int p = 1; p <= 2; ++p)
        if (!spectra_.Result(p).valid) messages << QString::fromStdString(spectra_.Result(p).message);
    ShowComputationMessages(messages);
}

// Rebuilds controls, series, titles and tables from the last computation. The series' visibility
// must be set before GrafAxe runs, because hidden series do not count towards the automatic axis.
void TFFTAnForm::Redraw() {
    SyncControls();
    const int type = options_.FFTSpectrumType;
    const bool fine = Session().identity.EditionFineSampling;
    const std::string typeName = spectral::SpectrumTypeNames[type];
    QString valueTitle =
        QString::fromStdString(typeName + " Spectral Density (" +
                               (fine ? spectral::SpectrumUnitsMs[type] : spectral::SpectrumUnitsSec[type]) + ")");
    if (options_.FFTNormalized) valueTitle = QString::fromStdString("Norm. " + typeName + " Spectral Density");
    // The power spectrum has areas in squared milliseconds, while the amplitude and RMS spectra
    // have them in milliseconds.
    const std::string powerHeader = type == 3 ? " Power (ms*ms)" : "  Power (ms)  ";
    for (int p = 1; p <= 2; ++p) {
        SpectrumChart* chart = Chart(p);
        chart->ClearSeries();
        chart->yAxis->setLabel(valueTitle);
        const spectral::FftPeriodResult& r = spectra_.Result(p);
        // A period without a result keeps the cleared chart, its plain name and an empty table;
        // the other period is still drawn.
        if (!r.valid) {
            chart->SetTitle(QString::fromStdString(shell::PeriodNames[p]));
            ShowPeriodResults(p, nullptr, {}, {}, powerHeader);
            continue;
        }
        const int L = static_cast<int>(r.L);
        QVector<double> keys(L), values(L);
        for (int v = 0; v < L; ++v) {
            keys[v] = r.Frequency(v);
            values[v] = r.Displayed(v);
        }
        // Bars and line share the same points, and their flags decide which of them is seen. The
        // true promises ascending keys, so Frequency must rise with the line number.
        chart->Bars()->setData(keys, values, true);
        chart->Line()->setData(keys, values, true);
        const int n = static_cast<int>(r.smoothed.size());
        QVector<double> sk(n), sv(n);
        for (int i = 0; i < n; ++i) {
            sk[i] = r.Frequency(i + r.K);
            sv[i] = r.SmoothedDisplayed(i);
        }
        chart->Smooth()->setData(sk, sv, true);
        if (options_.FFTAreaSource == 1)
            FillAreas(
                p, r.bands, [&r](std::int64_t i) { return r.Frequency(i); },
                [&r](std::int64_t i) { return r.SmoothedDisplayed(i - r.K); });
        else
            FillAreas(
                p, r.bands, [&r](std::int64_t i) { return r.Frequency(i); },
                [&r](std::int64_t i) { return r.Displayed(i); });
        chart->Bars()->setVisible(Flag(key::FFTShowBars));
        chart->Line()->setVisible(Flag(key::FFTShowLine));
        chart->Smooth()->setVisible(Flag(key::FFTShowSmooth));
        chart->SetTitle(QString::fromStdString(shell::PeriodNames[p] + "   (" + std::to_string(r.slice.SpectrumLength) +
                                               " data points, " + spectral::WindowNames[options_.FFTWindowIndex] +
                                               " Window, res.=" + spectral::FixedOrDash(r.FFTLineSpacing, 4) +
                                               " Hz/line)"));
        ShowPeriodResults(p, &r.bands, r.totals, r.ratios, powerHeader);
    }
    ApplyAreaVisibility();
    GrafAxe();
    for (int p = 1; p <= 2; ++p) Chart(p)->replot();
}

// Fits the axes of both charts to the current type and units. It reads the series already in the
// charts, so it must run after their data and visibility are set.
void TFFTAnForm::GrafAxe() {
    const int t = options_.FFTSpectrumType - 1;
    const bool nu = options_.FFTNormalized;
    // The first index is the normalised flag, used as 0 or 1, and the second is the type minus
    // one. A normalised RMS spectrum thus reads [1][1], which is FFTRmsMinNU.
    const double mins[2][3] = {{scales_.FFTAmplMin, scales_.FFTRmsMin, scales_.FFTPowerMin},
                               {scales_.FFTAmplMinNU, scales_.FFTRmsMinNU, scales_.FFTPowerMinNU}};
    const double maxs[2][3] = {{scales_.FFTAmplMax, scales_.FFTRmsMax, scales_.FFTPowerMax},
                               {scales_.FFTAmplMaxNU, scales_.FFTRmsMaxNU, scales_.FFTPowerMaxNU}};
    const bool autoValue = Flag(nu ? kAutoKeysNU[t] : kAutoKeys[t]);
    for (int p = 1; p <= 2; ++p) {
        SpectrumChart* chart = Chart(p);
        const spectral::FftPeriodResult& r = spectra_.Result(p);
        if (Flag(key::FFTFreqAuto)) {
            // Without a result the automatic frequency axis falls back to 0 to 1, so an empty
            // chart still has a valid range.
            chart->xAxis->setRange(0, r.valid ? r.S : 1.0);
        } else {
            const shell::LimitSpan f = spectral::FrequencySpan(scales_.FFTFreqMin, scales_.FFTFreqMax);
            chart->xAxis->setRange(f.min, f.max);
        }
        if (!autoValue) {
            const shell::LimitSpan v = spectral::SpectralValueSpan(mins[nu][t], maxs[nu][t], nu);
            chart->yAxis->setRange(v.min, v.max);
            continue;
        }
        // The highest finite value among the visible series sets the top, with five per cent
        // added: 20 gives 21. If there is none above 0, for example because the three series are
        // hidden, the axis runs from 0 to 1.
        double top = 0;
        for (QCPGraph* g : {chart->Bars(), chart->Line(), chart->Smooth()}) {
            if (!g->visible()) continue;
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                if (std::isfinite(it->value) && it->value > top) top = it->value;
        }
        chart->yAxis->setRange(0, top > 0 ? top * 1.05 : 1.0);
    }
}

// The charts still show the former units after this call; Recompute has to run for the new ones to
// be stored and drawn.
void TFFTAnForm::SetNormalized(bool on) { options_.FFTNormalized = on; }

// A value is reported while bars or line are shown, since both draw the same points. With both
// hidden the readout is undefined, so it does not describe a curve the user cannot see.
double TFFTAnForm::ReadoutValue(int period, double frequency) const {
    if (!Flag(key::FFTShowBars) && !Flag(key::FFTShowLine)) return spectral::kUndefined;
    return spectra_.Result(period).ReadoutAt(frequency);
}

// The smoothed readout depends on its own switch and is independent of the bars and the line.
double TFFTAnForm::SmoothReadoutValue(int period, double frequency) const {
    if (!Flag(key::FFTShowSmooth)) return spectral::kUndefined;
    return spectra_.Result(period).SmoothedReadoutAt(frequency);
}

// The clamp matters because type - 1 indexes the flag and limit tables without a further check.
void TFFTAnForm::SpectrumTypeClick(int type) {
    options_.FFTSpectrumType = std::clamp(type, 1, 3);
    Recompute();
}

void TFFTAnForm::WindowClick(int index) {
    options_.FFTWindowIndex = std::clamp(index, 0, spectral::kWindowCount - 1);
    Recompute();
}

// The source decides which spectrum the bands are measured on, so the areas and ratios are
// computed again.
void TFFTAnForm::AreaSourceClick(int source) {
    options_.FFTAreaSource = std::clamp(source, 0, 1);
    Recompute();
}

void TFFTAnForm::SmoothIndexChange(int k) {
    options_.FFTSmoothIndex = std::clamp(k, 1, spectral::kMaxSmoothIndex);
    Recompute();
}

// The dialog edits a copy that is taken over on acceptance alone. The computation runs either way,
// with the former index after a cancel.
void TFFTAnForm::SeyIndex1Click() {
    int k = options_.FFTSmoothIndex;
    if (RunIndexDialog(this, k, QStringLiteral("Smooth Index"), QStringLiteral("Index")))
        options_.FFTSmoothIndex = std::clamp(k, 1, spectral::kMaxSmoothIndex);
    Recompute();
}

// Bars, line and smoothed line can be switched without computing, but a plain replot would not do:
// the visible series determine the automatic axis, and the paired button and menu entry must
// agree.
void TFFTAnForm::BarsClick(bool on) {
    pk::Set(Common(), key::FFTShowBars, on);
    Redraw();
}

void TFFTAnForm::LineClick(bool on) {
    pk::Set(Common(), key::FFTShowLine, on);
    Redraw();
}

void TFFTAnForm::SmoothClick(bool on) {
    pk::Set(Common(), key::FFTShowSmooth, on);
    Redraw();
}

// The dialog is given scales_ directly because GrafAxe reads the limits from there and Recompute
// does not reload them.
void TFFTAnForm::YAxisScaleClick() {
    RunFftAxisScale(this, scales_, Common());
    Recompute();  // also after Cancel
}

// Sets the flag of one type for absolute and normalised units together, so the choice outlasts a
// change of units. Other types keep theirs. The type must lie in 1 to 3, as it is used as an index
// without a check.
void TFFTAnForm::AutoScaleClick(int type, bool on) {
    pk::Set(Common(), kAutoKeys[type - 1], on);
    pk::Set(Common(), kAutoKeysNU[type - 1], on);
    GrafAxe();
    for (int p = 1; p <= 2; ++p) Chart(p)->replot();
}

std::string TFFTAnForm::ExportText(spectral::ExportForm form) {
    spectral::FftExportInput in;
    // The table must outlive the call below, since the input keeps just its address. The period
    // pointers refer to results held by spectra_.
    const spectral::BandTable bands = Bands();
    in.bands = &bands;
    in.periods[1] = &spectra_.Result(1);
    in.periods[2] = &spectra_.Result(2);
    in.FFTSpectrumType = options_.FFTSpectrumType;
    in.FFTWindowIndex = options_.FFTWindowIndex;
    in.FFTNormalized = options_.FFTNormalized;
    // Fixed limits are turned into a range by the same function as on the charts, so equal or
    // reversed limits still export the lines that the user sees.
    if (Flag(key::FFTFreqAuto)) {
        in.freqMin = 0;
        in.freqMax = spectra_.Result(2).S;  // the span of the spectrum computed last
    } else {
        // The range the charts show (GrafAxe), also for a pair kept the wrong way round or equal.
        const shell::LimitSpan f = spectral::FrequencySpan(scales_.FFTFreqMin, scales_.FFTFreqMax);
        in.freqMin = f.min;
        in.freqMax = f.max;
    }
    return spectral::FftExportText(Header(), in, form);
}

// Gathers the printed report's texts from the last computation, using 0-based report arrays for
// 1-based periods.
SpectrumReportFields TFFTAnForm::ReportFields() const {
    SpectrumReportFields f;
    f.title = QStringLiteral("FFT SPECTRUM");
    // The prefix tells the reader that the areas were measured on the smoothed spectrum. Smoothed
    // areas of an RMS spectrum, for instance, are headed "Smt. Power (ms)".
    const QString prefix = options_.FFTAreaSource == 1 ? QStringLiteral("Smt. ") : QString();
    f.powerHeader =
        prefix + (options_.FFTSpectrumType == 3 ? QStringLiteral("Power (ms x ms)") : QStringLiteral("Power (ms)"));
    f.nuHeader = prefix + QStringLiteral("Power (n.u.)");
    // The ratio texts use the first character of the system locale's decimal separator.
    const char point = QLocale::system().decimalPoint().at(0).toLatin1();
    const spectral::BandTable bands = Bands();
    for (int p = 1; p <= 2; ++p) {
        f.periodNames[static_cast<std::size_t>(p - 1)] = QString::fromStdString(shell::PeriodNames[p].substr(0, 5));
        const spectral::FftPeriodResult& r = spectra_.Result(p);
        // The name is set before this test, so a period without a result is still labelled while
        // its ratios and band rows keep their defaults.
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

// Registers how to build the page, so nothing is computed until the factory is called.
// Construction itself then runs the first computation, and the host widget, as Qt parent, deletes
// the page.
void InstallFftPage(shell_ui::AnalysisCatalogue& pages) {
    pages.SetFactory(shell_ui::AnalysisKind::FFT,
                     [](shell_ui::AnalysisHost& host) -> QWidget* { return new TFFTAnForm(host, host.HostWidget()); });
}

}  // namespace spectral_ui
