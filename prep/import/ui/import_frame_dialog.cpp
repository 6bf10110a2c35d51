/*
 * Runs one import window whose differences between formats come from a FrameConfig. Reload opens
 * the file and reads the raw preview, Filtriraj derives the shown preview from it, and Risi draws
 * that with inversion, rescale and zero line; a change in a control enters this chain at the first
 * step it affects. The settings in s_ are the shared state that the controls write and these steps
 * read. CheckRate gathers the errors and switches "Continue", which converts with the values the
 * preview was drawn with. The rate, the sample count and the source to delete are set only once a
 * conversion is complete.
 */
#include "prep/import/ui/import_frame_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "common/strings.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_controls.h"

namespace prep_import_ui {

namespace {

constexpr double kPreviewSpan = importer::kPreviewSpan;

common_ui::NumericEdit* MakeEdit(QWidget* parent, const char* name, int decimals, double lo, double hi,
                                 const QString& entry) {
    auto* e = new common_ui::NumericEdit(parent, name, decimals, lo, hi);
    e->setEntryName(entry);
    return e;
}

}  // namespace

ImportFrameDialog::ImportFrameDialog(FrameConfig config, importer::TImportSettings settings,
                                     importer::ImportTargets targets, QWidget* parent)
    : QDialog(parent), c_(std::move(config)), s_(std::move(settings)), targets_(std::move(targets)) {
    setWindowTitle(c_.caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);
    if (!c_.formCaption.isEmpty()) AddFormCaption(this, top, c_.formCaption);

    chart_ = AddPreviewChart(this, top);
    // The span is centred on zero, so the zero line lies in the middle of the chart.
    chart_->yAxis->setRange(-kPreviewSpan / 2, kPreviewSpan / 2);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    // Fields the format does not use are not created. Their pointers stay null, so code that
    // handles them tests the pointer or the config first.
    if (c_.rateField) {
        rateEdit_ = MakeEdit(this, "PBNumEdit2", 0, 1, 32767, QStringLiteral("SAMPLING RATE"));
        rateEdit_->setValue(s_.SamplingRate);
        addRow(QStringLiteral("Smpl. rate (Hz):"), rateEdit_);
        // Rate and offset are taken over when the user leaves the field, since each change reads
        // the file again.
        connect(rateEdit_, &QLineEdit::editingFinished, this, [this] { Reload(); });
    }
    if (c_.offsetField) {
        offsetEdit_ = MakeEdit(this, "PBNumEdit1", 0, 0, 100000000, QStringLiteral("OFFSET"));
        offsetEdit_->setValue(static_cast<double>(s_.Offset));
        addRow(QStringLiteral("Offset (sampl.):"), offsetEdit_);
        connect(offsetEdit_, &QLineEdit::editingFinished, this, [this] { Reload(); });
    }
    if (c_.channelSpin) {
        channelSpin_ = new QSpinBox(this);
        channelSpin_->setObjectName(QStringLiteral("FnpEditCh"));
        channelSpin_->setWrapping(true);
        // The channel of the settings; the first reading keeps it within the file's channels.
        channelSpin_->setRange(1, std::max(s_.EcgChannel, 1));
        // The value is set before the signal is connected; the other way round, filling the window
        // would already start a reading.
        channelSpin_->setValue(s_.EcgChannel);
        addRow(QStringLiteral("ECG is recorded in channel:"), channelSpin_);
        connect(channelSpin_, &QSpinBox::valueChanged, this, [this] {
            // Also after a channel whose preview failed: another channel of the same file may read.
            if (previewLoaded_ || reader_) Reload();
        });
    }
    gainEdit_ = MakeEdit(this, "FnpNumericEdit1", 4, 0.0001, c_.gainMax, QStringLiteral("RESCALE"));
    gainEdit_->setValue(s_.EcgGain);
    addRow(QStringLiteral("Rescale:"), gainEdit_);
    // The rescale reacts to every keystroke, as it needs only the samples already in memory. While
    // the text is not a valid number the last valid value stays in use.
    connect(gainEdit_, &QLineEdit::textChanged, this, [this] {
        if (previewLoaded_ && gainEdit_->isValid()) {
            s_.EcgGain = gainEdit_->value();
            Filtriraj();  // the band-passed preview is rounded in the rescaled units
        }
    });
    zeroSpin_ = new QSpinBox(this);
    zeroSpin_->setObjectName(QStringLiteral("SpinButton2"));
    zeroSpin_->setRange(-100, 100);
    zeroSpin_->setSuffix(QStringLiteral(" %"));
    // A stored 250 is shown as 100, and the next ReadFields takes that 100 into the settings.
    zeroSpin_->setValue(std::clamp(s_.ZeroAdj, -100, 100));
    addRow(QStringLiteral("Zero Line Offset:"), zeroSpin_);
    connect(zeroSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        s_.ZeroAdj = v;
        if (previewLoaded_) Risi();
    });
    invBox_ = new QCheckBox(QStringLiteral("Invert signal:"), this);
    invBox_->setObjectName(QStringLiteral("invbox"));
    invBox_->setChecked(s_.Invert);
    grid->addWidget(invBox_, row++, 1);
    connect(invBox_, &QCheckBox::toggled, this, [this](bool on) {
        // Sign and zero line are applied only while drawing, so a redraw is enough here; the
        // rescale has to pass through the filter again.
        s_.Invert = on;
        if (previewLoaded_) Risi();
    });
    filtBox_ = new QCheckBox(QStringLiteral("Filter*"), this);
    filtBox_->setObjectName(QStringLiteral("filtbox"));
    filtBox_->setChecked(s_.Filter);
    grid->addWidget(filtBox_, row++, 1);
    // The filter choice also affects whether the rate is acceptable, so this goes through
    // Filtriraj, which repeats the rate check, and not straight to Risi.
    connect(filtBox_, &QCheckBox::toggled, this, [this] { Filtriraj(); });
    auto* note = new QLabel(QStringLiteral("*Change filter settings in the Options/Preferences menu"), this);
    note->setObjectName(QStringLiteral("Label4"));
    grid->addWidget(note, row++, 0, 1, 2);
    auto* middle = new QHBoxLayout;
    middle->addLayout(grid);
    if (c_.particulars || c_.fileInfo) {
        auto* side = new QVBoxLayout;
        particularsGrid_ = new QGridLayout;
        side->addLayout(particularsGrid_);
        if (c_.fileInfo) {
            fileInfoBtn_ = new QPushButton(QStringLiteral("File Info"), this);
            fileInfoBtn_->setObjectName(QStringLiteral("FileInfoBtn"));
            connect(fileInfoBtn_, &QPushButton::clicked, this, [this] { ShowFileInfo(); });
            side->addWidget(fileInfoBtn_, 0, Qt::AlignLeft);
        }
        side->addStretch();
        middle->addLayout(side);
    }
    top->addLayout(middle);

    deleteGroup_ = AddDeleteSourceGroup(this, top, QStringLiteral("Delete Source File"), s_.DeleteSource);

    if (c_.notes) noteLabel_ = AddMessageLabel(this, top, QStringLiteral("NoteLabel"));
    infoLabel_ = AddMessageLabel(this, top, QStringLiteral("InfoLabel"));
    progress_ = AddHiddenProgress(this, top);

    const ContinueBackButtons buttons = AddContinueBackRow(this, top);
    okBtn_ = buttons.ok;
    cancelBtn_ = buttons.back;
    connect(okBtn_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { Back(); });

    // The first reading comes last because it uses the fields, the labels, the delete group and
    // "Continue", which must all exist by then.
    Reload();
}

ImportFrameDialog::~ImportFrameDialog() {
    // The fields lose their focus as they go, after this object: their "editing finished" must not re-read the file.
    for (common_ui::NumericEdit* edit : {rateEdit_, offsetEdit_})
        if (edit) disconnect(edit, nullptr, this, nullptr);
}

// Gives the first error in order of weight: a failed reading, then too few samples, then an
// unusable rate. An empty text means that nothing stands in the way of converting.
QString ImportFrameDialog::PreviewError() const {
    for (const QString* e : {&previewError_, &countError_, &rateError_})
        if (!e->isEmpty()) return *e;
    return {};
}

void ImportFrameDialog::ReadFields() {
    // A field with an invalid entry leaves the earlier value in the settings, so s_ holds usable
    // numbers while the user is still typing.
    if (rateEdit_ && rateEdit_->isValid()) s_.SamplingRate = static_cast<int>(rateEdit_->value());
    if (offsetEdit_ && offsetEdit_->isValid()) s_.Offset = static_cast<std::int64_t>(offsetEdit_->value());
    if (gainEdit_->isValid()) s_.EcgGain = gainEdit_->value();
    s_.ZeroAdj = zeroSpin_->value();
    s_.Invert = invBox_->isChecked();
    s_.Filter = filtBox_->isChecked();
    s_.DeleteSource = std::max(0, deleteGroup_->checkedId());
}

void ImportFrameDialog::Reload() {
    // The flag stays false until the whole reading has succeeded, so any exception on the way
    // leaves the preview marked as not loaded.
    previewLoaded_ = false;
    ReadFields();
    previewRaw_.clear();
    previewError_.clear();
    countError_.clear();
    facts_.clear();
    if (noteLabel_) ShowLabelText(noteLabel_, QString(), MessageKind::kWarning);
    okBtn_->setEnabled(false);
    try {
        common_ui::BusyCursor busy;
        // A file refused on opening (too short, a bad header) has no header to show: File Info waits, like
        // "Continue", for a reading that succeeds.
        if (fileInfoBtn_) fileInfoBtn_->setEnabled(false);
        // When opening throws, the assignment does not happen and reader_ still holds the reader
        // of an earlier success, if there was one. So previewLoaded_, not reader_, tells whether
        // the preview is current.
        reader_ = c_.open(s_);
        if (fileInfoBtn_) fileInfoBtn_->setEnabled(true);
        if (noteLabel_) {
            QStringList notes;
            for (const std::string& n : c_.notes(*reader_)) notes << QString::fromStdString(n);
            ShowLabelText(noteLabel_, notes.join(QLatin1Char('\n')), MessageKind::kWarning);
        }
        const int channels = static_cast<int>(reader_->Channels().size());
        // A channel from the settings or typed that the file does not have shows channel 1.
        const int wanted = channelSpin_ ? channelSpin_->value() : s_.EcgChannel;
        // In a file with 3 channels a wanted 5 or 0 becomes 1, while 3 stays 3.
        s_.EcgChannel = wanted < 1 || wanted > channels ? 1 : wanted;
        if (channelSpin_) {
            // A new range or value would emit valueChanged, and its handler would call Reload
            // again from inside this one.
            const QSignalBlocker block(channelSpin_);
            channelSpin_->setRange(1, std::max(channels, 1));
            channelSpin_->setValue(s_.EcgChannel);
        }
        // Settings and spin box count channels from 1, the reader from 0. The check must precede
        // the lines that index Channels(), because a file without channels also arrives here with
        // channel 1.
        importer::CheckChannel(*reader_, s_.EcgChannel - 1);
        // What "Continue" would refuse is refused here, so that it stays disabled: a rate the work file cannot
        // carry, an offset that leaves no sample.
        if (!c_.rateField)
            importer::WorkFileRateOf(reader_->Channels()[static_cast<std::size_t>(s_.EcgChannel - 1)].rate);
        if (c_.offsetIsFirstSample) importer::CheckFirstSample(*reader_, s_.EcgChannel - 1, s_.Offset);
        const auto stream = reader_->OpenChannel(s_.EcgChannel - 1);
        // The offset is skipped here only when it counts samples from the start of the channel;
        // otherwise it is left to `open`, which was given the settings.
        std::int64_t skip = c_.offsetIsFirstSample ? s_.Offset : 0;
        stream->Skip(skip);
        previewRaw_.resize(static_cast<std::size_t>(std::max(c_.previewSamples, 1)));
        std::size_t got = 0;
        // A read may deliver less than was asked for, so the loop goes on until the buffer is full
        // or a read returns 0. If 2500 samples are wanted and the channel has 1800, the resize
        // below cuts the buffer to 1800.
        while (got < previewRaw_.size()) {
            const std::size_t n = stream->Read(std::span<double>(previewRaw_).subspan(got));
            if (n == 0) break;
            got += n;
        }
        previewRaw_.resize(got);
        // A channel too short to convert is shown, and refused like a rate the run cannot use.
        try {
            importer::CheckUsableSamples(*reader_, s_.EcgChannel - 1, skip);
        } catch (const std::exception& e) {
            // This error has its own try block, so the reading still completes and the short
            // channel is drawn, while countError_ keeps "Continue" disabled.
            countError_ = QString::fromUtf8(e.what());
        }
        const auto& ch = reader_->Channels()[static_cast<std::size_t>(s_.EcgChannel - 1)];
        facts_ = QStringLiteral("%1, %2 at %3 Hz")
                     .arg(QString::fromStdString(common::Counted(channels, "channel")))
                     .arg(QString::fromStdString(common::Counted(ch.sampleCount, "sample")))
                     .arg(RateForConversion());
        previewLoaded_ = true;
        ShowParticulars();
    } catch (const std::exception& e) {
        previewError_ = QString::fromUtf8(e.what());
    }
    // This runs after a failure as well: the CheckRate in it is what puts the error text into the
    // label.
    Filtriraj();
}

void ImportFrameDialog::CheckRate() {
    // A rate the detection run would refuse (with the filter as chosen) keeps "Continue" disabled like a file that
    // cannot be read.
    rateError_ = previewLoaded_ ? RateRefusal(ChannelRate(), {s_.Filter, c_.lowFreq, c_.highFreq}) : QString();
    const QString refusal = PreviewError();
    // The one label serves both purposes: the channel's facts when all is well, otherwise the
    // refusal in their place.
    ShowLabelText(infoLabel_, refusal.isEmpty() ? facts_ : refusal,
                  refusal.isEmpty() ? MessageKind::kFact : MessageKind::kRefusal);
    // Events are handled during a conversion, so a changed control can lead here while one is
    // running; without the last condition that would enable "Continue" again.
    okBtn_->setEnabled(previewLoaded_ && refusal.isEmpty() && !converting_);
}

void ImportFrameDialog::ShowParticulars() {
    if (!particularsGrid_ || !c_.particulars || !reader_) return;
    const std::vector<InfoRow> rows = c_.particulars(*reader_, std::max(s_.EcgChannel - 1, 0));
    // Label pairs are only ever added and then reused. When another channel has fewer rows, the
    // surplus pairs are blanked below instead of being deleted.
    while (particularLabels_.size() < rows.size()) {
        const int r = static_cast<int>(particularLabels_.size());
        auto* label = new QLabel(this);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("Particular%1").arg(r + 1));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        particularsGrid_->addWidget(label, r, 0);
        particularsGrid_->addWidget(value, r, 1);
        particularLabels_.emplace_back(label, value);
    }
    for (std::size_t i = 0; i < particularLabels_.size(); ++i) {
        const bool used = i < rows.size();
        particularLabels_[i].first->setText(used ? rows[i].label : QString());
        particularLabels_[i].second->setText(used ? rows[i].value : QString());
    }
}

// Reads the rows back from the labels on screen; blanked pairs have an empty label text and drop
// out.
std::vector<InfoRow> ImportFrameDialog::Particulars() const {
    std::vector<InfoRow> rows;
    for (const auto& [label, value] : particularLabels_)
        if (!label->text().isEmpty()) rows.push_back({label->text(), value->text()});
    return rows;
}

void ImportFrameDialog::ShowFileInfo() {
    if (!c_.fileInfo) return;
    if (!reader_) {
        common_ui::ShowError(this, previewError_);
        return;
    }
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    prep_import_ui::ShowFileInfo(this, c_.fileInfoTitle, c_.fileInfo(*reader_));
}

// The format's own rule for the zero level applies once there is a reader with channels; before
// that, or without such a rule, the level follows from the percentage alone.
double ImportFrameDialog::ZeroLevel() const {
    if (c_.zeroLevel && reader_ && !reader_->Channels().empty())
        return c_.zeroLevel(
            *reader_, std::clamp(s_.EcgChannel - 1, 0, static_cast<int>(reader_->Channels().size()) - 1), s_.ZeroAdj);
    return importer::ZeroLevelFromAdj(s_.ZeroAdj);
}

// A typed rate wins over the file's. Without a rate field the channel's own, possibly fractional,
// rate is returned, and the settings' rate stands in while no channel is known.
double ImportFrameDialog::ChannelRate() const {
    if (c_.rateField) return s_.SamplingRate;
    if (reader_ && !reader_->Channels().empty())
        return reader_->Channels()[static_cast<std::size_t>(std::max(s_.EcgChannel - 1, 0))].rate;
    return s_.SamplingRate;
}

// The whole-number rate used for the work file, the preview filter and the time axis. CheckRate
// passes the unrounded ChannelRate instead, so that a refusal can name both figures.
int ImportFrameDialog::RateForConversion() const {
    return c_.rateField ? s_.SamplingRate : importer::RoundRate(ChannelRate());
}

void ImportFrameDialog::Filtriraj() {
    s_.Filter = filtBox_->isChecked();
    CheckRate();
    // Each pass starts from the raw samples, so switching the filter or changing the rescale
    // repeatedly never filters a filtered signal.
    previewShown_ = previewRaw_;
    const int rate = RateForConversion();
    // A band the rate cannot carry is refused above: the preview then stays unfiltered.
    if (previewLoaded_ && rateError_.isEmpty() && s_.Filter && !previewRaw_.empty() && rate > 0) {
        try {
            // The rescale serves as the factor from preview units to work-file units, which is why
            // a new rescale value needs a new filter pass.
            previewShown_ = BandPassedPreview(previewRaw_, s_.EcgGain, c_.lowFreq, c_.highFreq, rate);
        } catch (const std::exception& e) {
            previewShown_ = previewRaw_;
            ShowLabelText(infoLabel_, QString::fromUtf8(e.what()), MessageKind::kRefusal);
        }
    }
    Risi();
}

void ImportFrameDialog::Risi() {
    // A rate of 0 would divide by zero in the time values below.
    const int rate = std::max(RateForConversion(), 1);
    const double zero = ZeroLevel();
    QVector<double> x, y;
    for (std::size_t i = 0; i < previewShown_.size(); ++i) {
        double v = s_.Invert ? -previewShown_[i] : previewShown_[i];
        // Times start at one sample interval: at 250 Hz the first sample lies at 0.004 s and the
        // 250th at 1 s.
        x.push_back(static_cast<double>(i + 1) / rate);
        // With a rescale of 2 and a zero level of 0.1, an inverted 0.3 is drawn at -0.3 * 2 + 0.1
        // = -0.5.
        y.push_back(v * s_.EcgGain + zero);
    }
    // The last argument tells the chart that the x values are already in ascending order, which
    // saves it the sorting.
    chart_->graph(0)->setData(x, y, true);
    // The axis covers the length asked for, not the length read: 2500 samples at 250 Hz give 10 s,
    // and a shorter channel leaves the right part empty.
    const double end = static_cast<double>(c_.previewSamples) / rate;
    chart_->graph(1)->setData({0.0, end}, {0.0, 0.0}, true);
    chart_->xAxis->setRange(0, end);
    chart_->replot();
}

void ImportFrameDialog::Continue() {
    if (converting_) return;
    // Stops at the first field that does not validate, before any setting is taken over.
    for (common_ui::NumericEdit* e : {rateEdit_, offsetEdit_, gainEdit_})
        if (e && !e->Validate()) return;
    ReadFields();
    // After a failed reading the file gets one more try with the current fields; if that fails
    // too, its error is shown and the window stays open.
    if (!previewLoaded_) Reload();
    if (!previewLoaded_) {
        common_ui::ShowError(this, previewError_);
        return;
    }
    // Checked again because ReadFields may just have taken over a rate or filter choice that the
    // last check did not see.
    CheckRate();
    if (!PreviewError().isEmpty()) {
        common_ui::ShowError(this, PreviewError());
        return;
    }
    importer::ConversionRequest req;
    req.channel = s_.EcgChannel - 1;
    req.rate = RateForConversion();
    req.runFilter = {s_.Filter, c_.lowFreq, c_.highFreq};
    // These are the same rescale, zero level and inversion that Risi draws with, so the work file
    // matches the preview.
    req.mapping = {s_.EcgGain, ZeroLevel(), s_.Invert};
    req.firstSample = c_.offsetIsFirstSample ? s_.Offset : 0;
    const std::optional<importer::ConversionResult> done = RunConversionWithProgress(
        this, okBtn_, progress_, converting_, cancelRequested_, [&](const importer::ProgressFn& progress) {
            // The markers are read inside the callback, so that an error in reading them is caught
            // and shown like one of the conversion itself.
            const std::vector<importer::ImportMarker> markers =
                c_.markers ? c_.markers(*reader_) : std::vector<importer::ImportMarker>{};
            return importer::RunImportConversion(*reader_, req, targets_, markers, progress);
        });
    // After an error or a cancel the window stays open, with its results untouched, for another
    // attempt.
    if (!done || done->cancelled) return;
    const importer::ConversionResult& r = *done;
    rate_ = req.rate;
    samples_ = r.samplesWritten;
    // The delete question is settled while the window is still open, and it only records a path;
    // no file is deleted here.
    sourceToDelete_ =
        SourceToDeleteOnCommit(this, static_cast<importer::DeleteSourceChoice>(std::clamp(s_.DeleteSource, 0, 2)),
                               c_.source, targets_, samples_);
    accept();
}

void ImportFrameDialog::Back() {
    if (converting_) {
        // During a conversion the button only raises the flag, which the next progress report
        // passes on. The window stays open, and it takes another click to close it.
        cancelRequested_ = true;
        return;
    }
    reject();
}

}  // namespace prep_import_ui
