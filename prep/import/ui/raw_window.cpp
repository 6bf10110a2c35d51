/*
 * Runs the import dialog for interleaved 16-bit files whose layout the user states in fields. Two
 * copies of the settings carry the flow: s_ takes the validated fields, while previewed_ holds
 * what the chart was drawn with and what a refused field falls back to. The constructor builds the
 * widgets and loads a first preview; Apply copies the fields to previewed_ and reads again, and
 * Continue converts with s_. ShowRefusal decides after each preview or filter change whether
 * Continue is enabled. The handler at the end shows the dialog and passes its results on.
 */
#include "prep/import/ui/raw_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "common/strings.h"
#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/ui/import_controls.h"
#include "prep/import/ui/import_windows.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// Both the frames read for a preview and the fewest a file must hold: 9999 are refused, 10000 are
// enough.
constexpr int kPreviewFrames = 10000;
constexpr double kMinRawRate = 200, kMaxRawRate = 10000;
// The constructor's clamp of the stored count repeats these two limits as literals; change both
// together.
constexpr double kMinRawChannels = 2, kMaxRawChannels = 16;
constexpr double kMaxRawHeader = 10000;
constexpr double kMinRawGain = 0.0001, kMaxRawGain = 10000;

// "Invalid <NAME> entry!" and the range, the limits written with `decimals` decimals.
QString RangeText(const char* name, double lo, double hi, int decimals) {
    // %1 occurs twice and one argument fills both places: "Invalid OFFSET entry!", then "(OFFSET
    // must be in the range of 0 to 10000)".
    return QStringLiteral("Invalid %1 entry!\n(%1 must be in the range of %2 to %3)")
        .arg(QString::fromLatin1(name), QString::fromStdString(common::FormatFixed(lo, decimals)),
             QString::fromStdString(common::FormatFixed(hi, decimals)));
}

// `decimals` goes to the field itself, `textDecimals` only to the limits in its message.
common_ui::NumericEdit* Field(QWidget* parent, const char* objectName, int decimals, double lo, double hi,
                              const char* name, int textDecimals) {
    auto* e = new common_ui::NumericEdit(parent, objectName, decimals, lo, hi);
    e->setInvalidText(RangeText(name, lo, hi, textDecimals));
    return e;
}

}  // namespace

TRawFileForm::TRawFileForm(const importer::TImportSettings& settings, fs::path source, importer::ImportTargets targets,
                           const importer::RunFilter& band, QWidget* parent)
    : QDialog(parent), s_(settings), source_(std::move(source)), targets_(std::move(targets)), band_(band) {
    setObjectName(QStringLiteral("RawFileForm"));
    setWindowTitle(QStringLiteral("Data Translation\u00ae Format"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    auto* top = new QVBoxLayout(this);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->setMinimumSize(640, 260);
    chart_->setBackground(QColor(93, 93, 93));
    for (QCPAxis* axis : {chart_->xAxis, chart_->yAxis}) {
        axis->grid()->setPen(QPen(QColor(192, 192, 192), 0, Qt::DotLine));
        auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
        ticker->setTickStep(1000);
        axis->setTicker(ticker);
    }
    chart_->xAxis->setRange(0, 10000);
    chart_->xAxis->setLabel(QStringLiteral("ms"));
    chart_->yAxis->setRange(-2048, 2048);
    chart_->addGraph()->setPen(QPen(Qt::yellow));  // Series1
    top->addWidget(chart_);

    // The handler's presets and ranges; a stored channel the count does not reach is channel 1.
    s_.ChannelCount = std::clamp(s_.ChannelCount, 2, 16);
    // Tested against the clamped count, so the clamp must come first: a stored channel 18 of 20
    // becomes channel 1 of 16.
    if (s_.EcgChannel < 1 || s_.EcgChannel > s_.ChannelCount) s_.EcgChannel = 1;
    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    rateEdit_ = Field(this, "srEdit", 0, kMinRawRate, kMaxRawRate, "SAMPLING RATE", 0);
    addRow(QStringLiteral("Smpl. rate (Hz):"), rateEdit_);
    channelsEdit_ = Field(this, "nchEdit", 0, kMinRawChannels, kMaxRawChannels, "NUMBER OF CHANNELS", 0);
    addRow(QStringLiteral("No. of channels:"), channelsEdit_);
    headerEdit_ = Field(this, "HeaderEdit", 0, 0, kMaxRawHeader, "OFFSET", 0);
    addRow(QStringLiteral("Offset (bytes):"), headerEdit_);
    channelEdit_ = Field(this, "ECGchEdit", 0, 1, s_.ChannelCount, "ECG CHANNEL", 0);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(QStringLiteral("in channel:"), this));
    channelRow->addWidget(channelEdit_);
    grid->addWidget(new QLabel(QStringLiteral("ECG is recorded"), this), row, 0);
    grid->addLayout(channelRow, row++, 1);
    gainEdit_ = Field(this, "FnpNumericEdit1", 4, kMinRawGain, kMaxRawGain, "ECG GAIN", 3);
    addRow(QStringLiteral("ECG Gain :"), gainEdit_);
    filtBox_ = new QCheckBox(QStringLiteral("Filter*"), this);
    filtBox_->setObjectName(QStringLiteral("filtbox"));
    filtBox_->setChecked(s_.Filter);
    grid->addWidget(filtBox_, row++, 1);
    // The preview shows unfiltered samples, so a toggle needs no new reading; only the check of
    // the rate depends on the filter.
    connect(filtBox_, &QCheckBox::toggled, this, [this] { ShowRefusal(); });
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("Label4"));
    grid->addWidget(note, row++, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);

    deleteGroup_ = AddDeleteSourceGroup(this, top, QStringLiteral("Delete Source File"), s_.DeleteSource);
    errorLabel_ = AddMessageLabel(this, top, QStringLiteral("ErrorLabel"));
    progress_ = AddHiddenProgress(this, top);

    applyBtn_ = new QPushButton(QStringLiteral("Apply"), this);
    applyBtn_->setObjectName(QStringLiteral("Apply"));
    const ContinueBackButtons buttons = AddContinueBackRow(this, top, applyBtn_);
    okBtn_ = buttons.ok;
    cancelBtn_ = buttons.back;
    connect(applyBtn_, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // During a conversion "Back" only raises the flag handed to RunConversionWithProgress, and the
    // window stays open; otherwise it closes the dialog.
    connect(cancelBtn_, &QPushButton::clicked, this, [this] {
        if (converting_)
            cancelRequested_ = true;
        else
            reject();
    });

    rateEdit_->setValue(s_.SamplingRate);
    channelsEdit_->setValue(s_.ChannelCount);
    headerEdit_->setValue(static_cast<double>(s_.Offset));
    channelEdit_->setValue(s_.EcgChannel);
    gainEdit_->setValue(s_.EcgGain);
    // A refused entry gets back the value of the last preview.
    const auto restore = [this](common_ui::NumericEdit* e, auto value) {
        // previewed_ is read when the signal fires, not when it is connected, so the value put
        // back follows every later "Apply".
        connect(e, &common_ui::NumericEdit::invalidEntry, this,
                [e, value, this] { e->setValue(static_cast<double>(value(previewed_))); });
    };
    restore(rateEdit_, [](const importer::TImportSettings& p) { return p.SamplingRate; });
    restore(channelsEdit_, [](const importer::TImportSettings& p) { return p.ChannelCount; });
    restore(headerEdit_, [](const importer::TImportSettings& p) { return p.Offset; });
    restore(channelEdit_, [](const importer::TImportSettings& p) { return p.EcgChannel; });
    restore(gainEdit_, [](const importer::TImportSettings& p) { return p.EcgGain; });
    // The ECG channel can be any channel of the count as it stands in the window.
    connect(channelsEdit_, &QLineEdit::textChanged, this, [this] {
        // While the count is not valid as typed, the channel field keeps its last range. Typing 4
        // makes it 1 .. 4, in the check and in the message alike.
        if (!channelsEdit_->isValid()) return;
        const double count = channelsEdit_->value();
        channelEdit_->setRange(1, count);
        channelEdit_->setInvalidText(RangeText("ECG CHANNEL", 1, count, 0));
    });
    // Comes last, since it uses the label, buttons and chart created above.
    FormCreate();
}

TRawFileForm::~TRawFileForm() = default;

void TRawFileForm::FormCreate() {
    // The label is found by its object name without a null test, so the name must match the one
    // set in the constructor.
    findChild<QLabel*>(QStringLiteral("Label4"))
        ->setText(QStringLiteral("*Change filter settings in the Options/Preferences menu"));
    okBtn_->setEnabled(false);
    cancelBtn_->setEnabled(true);
    applyBtn_->setEnabled(true);
    // LoadPreview reads only previewed_, so the presets have to be copied before the call.
    previewed_ = s_;
    LoadPreview();
}

bool TRawFileForm::ReadFields() {
    // All five fields are checked before one is stored, so a refusal leaves s_ as it was. The
    // first refused field ends the check.
    for (common_ui::NumericEdit* e : {gainEdit_, rateEdit_, channelsEdit_, headerEdit_, channelEdit_})
        if (!e->Validate()) return false;
    s_.SamplingRate = static_cast<int>(rateEdit_->value());
    s_.ChannelCount = static_cast<int>(channelsEdit_->value());
    s_.Offset = static_cast<std::int64_t>(headerEdit_->value());
    s_.EcgChannel = static_cast<int>(channelEdit_->value());
    s_.EcgGain = gainEdit_->value();
    s_.Filter = filtBox_->isChecked();
    // checkedId() is -1 when no button is checked; that becomes choice 0.
    s_.DeleteSource = std::max(0, deleteGroup_->checkedId());
    return true;
}

void TRawFileForm::ApplyClick() {
    // A refused field leaves both the chart and previewed_ untouched.
    if (!ReadFields()) return;
    previewed_ = s_;
    LoadPreview();
}

// Reads and draws the preview from previewed_. A failure ends up as text in previewError_, with an
// empty chart and "Continue" disabled, and does not leave the function as an exception of the
// reader.
void TRawFileForm::LoadPreview() {
    common_ui::BusyCursor busy;
    chart_->graph(0)->data()->clear();
    previewError_.clear();
    okBtn_->setEnabled(false);
    try {
        const auto reader = importer::OpenInterleavedInt16(source_, previewed_.Offset, previewed_.ChannelCount,
                                                           previewed_.SamplingRate);
        // The field counts channels from 1, the reader from 0.
        const int channel = previewed_.EcgChannel - 1;
        importer::CheckChannel(*reader, channel);
        const std::int64_t frames = reader->Channels().front().sampleCount;
        // Thrown into the handler below, so a short file is reported the same way as one that
        // cannot be opened.
        if (frames < kPreviewFrames)
            throw importer::ImportError(importer::DiagnosticKind::kTruncated,
                                        "The file holds " + common::Counted(frames, "frame") + " of " +
                                            std::to_string(previewed_.ChannelCount) +
                                            " channels after its header; the preview needs " +
                                            std::to_string(kPreviewFrames) + ".");
        std::vector<double> values(kPreviewFrames);
        const auto stream = reader->OpenChannel(channel);
        std::size_t got = 0;
        // A read may deliver fewer values than asked for, so each pass asks for the rest; 0 ends
        // the loop, and only the values received are drawn.
        while (got < values.size()) {
            const std::size_t n = stream->Read(std::span<double>(values).subspan(got));
            if (n == 0) break;
            got += n;
        }
        QVector<double> x, y;
        for (std::size_t i = 0; i < got; ++i) {
            // Time in ms of the sample's end: at 500 Hz the first sample stands at 2 ms and the
            // 10000th at 20000 ms.
            x.push_back(static_cast<double>(i + 1) * 1000.0 / previewed_.SamplingRate);
            // Gain first, then rounding to a whole number: a sample of 3 with gain 0.4 gives 1.2,
            // drawn as 1.
            y.push_back(std::nearbyint(values[i] * previewed_.EcgGain));
        }
        // `true` tells the plot that the keys are already in ascending order, which saves it the
        // sorting; x grows with i.
        chart_->graph(0)->setData(x, y, true);
    } catch (const std::exception& e) {
        // Only "Back" and "Apply" remain until a complete preview has been read.
        previewError_ = QString::fromUtf8(e.what());
    }
    // Runs after success and failure alike, as it shows the message and sets "Continue" anew.
    ShowRefusal();
    chart_->replot();
}

// A preview error takes precedence: the rate is judged only when the preview could be read. It is
// the previewed rate that counts, not a number typed since, while the filter is taken from the box
// as it stands.
void TRawFileForm::ShowRefusal() {
    // A rate the detection run would refuse (with the filter as chosen) keeps "Continue" disabled too.
    rateError_ = previewError_.isEmpty()
                     ? RateRefusal(previewed_.SamplingRate, {filtBox_->isChecked(), band_.lowHz, band_.highHz})
                     : QString();
    // Must follow the assignment above, because PreviewError() returns rateError_ when the preview
    // itself is in order.
    const QString refusal = PreviewError();
    ShowLabelText(errorLabel_, refusal, MessageKind::kRefusal);
    okBtn_->setEnabled(refusal.isEmpty() && !converting_);
}

void TRawFileForm::OKBtnClick() {
    // A further call during a conversion, or one while the button is disabled, does nothing.
    if (converting_ || !okBtn_->isEnabled()) return;
    // Takes the fields again, so the conversion also uses entries changed since the last "Apply".
    if (!ReadFields()) return;
    // One value for the reader, the request and ConvertedRate(), so the three agree.
    const int rate = s_.SamplingRate;
    const std::optional<importer::ConversionResult> done = RunConversionWithProgress(
        this, okBtn_, progress_, converting_, cancelRequested_, [&](const importer::ProgressFn& progress) {
            const auto reader = importer::OpenInterleavedInt16(source_, s_.Offset, s_.ChannelCount, rate);
            importer::ConversionRequest req;
            req.channel = s_.EcgChannel - 1;
            req.rate = rate;
            // The gain is the whole mapping; this window has no zero line or polarity to pass on.
            req.mapping = {s_.EcgGain, 0.0, false};
            req.runFilter = {s_.Filter, band_.lowHz, band_.highHz};
            return importer::RunImportConversion(*reader, req, targets_, {}, progress);
        });
    // Without a complete result the window stays open, and the rate and the source to delete keep
    // their former values.
    if (!done || done->cancelled) return;
    rate_ = rate;
    // Only settled after a complete conversion, which supplies the number of samples written. The
    // stored choice is clamped to 0 .. 2 before it is cast to the enumeration.
    sourceToDelete_ =
        SourceToDeleteOnCommit(this, static_cast<importer::DeleteSourceChoice>(std::clamp(s_.DeleteSource, 0, 2)),
                               source_, targets_, done->samplesWritten);
    accept();
}

// Both "Continue" and "Back" go through EndConvertingWindow, which gets the outcome as `accepted`
// and whose result is returned.
bool RunRawDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const fs::path& file,
                  importer::TImportSettings& rec) {
    const importer::ImportTargets targets = ImportTargetsOf(form.Session());
    TRawFileForm dialog(rec, file, targets, RunFilterOf(form.Session(), format.code, true), &form);
    // Replaces the title set in the constructor with one that names the file.
    dialog.setWindowTitle(QStringLiteral("Data Translation\u2122 Format - ") +
                          QString::fromStdString(file.filename().string()));
    const bool accepted = common_ui::Prompts().ExecDialog(dialog) == QDialog::Accepted;
    // The settings, rate and source are read from the closed dialog, which lives until this
    // function returns.
    return EndConvertingWindow(form, format, file, targets, rec, accepted, dialog.Settings(), dialog.ConvertedRate(),
                               dialog.SourceToDelete());
}

}  // namespace prep_import_ui
