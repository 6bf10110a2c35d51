/*
 * Shows an EDF file in a dialog, lets the user choose channel, scale, zero line, polarity, filter
 * and byte order, and converts the chosen channel to the ECG work file. Control runs down a chain:
 * opening the file leads to loading the channel's preview, then to filtering and checking, then to
 * drawing. A change in a control enters the chain at the step it affects. The open reader, the
 * preview buffers and four error texts are shared by these steps, and the error texts decide
 * whether "Continue" is enabled. The import function around the dialog loads and stores the
 * settings and starts the detection run.
 */
#include "prep/import/ui/edf_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_controls.h"
#include "prep/shell/ui/main_form.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// The length of the preview and also of its time axis: at 500 Hz it covers 8 s.
constexpr int kPreviewSamples = 4000;
constexpr double kLowRate = 100.0;  // below it the channel is too slow for the analysis

QTableWidget* MakeGrid(QWidget* parent, const char* name, const QStringList& rows) {
    auto* g = new QTableWidget(static_cast<int>(rows.size()), 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumnWidth(0, 120);
    g->setColumnWidth(1, 520);
    g->verticalHeader()->setDefaultSectionSize(16);
    // One row more than the grid has is allowed for in the height: six rows give 7 * 16 - 6 + 4 =
    // 110 pixels.
    g->setFixedSize(120 + 520 + 4, (static_cast<int>(rows.size()) + 1) * 16 - 6 + 4);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < rows.size(); ++r) {
        g->setItem(r, 0, new QTableWidgetItem(rows[r]));
        // The empty item is needed, because SetValue writes to it without testing for null.
        g->setItem(r, 1, new QTableWidgetItem());
    }
    // The labels stay whole whatever the font.
    g->resizeColumnToContents(0);
    // Scroll bars are off, so the whole grid has to grow with its first column. Labels 130 pixels
    // wide give a column of 138 and a grid of 662.
    g->setColumnWidth(0, std::max(120, g->columnWidth(0) + 8));
    g->setFixedWidth(g->columnWidth(0) + 520 + 4);
    return g;
}

// The row must be one that MakeGrid made.
void SetValue(QTableWidget* g, int row, const QString& text) { g->item(row, 1)->setText(text); }

}  // namespace

// Splits a time into hours, minutes, seconds and milliseconds: 3725.5 s are 3725500 ms, shown as
// "01 : 02 : 05.500". Hours are not cut at 24.
QString InfoDuration(double seconds) {
    // Infinite, undefined and negative times count as zero, since rounding them to an integer
    // would give no usable number.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Rounding comes before the split so that it carries over: 59.9996 s become 60000 ms and show
    // as one full minute, not as 59 s and 1000 ms.
    const auto ms = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    const std::int64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
    return QStringLiteral("%1 : %2 : %3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(z, 3, 10, QLatin1Char('0'));
}

// ---- TEDFInfoForm

TEDFInfoForm::TEDFInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EDFInfoForm"));
    setWindowTitle(QStringLiteral("EDF File Information"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2_->font();
    bold.setBold(true);
    label2_->setFont(bold);
    layout->addWidget(label2_);
    // ButtonFIClick fills this grid and the next by row number, so a row added or moved here must
    // be changed there too.
    grid1_ = MakeGrid(this, "StringGrid1",
                      {QStringLiteral("Patient ID"), QStringLiteral("Comment text"),
                       QStringLiteral("Created (Date/Time)"), QStringLiteral("Start (Date/Time)"),
                       QStringLiteral("File version (EDF)"), QStringLiteral("Number of channels")});
    layout->addWidget(grid1_);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(bold);
    layout->addWidget(label1_);
    grid2_ = MakeGrid(this, "StringGrid2",
                      {QStringLiteral("Channel ID"), QStringLiteral("Comment text"), QStringLiteral("Units text"),
                       QStringLiteral("Filter"), QStringLiteral("Number of samples"),
                       QStringLiteral("Sampling frequency"), QStringLiteral("Duration (h:m:s)")});
    layout->addWidget(grid2_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

// ---- TEDFFileForm

TEDFFileForm::TEDFFileForm(fs::path source, EdfChoices choices, importer::ImportTargets targets, double lowFreq,
                           double highFreq, QWidget* parent)
    : QDialog(parent),
      source_(std::move(source)),
      c_(std::move(choices)),
      targets_(std::move(targets)),
      lowFreq_(lowFreq),
      highFreq_(highFreq) {
    setObjectName(QStringLiteral("EDFFileForm"));
    setWindowTitle(QStringLiteral("European Data Format"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);
    AddFormCaption(this, top, QStringLiteral("European Data Format"));

    chart_ = AddPreviewChart(this, top);
    chart_->yAxis->setPadding(5);

    auto* middle = new QHBoxLayout;
    auto* info = new QGridLayout;
    int irow = 0;
    const auto infoRow = [&](const QString& caption, const char* name) {
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        info->addWidget(new QLabel(caption, this), irow, 0);
        info->addWidget(value, irow++, 1);
        return value;
    };
    labelNC_ = infoRow(QStringLiteral("Num. of ch.:"), "LabelNC");
    channelSpin_ = new QSpinBox(this);
    channelSpin_->setObjectName(QStringLiteral("FnpEditCh"));
    channelSpin_->setWrapping(true);
    // Only channel 1 can be chosen until PretvoriEDF has read the header and sets the real range.
    channelSpin_->setRange(1, 1);
    info->addWidget(new QLabel(QStringLiteral("ECG is recorded in channel:"), this), irow, 0);
    info->addWidget(channelSpin_, irow++, 1);
    labelCN_ = infoRow(QStringLiteral("Channel ID:"), "LabelCN");
    labelCL_ = infoRow(QStringLiteral("Comment text:"), "LabelCL");
    labelCU_ = infoRow(QStringLiteral("Units text:"), "LabelCU");
    labelSR_ = infoRow(QStringLiteral("Sampling rate:"), "LabelSR");
    middle->addLayout(info, 1);

    auto* controls = new QGridLayout;
    int row = 0;
    gainEdit_ = new common_ui::NumericEdit(this);
    gainEdit_->setObjectName(QStringLiteral("EDFgainEdit"));
    gainEdit_->setDecimals(4);
    gainEdit_->setRange(0.0001, 10000);
    gainEdit_->setEntryName(QStringLiteral("RESCALE"));
    gainEdit_->setValue(c_.base.EcgGain);
    controls->addWidget(new QLabel(QStringLiteral("Rescale:"), this), row, 0);
    controls->addWidget(gainEdit_, row++, 1);
    zeroSpin_ = new QSpinBox(this);
    zeroSpin_->setObjectName(QStringLiteral("SpinButton2"));
    zeroSpin_->setRange(-100, 100);
    zeroSpin_->setSuffix(QStringLiteral(" %"));
    zeroSpin_->setValue(std::clamp(c_.base.ZeroAdj, -100, 100));
    controls->addWidget(new QLabel(QStringLiteral("Zero Line Offset:"), this), row, 0);
    controls->addWidget(zeroSpin_, row++, 1);
    invBox_ = new QCheckBox(QStringLiteral("Invert signal:"), this);
    invBox_->setObjectName(QStringLiteral("invbox"));
    invBox_->setChecked(c_.base.Invert);
    controls->addWidget(invBox_, row++, 1);
    filtBox_ = new QCheckBox(QStringLiteral("Filter*"), this);
    filtBox_->setObjectName(QStringLiteral("filtbox"));
    filtBox_->setChecked(c_.base.Filter);
    controls->addWidget(filtBox_, row++, 1);
    auto* endian = new QGroupBox(QStringLiteral("Endian Format"), this);
    endian->setObjectName(QStringLiteral("RadioGroup2"));
    auto* endianLayout = new QHBoxLayout(endian);
    endianGroup_ = new QButtonGroup(this);
    const QString orders[] = {QStringLiteral("Little"), QStringLiteral("Big")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(orders[i], endian);
        // The button's id carries its meaning: 0 is little and 1 is big, both in the click handler
        // and in Continue.
        endianGroup_->addButton(r, i);
        endianLayout->addWidget(r);
    }
    endianGroup_->button(c_.LittleEndian ? 0 : 1)->setChecked(true);
    controls->addWidget(endian, row++, 0, 1, 2);
    middle->addLayout(controls);
    top->addLayout(middle);

    auto* note = new QLabel(QStringLiteral("*Change filter settings in the Options/Preferences menu"), this);
    note->setObjectName(QStringLiteral("Label4"));
    top->addWidget(note);

    deleteGroup_ = AddDeleteSourceGroup(this, top, QStringLiteral("Delete Source File"), c_.base.DeleteSource);

    noteLabel_ = AddMessageLabel(this, top, QStringLiteral("NoteLabel"));
    messageLabel_ = AddMessageLabel(this, top, QStringLiteral("MessageLabel"));
    progress_ = AddHiddenProgress(this, top);

    infoBtn_ = new QPushButton(QStringLiteral("File Info"), this);
    infoBtn_->setObjectName(QStringLiteral("ButtonFI"));
    const ContinueBackButtons buttons = AddContinueBackRow(this, top, infoBtn_);
    okBtn_ = buttons.ok;
    cancelBtn_ = buttons.back;

    // The signals are connected after the controls have their first values, so filling them starts
    // no reading. While a conversion runs, a change of channel loads nothing.
    connect(channelSpin_, &QSpinBox::valueChanged, this, [this] {
        // Also after a channel that could not be shown: another channel of the same file may be.
        if (edf_ && !converting_) PodatkiVBuf();
    });
    // Sent at each keystroke. A half-typed or out-of-range number is passed over, and the last
    // valid rescale stays in use.
    connect(gainEdit_, &QLineEdit::textChanged, this, [this] {
        if (previewLoaded_ && gainEdit_->isValid()) {
            c_.base.EcgGain = gainEdit_->value();
            Filtriraj();  // the band-passed preview is rounded in the rescaled units
        }
    });
    // The zero line is added while drawing, so the filtered preview can be kept and only the
    // drawing is repeated.
    connect(zeroSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        c_.base.ZeroAdj = v;
        if (previewLoaded_) Risi();
    });
    connect(invBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!previewLoaded_) return;
        c_.base.Invert = on;
        Risi();
    });
    connect(filtBox_, &QCheckBox::toggled, this, [this] { Filtriraj(); });
    // Sent for the user's clicks only, not when the button is checked in code. The byte order is
    // given when the file is opened, so the file is opened again and not just the preview.
    connect(endianGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!previewLoaded_) return;
        c_.LittleEndian = id == 0;
        PretvoriEDF();
    });
    connect(infoBtn_, &QPushButton::clicked, this, [this] { ButtonFIClick(); });
    connect(okBtn_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { Back(); });

    // FormCreate: the header and the preview of the channel of the settings.
    PretvoriEDF();
}

TEDFFileForm::~TEDFFileForm() = default;

// The control counts from 1 and the reader from 0: channel 3 on the screen is index 2.
int TEDFFileForm::Channel() const { return channelSpin_->value() - 1; }

// 0 means that no file is open. Filtriraj and Risi test for it before they use the rate.
double TEDFFileForm::ChannelRate() const {
    return edf_ ? edf_->Channels()[static_cast<std::size_t>(Channel())].rate : 0.0;
}

// Opens the file afresh with the chosen byte order, then selects a channel and hands over to
// PodatkiVBuf. The state of the earlier reading is cleared first, so no old message or enabled
// button outlives a failure.
void TEDFFileForm::PretvoriEDF() {
    previewLoaded_ = false;
    okBtn_->setEnabled(false);
    infoBtn_->setEnabled(false);
    headerError_.clear();
    notes_.clear();
    previewError_.clear();
    try {
        common_ui::BusyCursor busy;
        auto edf = importer::OpenEdf(source_,
                                     c_.LittleEndian ? importer::EdfByteOrder::kLittle : importer::EdfByteOrder::kBig);
        if (edf->Channels().empty())
            throw importer::ImportError(importer::DiagnosticKind::kNoSamples,
                                        "This EDF file holds no signal but its annotations.");
        edf_ = std::move(edf);
    } catch (const std::exception& e) {
        // An earlier reader is dropped as well, so nothing can go on with a file opened under the
        // other byte order. Filtriraj then shows the error and clears the curve.
        edf_.reset();
        headerError_ = QString::fromUtf8(e.what());
        previewRaw_.clear();
        Filtriraj();
        return;
    }
    // The control's signals are blocked while its range and value are set; otherwise each change
    // would load a preview of its own before the one at the end.
    const int channels = static_cast<int>(edf_->Channels().size());
    {
        // A channel number above the file's channels shows channel 1.
        const QSignalBlocker block(channelSpin_);
        // A pendingChannel_ above 0 selects the channel of the settings, and the exchange sets it
        // to 0, so later readings keep the channel on display. The control is read before its
        // range changes, because setRange would pull the value in: 5 in a file of 3 channels would
        // become 3, not 1.
        const int wanted =
            std::max(std::exchange(pendingChannel_, 0) > 0 ? c_.base.EcgChannel : channelSpin_->value(), 1);
        channelSpin_->setRange(1, channels);
        channelSpin_->setValue(wanted > channels ? 1 : wanted);
    }
    QStringList notes;
    for (const std::string& w : edf_->Warnings()) notes << Q(w);
    notes_ = notes.join(QLatin1Char('\n'));
    // Set before the preview is read; PodatkiVBuf takes it back if that fails.
    previewLoaded_ = true;
    // File Info needs the header alone, so it stays enabled even when a channel's preview fails.
    infoBtn_->setEnabled(true);
    PodatkiVBuf();
}

// Loads the start of the chosen channel, from the offset on, as digital values. Any failure
// becomes previewError_ and leaves the file open, so another channel can still be tried.
void TEDFFileForm::PodatkiVBuf() {
    if (!edf_) return;
    previewRaw_.clear();
    previewError_.clear();
    countError_.clear();
    try {
        common_ui::BusyCursor busy;
        const int ch = Channel();
        // Channels and header signals are numbered separately, so the index has to be translated.
        // The scaling is set before the checks that can throw, which gives Risi this channel's
        // axis even when one of them fails.
        scaling_ =
            importer::EdfScalingOf(edf_->Header().signalList[static_cast<std::size_t>(edf_->SignalOfChannel(ch))]);
        // What "Continue" would refuse is refused here, so that it stays disabled.
        importer::WorkFileRateOf(ChannelRate());
        const std::int64_t first = importer::EdfOffsetSamples(*edf_, ch, c_.Offset);
        const std::int64_t total = edf_->Channels()[static_cast<std::size_t>(ch)].sampleCount;
        // Samples count from 0, so a first sample equal to the total already leaves nothing: 2500
        // samples end at 2499. With no offset an empty channel passes here and is judged by
        // CheckUsableSamples below.
        if (c_.Offset > 0 && first >= total)
            throw importer::ImportError(
                importer::DiagnosticKind::kBadValue,
                "The offset of " + common::FormatShortest(c_.Offset) + " s lies beyond the end of the recording (" +
                    common::FormatShortest(static_cast<double>(total) / ChannelRate()) + " s).");
        const auto stream = edf_->OpenChannel(ch);
        stream->Skip(first);
        previewRaw_.resize(kPreviewSamples);
        std::size_t got = 0;
        // One read may deliver less than asked for, so reading goes on until the buffer is full or
        // 0 marks the end. With 1500 samples left the buffer is cut to 1500, and no zeros are
        // drawn after them.
        while (got < previewRaw_.size()) {
            const std::size_t n = stream->Read(std::span<double>(previewRaw_).subspan(got));
            if (n == 0) break;
            got += n;
        }
        previewRaw_.resize(got);
        // Needed after a channel that failed, which had set it to false.
        previewLoaded_ = true;
        // A channel too short to convert (a cut file) is shown, and refused like a rate the run cannot use.
        try {
            importer::CheckUsableSamples(*edf_, ch, first);
        } catch (const std::exception& e) {
            // Kept apart from previewError_ so that the preview still counts as loaded and is
            // drawn, while Refusal disables "Continue".
            countError_ = QString::fromUtf8(e.what());
        }
    } catch (const std::exception& e) {
        previewRaw_.clear();
        previewError_ = QString::fromUtf8(e.what());
        previewLoaded_ = false;
    }
    // The labels are filled after a failure too, so they match the channel number shown.
    FillLabels();
    Filtriraj();
}

void TEDFFileForm::FillLabels() {
    if (!edf_) return;
    const int ch = Channel();
    const auto& g = edf_->Header().signalList[static_cast<std::size_t>(edf_->SignalOfChannel(ch))];
    labelNC_->setText(QString::number(edf_->Channels().size()));
    labelCN_->setText(Q(g.label));
    labelCL_->setText(Q(g.transducer));
    labelCU_->setText(Q(g.unit));
    labelSR_->setText(Q(common::FormatShortest(ChannelRate())) + QStringLiteral(" Hz"));
}

// Brings the messages, the state of "Continue" and the shown curve in line with the current
// choices, then draws. It starts from the raw preview each time, so filtering is never applied on
// top of filtering.
void TEDFFileForm::Filtriraj() {
    c_.base.Filter = filtBox_->isChecked();
    previewShown_ = previewRaw_;
    previewFiltered_ = false;
    // A rate the detection run would refuse (with the filter as chosen) keeps "Continue" disabled.
    rateError_ = previewLoaded_ && edf_ ? RateRefusal(ChannelRate(), {c_.base.Filter, lowFreq_, highFreq_}) : QString();
    // Has to follow the setting of rateError_, which Refusal reads.
    const QString refusal = Refusal();
    okBtn_->setEnabled(previewLoaded_ && edf_ && refusal.isEmpty() && !converting_);
    // What the reader read past is a warning: "Continue" goes on with what the file holds.
    ShowLabelText(noteLabel_, notes_, MessageKind::kWarning);
    QStringList message;
    if (!refusal.isEmpty()) message << refusal;
    const double rate = ChannelRate();
    if (previewLoaded_ && rateError_.isEmpty() && c_.base.Filter && !previewRaw_.empty() && rate > 0) {
        try {
            // Digital values to the work file's units: the channel's scale, the rescale and the 4096 detector
            // units of its span.
            const double toWork = scaling_.scale * c_.base.EcgGain * 4096.0 / scaling_.Span();
            // With a scale of 0.005, a rescale of 2 and a span of 10 the factor is 0.005 * 2 *
            // 4096 / 10 = 4.096, so a digital 100 counts as 409.6 detector units. Risi applies
            // scale and rescale again, so it takes the result as digital values.
            previewShown_ = BandPassedPreview(previewRaw_, toWork, lowFreq_, highFreq_, rate);
            previewFiltered_ = true;
        } catch (const std::exception& e) {
            // A band the channel's rate cannot carry: the preview stays unfiltered and says why.
            previewShown_ = previewRaw_;
            // This text is only shown; the state of "Continue" was set above and does not change.
            message << QString::fromUtf8(e.what());
        }
    }
    ShowLabelText(messageLabel_, message.join(QLatin1Char('\n')), MessageKind::kRefusal);
    Risi();
}

// Gives the first error in the order in which the steps run, so a file that cannot be opened is
// reported before anything about its channel or rate. Empty means that nothing stands against the
// conversion.
QString TEDFFileForm::Refusal() const {
    for (const QString* e : {&headerError_, &previewError_, &countError_, &rateError_})
        if (!e->isEmpty()) return *e;
    return {};
}

// Draws the preview in physical units: each digital value is scaled, inverted if chosen, rescaled
// and moved by the zero line.
void TEDFFileForm::Risi() {
    const double channelRate = ChannelRate();
    // The small floor keeps the divisions below from dividing by zero when no file is open.
    const double rate = std::max(channelRate, 1e-9);
    const double span = scaling_.Span();
    // The offset is a percentage of the channel's span: 25 % of a span of 10 moves the curve up by
    // 2.5.
    const double zero = c_.base.ZeroAdj * span / 100.0;
    QVector<double> x, y;
    // Every second sample of the preview (the 3rd, 5th, ... 3999th).
    for (std::size_t i = 3; i <= previewShown_.size(); i += 2) {
        // The counter runs from 1 and the buffer from 0. Sample 501 at 500 Hz is drawn at 1.002 s.
        const double d = previewShown_[i - 1];
        // The band-pass removes the constant part, the physical offset included.
        double v = previewFiltered_ ? d * scaling_.scale : scaling_.Value(d);
        // Inverting comes before the zero line is added, so the line keeps its direction when the
        // signal is turned over.
        if (c_.base.Invert) v = -v;
        x.push_back(static_cast<double>(i) / rate);
        y.push_back(v * c_.base.EcgGain + zero);
    }
    // The times rise steadily, so the chart is told that it need not sort them.
    chart_->graph(0)->setData(x, y, true);
    // Without a signal (a file of annotations only) there is no rate and nothing to draw: a one-second axis.
    const double end = channelRate > 0 ? kPreviewSamples / rate : 1.0;
    // The second graph is a line at zero across the full axis, even when the channel gave fewer
    // samples than the preview can hold.
    chart_->graph(1)->setData({0.0, end}, {0.0, 0.0}, true);
    chart_->xAxis->setRange(0, end);
    // The vertical range follows the channel and not the drawn values, so a change of rescale is
    // seen as a change of height.
    chart_->yAxis->setRange(scaling_.axisMin, scaling_.axisMax);
    chart_->replot();
}

// Checks the entries, stores the choices, converts the channel and closes the dialog if the run
// was completed. On every other path the dialog stays open.
void TEDFFileForm::Continue() {
    if (converting_) return;
    if (!gainEdit_->Validate()) return;
    c_.base.EcgGain = gainEdit_->value();
    if (!previewLoaded_ || !edf_) {
        common_ui::ShowError(this, headerError_.isEmpty() ? previewError_ : headerError_);
        return;
    }
    if (!Refusal().isEmpty()) {
        common_ui::ShowError(this, Refusal());
        return;
    }
    // A low rate brings a warning, not a refusal.
    if (ChannelRate() < kLowRate) {
        common_ui::Prompts().Beep();
        common_ui::Prompts().Message(this, common_ui::Icon::Warning,
                                     QStringLiteral("Sampling rate is TOO LOW for the HRV Analysis!"), common_ui::Ok);
        // The file is read again as on showing; the conversion then goes on with the channel shown.
        PretvoriEDF();
        // The new reading may have failed or found something to refuse, so the tests are made
        // again. The form already shows the reason, and no second message is needed.
        if (!previewLoaded_ || !edf_ || !Refusal().isEmpty()) return;
    }
    // Taken after the possible second reading, which can change the channel shown.
    const int ch = Channel();
    c_.base.EcgChannel = ch + 1;
    c_.base.Invert = invBox_->isChecked();
    c_.base.ZeroAdj = zeroSpin_->value();
    c_.base.Filter = filtBox_->isChecked();
    // With no button checked the id is -1, which is stored as 0.
    c_.base.DeleteSource = std::max(0, deleteGroup_->checkedId());
    c_.LittleEndian = endianGroup_->checkedId() == 0;

    // Rescale, zero line and polarity are given to the detector reader, which leaves nothing of
    // them for the request to apply.
    const importer::EdfMapping mapping{c_.base.EcgGain, c_.base.ZeroAdj, c_.base.Invert};
    importer::ConversionRequest req;
    req.channel = ch;
    req.rate = importer::RoundRate(ChannelRate());
    req.runFilter = {c_.base.Filter, lowFreq_, highFreq_};
    req.firstSample = importer::EdfOffsetSamples(*edf_, ch, c_.Offset);  // identity mapping: values come mapped
    const std::optional<importer::ConversionResult> done = RunConversionWithProgress(
        this, okBtn_, progress_, converting_, cancelRequested_, [&](const importer::ProgressFn& progress) {
            const auto detector = importer::EdfDetectorReader(*edf_, ch, mapping);
            return importer::RunImportConversion(*detector, req, targets_, {}, progress);
        });
    // No result or a cancelled run leaves the dialog open with its choices, so "Continue" can be
    // pressed again.
    if (!done || done->cancelled) return;
    const importer::ConversionResult& r = *done;
    rate_ = req.rate;
    start_ = importer::EdfStartAfterOffset(edf_->Header(), c_.Offset);
    // Settled only after a completed run, with the number of samples written; a cancelled run does
    // not get this far. The caller passes the result on with the converted ECG.
    sourceToDelete_ = SourceToDeleteOnCommit(this, static_cast<importer::DeleteSourceChoice>(c_.base.DeleteSource),
                                             source_, targets_, r.samplesWritten);
    accept();
}

// During a conversion the button only asks the run to stop, and Continue then returns with the
// dialog still open. Pressed when nothing runs, it closes the dialog.
void TEDFFileForm::Back() {
    if (converting_) {
        cancelRequested_ = true;
        return;
    }
    reject();
}

// Fills a new window from the header at each click, so it shows the channel selected at that
// moment.
void TEDFFileForm::ButtonFIClick() {
    if (!edf_) return;
    const importer::EdfHeader& h = edf_->Header();
    const int ch = Channel();
    const auto& g = h.signalList[static_cast<std::size_t>(edf_->SignalOfChannel(ch))];
    const importer::ChannelInfo& info = edf_->Channels()[static_cast<std::size_t>(ch)];
    TEDFInfoForm form(this);
    form.Label2()->setText(Q(source_.filename().string()));
    form.Label1()->setText(QStringLiteral("Selected channel  =  %1").arg(ch + 1));
    const QFileInfo file(QString::fromStdString(source_.string()));
    const QDateTime modified = file.lastModified();
    const QString blanks(7, QLatin1Char(' '));
    // An offset of 0 gives the start as recorded, whereas Continue keeps the start moved on by the
    // settings' offset.
    const importer::EdfStart start = importer::EdfStartAfterOffset(h, 0);
    SetValue(form.Grid1(), 0, Q(h.patient));
    SetValue(form.Grid1(), 1, Q(h.recording));
    SetValue(form.Grid1(), 2,
             QLocale::system().toString(modified.date(), QLocale::ShortFormat) + blanks +
                 modified.time().toString(QStringLiteral("HH:mm:ss")));
    SetValue(form.Grid1(), 3, Q(start.date) + blanks + Q(start.time));
    SetValue(form.Grid1(), 4, Q(h.version));
    SetValue(form.Grid1(), 5, QString::number(edf_->Channels().size()));
    SetValue(form.Grid2(), 0, Q(g.label));
    SetValue(form.Grid2(), 1, Q(g.transducer));
    SetValue(form.Grid2(), 2, Q(g.unit));
    SetValue(form.Grid2(), 3, Q(g.prefiltering));
    SetValue(form.Grid2(), 4, QString::number(info.sampleCount));
    SetValue(form.Grid2(), 5, Q(common::FormatShortest(info.rate)) + QStringLiteral(" Hz"));
    // 10000 samples at 500 Hz are 20 s, shown as "00 : 00 : 20.000". A rate of 0 gives a zero
    // duration, not a division by zero.
    SetValue(form.Grid2(), 6, InfoDuration(info.rate > 0 ? static_cast<double>(info.sampleCount) / info.rate : 0));
    common_ui::Prompts().ExecDialog(form);
}

// ---- the handler

bool RunEdfImport(prep_ui::TMainForm& form, importer::TImportSettings& rec, const importer::FormatInfo& format,
                  const fs::path& file) {
    // Loads the settings, runs the dialog and, once it is accepted, stores the choices and starts
    // the detection run on the work file. Returns false after "Back", with no detection started.
    prep::PrepSession& session = form.Session();
    const char* section = format.section;
    EdfChoices choices;
    // The dialog works on a copy, so the caller's record does not change while the user tries
    // things out.
    choices.base = rec;
    prep::SettingsBinding& settings = form.Settings();
    // Offset and byte order are not part of the common import record, so they are read and written
    // by calls of their own.
    const prep::SettingsBinding::EdfOptions stored = settings.ReadEdfOptions(section);
    choices.Offset = stored.offset;
    choices.LittleEndian = stored.littleEndian;
    const importer::ImportTargets targets = ImportTargetsOf(session);
    // Only the band limits are taken from this; whether the filter runs is decided by the check
    // box in the dialog.
    const importer::RunFilter band = RunFilterOf(session, format.code, true);
    TEDFFileForm dialog(file, choices, targets, band.lowHz, band.highHz, &form);
    dialog.setWindowTitle(QStringLiteral("European Data Format - ") + Q(file.filename().string()));
    if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) {
        // "Back": the record and the first-line flag equal the section again.
        importer::ReadImportSettings(settings.File(), section, format.continueKeys, rec);
        settings.RestoreEdfRriFirstLine(section);
        return false;
    }
    const EdfChoices& done = dialog.Choices();
    // The whole record is replaced, so the source folder has to be set after it or it would be
    // overwritten.
    rec = done.base;
    rec.SourceDir = file.parent_path().string();
    // The choices are stored only after a completed conversion, and before the detection run
    // starts.
    importer::WriteImportSettings(settings.File(), section, format.continueKeys, rec);
    settings.WriteEdfOptions(section, {done.Offset, done.LittleEndian});

    prep_ui::ConvertedEcg ecg = ImportedEcg(targets.ecgWorkFile, dialog.ConvertedRate(), file, format.code, rec.Filter);
    ecg.start.StartTimeKnown = format.startTimeKnown;
    // Date and time belong to the first converted sample, as Continue has moved the header's start
    // on by the offset.
    ecg.start.RecordingDateText = dialog.Start().date;
    ecg.start.RecordingTimeText = dialog.Start().time;
    ecg.deleteSourceOnCommit = dialog.SourceToDelete();
    form.RunDetection(ecg);
    return true;
}

}  // namespace prep_import_ui
