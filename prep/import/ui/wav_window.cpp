/*
 * Shows a heart-sound WAV recording before its import and, once the user continues, writes the
 * work files and starts the detection run. RunWavDialog seeds the dialog from the settings record,
 * runs it and reads the choices back through its accessors. The constructor does the costly work
 * once: it reads the file, finds the beats and keeps the result in recording_. DrawProcessed and
 * Continue both work from that result, so a new smoothing width needs no second read of the file.
 * After construction, options_.smooth changes only to a validated entry.
 */
#include "prep/import/ui/wav_window.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>

#include "common/strings.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_controls.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// Length of the time axis of both charts; it also limits the samples read for the first chart and
// the beats marked on the second.
constexpr int kPreviewSeconds = 10;

QCustomPlot* Chart(QWidget* parent, const char* name, const QString& title) {
    auto* c = new QCustomPlot(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumSize(640, 170);
    c->setBackground(QColor(93, 93, 93));
    // A new plot has its axis rect in cell (0, 0); the inserted row moves it down and frees that
    // cell for the title.
    c->plotLayout()->insertRow(0);
    auto* t = new QCPTextElement(c, title, QFont(QStringLiteral("Liberation Sans"), 9, QFont::Bold));
    t->setTextColor(Qt::white);
    c->plotLayout()->addElement(0, 0, t);
    c->xAxis->setLabel(QStringLiteral("s"));
    c->addGraph()->setPen(QPen(Qt::yellow));
    return c;
}

// h:mm:ss, hours counted on beyond 24.
QString Hms(std::int64_t seconds) {
    // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The widgets are built first and the file is read last, so that a failure can be shown in the
// window itself: it still opens, with the reason in messageLabel_ and "Continue" disabled.
TWavFileForm::TWavFileForm(fs::path source, importer::HeartSoundOptions options, int deleteSource,
                           importer::ImportTargets targets, fs::path rrWorkFile, QWidget* parent)
    : QDialog(parent),
      source_(std::move(source)),
      options_(options),
      targets_(std::move(targets)),
      rrWorkFile_(std::move(rrWorkFile)) {
    setObjectName(QStringLiteral("WAVFileForm"));
    setWindowTitle(QStringLiteral("One Channel Binary Source"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    // A width of 0 stands for the default of 10. RunWavDialog applies the same rule, so this line
    // serves a caller that passes 0 directly.
    if (options_.smooth == 0) options_.smooth = 10;
    auto* top = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one row of caption and value and moves row on, so the order of the calls is the order
    // on screen. The value labels stay empty until the file has been read.
    const auto info = [&](const char* name, const QString& label) {
        grid->addWidget(new QLabel(label, this), row, 0);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        grid->addWidget(value, row++, 1);
        return value;
    };
    QLabel* rate = info("LRate", QStringLiteral("Sampling rate:"));
    QLabel* resampling = info("LResampling", QStringLiteral("Resampling rate:"));
    QLabel* duration = info("LDuration", QStringLiteral("Duration (h:m:s):"));
    QLabel* created = info("LCreated", QStringLiteral("Created (date):"));
    grid->addWidget(new QLabel(QStringLiteral("Triangular smooth:"), this), row, 0);
    smoothEdit_ = new common_ui::NumericEdit(this);
    smoothEdit_->setObjectName(QStringLiteral("SmoothEdit"));
    smoothEdit_->setDecimals(0);
    smoothEdit_->setRange(4, 200);
    smoothEdit_->setEntryName(QStringLiteral("SMOOTH"));
    smoothEdit_->setValue(options_.smooth);
    grid->addWidget(smoothEdit_, row, 1);
    auto* modify = new QPushButton(QStringLiteral("Modify"), this);
    modify->setObjectName(QStringLiteral("ModifyBtn"));
    // The caption, the edit field and this button share one grid row, so row moves on only with
    // the last of them.
    grid->addWidget(modify, row++, 2);
    // Column 3 holds no widget; it takes the spare width and keeps the used columns together on
    // the left.
    grid->setColumnStretch(3, 1);
    top->addLayout(grid);
    connect(modify, &QPushButton::clicked, this, [this] { ModifyClick(); });

    original_ = Chart(this, "ChartOriginal", QStringLiteral("Original data"));
    processed_ = Chart(this, "ChartProcessed", QStringLiteral("Processed data"));
    // Chart has already added graph 0 for the curve, so this one is graph 1. DrawProcessed
    // addresses both by these indexes.
    QCPGraph* beats = processed_->addGraph();  // the beats found, as marks on the processed data
    beats->setLineStyle(QCPGraph::lsNone);
    beats->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::red, 7));
    top->addWidget(original_);
    top->addWidget(processed_);

    deleteGroup_ = AddDeleteSourceGroup(this, top, QStringLiteral("Delete Source File"), deleteSource);
    noteLabel_ = AddMessageLabel(this, top, QStringLiteral("NoteLabel"));
    messageLabel_ = AddMessageLabel(this, top, QStringLiteral("MessageLabel"));

    const ContinueBackButtons buttons = AddContinueBackRow(this, top);
    okBtn_ = buttons.ok;
    connect(okBtn_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(buttons.back, &QPushButton::clicked, this, &QDialog::reject);

    // Enabled again only as the last step of the try block; an exception from reading, analysis or
    // the beat check skips that step.
    okBtn_->setEnabled(false);
    try {
        common_ui::BusyCursor busy;
        const importer::HeartSoundWav wav = importer::ReadHeartSoundWav(source_);
        rate->setText(QStringLiteral("%1 Hz").arg(wav.rate));
        resampling->setText(QStringLiteral("%1 Hz").arg(importer::kEnvelopeRate));
        duration->setText(Hms(wav.sampleCount / wav.rate));
        created->setText(QLocale::system().toString(QFileInfo(QString::fromStdString(source_.string())).lastModified(),
                                                    QLocale::ShortFormat));
        // A cut file is read as far as it goes, and said to be cut.
        if (wav.statedSamples > wav.sampleCount) {
            const QString held = QString::number(wav.sampleCount);
            ShowLabelText(noteLabel_,
                          QStringLiteral("The data chunk announces %1, the file holds %2; %2 are read.")
                              .arg(QString::fromStdString(common::Counted(wav.statedSamples, "sample")), held),
                          MessageKind::kWarning);
        }
        // The factor is widened to 64 bits before the multiplication. At 44100 Hz this asks for
        // 441000 samples; the vectors below are sized by what comes back, so a short recording
        // fills only part of the axis.
        const auto samples = importer::ReadHeartSoundSamples(source_, wav, 0, std::int64_t{kPreviewSeconds} * wav.rate);
        QVector<double> x(static_cast<qsizetype>(samples.size())), y(x.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            x[static_cast<qsizetype>(i)] = static_cast<double>(i) / wav.rate;
            y[static_cast<qsizetype>(i)] = samples[i];
        }
        // The last argument tells QCustomPlot that the keys are already in ascending order, which
        // holds because x grows with i; it then skips the sorting.
        original_->graph(0)->setData(x, y, true);
        original_->xAxis->setRange(0, kPreviewSeconds);
        original_->yAxis->rescale();
        original_->replot();
        // The beat finder weighs every sound against the rhythm of the whole recording, so the beats of the first
        // seconds alone are not those of the import.
        recording_ = importer::AnalyseHeartSoundWav(source_, options_);
        // Only the peak envelope is drawn and written from here on.
        recording_.envelopes.sound = {};
        recording_.envelopes.slope = {};
        recording_.envelopes.murmur = {};
        // A recording without beats has nothing to import: "Continue" stays disabled.
        importer::CheckHeartBeatsFound(recording_);
        okBtn_->setEnabled(true);
    } catch (const std::exception& e) {
        readError_ = QString::fromUtf8(e.what());
        ShowLabelText(messageLabel_, readError_, MessageKind::kRefusal);
    }
    // Runs after a failure too. If the analysis threw, recording_ is still as it was
    // default-constructed; if only the beat check threw, the envelope is there and is drawn.
    DrawProcessed();
}

// checkedId() is -1 when no button is checked. That becomes choice 0, because the result is cast
// to DeleteSourceChoice and stored in the settings.
int TWavFileForm::DeleteChoice() const { return std::max(0, deleteGroup_->checkedId()); }

// Smooths a copy and leaves the kept envelope as it is, so each new width applies to the
// unsmoothed data and not to an earlier smoothing.
void TWavFileForm::DrawProcessed() {
    // The shown seconds of the peak envelope and half a smoothing window beyond them, smoothed as the import does;
    // the shown part is scaled to its own largest value.
    const std::vector<double>& peak = recording_.envelopes.peak;
    // At 500 Hz the ten seconds are 5000 points, and a width of 10 makes margin 5010. A shorter
    // recording limits both to its own length.
    const std::size_t span = std::min<std::size_t>(peak.size(), std::size_t{kPreviewSeconds} * importer::kEnvelopeRate);
    const std::size_t margin = std::min<std::size_t>(peak.size(), span + static_cast<std::size_t>(options_.smooth));
    auto smooth = importer::SmoothEnvelope(
        std::vector<double>(peak.begin(), peak.begin() + static_cast<std::ptrdiff_t>(margin)), options_.smooth);
    // The extra points only give the last shown ones real neighbours. They are cut off before the
    // scaling, so that a peak among them cannot set the scale of the shown part.
    smooth.resize(span);
    const auto shown = importer::ProcessedHeartSound(smooth);
    QVector<double> x, y;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        x.push_back(static_cast<double>(i) / importer::kEnvelopeRate);
        y.push_back(shown[i]);
    }
    processed_->graph(0)->setData(x, y, true);
    QVector<double> bx, by;
    for (const prep::RrLine& b : recording_.beats) {
        // Leaving the loop at the first beat past the chart relies on the beats being in ascending
        // order of time.
        if (b.time_ms >= kPreviewSeconds * 1000.0) break;
        // The mark sits on the curve at the envelope point of the beat: at 500 Hz, 1500 ms is
        // point 750. A beat beyond the last shown point is drawn at height 0.
        const auto at = static_cast<std::size_t>(b.time_ms * importer::kEnvelopeRate / 1000.0);
        bx.push_back(b.time_ms / 1000.0);
        by.push_back(at < shown.size() ? shown[at] : 0);
    }
    processed_->graph(1)->setData(bx, by, true);
    processed_->xAxis->setRange(0, kPreviewSeconds);
    processed_->yAxis->setRange(-100, 2100);
    processed_->replot();
}

// A refused entry leaves both the width in use and the chart as they were.
void TWavFileForm::ModifyClick() {
    if (!smoothEdit_->Validate()) return;
    options_.smooth = static_cast<int>(smoothEdit_->value());
    DrawProcessed();
}

// The enabled state is tested here as well because the method is public and can be called without
// the button. The width is read from the field again, so an entry counts even if "Modify" was not
// pressed.
void TWavFileForm::Continue() {
    if (!okBtn_->isEnabled() || !smoothEdit_->Validate()) return;
    options_.smooth = static_cast<int>(smoothEdit_->value());
    // While the files are written the button is off, and the test above then turns a second call
    // away. Both ways out of the try block turn it on again, so after an error the user can retry.
    okBtn_->setEnabled(false);
    importer::HeartSoundImport r;
    try {
        // The cursor object lives only as long as the try block, so it is gone before the error
        // message appears.
        common_ui::BusyCursor busy;
        r = importer::WriteHeartSoundImport(recording_, options_.smooth, targets_.ecgWorkFile, rrWorkFile_);
    } catch (const std::exception& e) {
        okBtn_->setEnabled(true);
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
        return;
    }
    okBtn_->setEnabled(true);
    // Reached only after a successful write. The source is merely noted here, and that must happen
    // before accept(), since RunWavDialog reads the path once the dialog has ended.
    sourceToDelete_ = SourceToDeleteOnCommit(this, static_cast<importer::DeleteSourceChoice>(DeleteChoice()), source_,
                                             targets_, r.ecgSamples);
    accept();
}

bool RunWavDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const fs::path& file,
                  importer::TImportSettings& rec) {
    prep::PrepSession& session = form.Session();
    importer::HeartSoundOptions o;
    o.smooth = rec.Smooth == 0 ? 10 : rec.Smooth;
    const std::array<int, 3> windows = form.Settings().WavTimeWindows(format.section);
    o.timeWindow1 = windows[0];
    o.timeWindow2 = windows[1];
    o.timeWindow3 = windows[2];
    // The dialog writes to these targets and ImportedEcg below is given the same ECG path, so the
    // run works on the file just written.
    const importer::ImportTargets targets = ImportTargetsOf(session);
    // The beat list goes beside the ECG work file, into the import folder's RR work file the run takes.
    TWavFileForm dialog(file, o, rec.DeleteSource, targets, targets.ecgWorkFile.parent_path() / prep::kRrWorkFileName,
                        &form);
    dialog.setWindowTitle(QStringLiteral("WAV Format - ") + QString::fromStdString(file.filename().string()));
    if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) {
        // After "Back" the record is filled again from the settings file, and no choice made in
        // the dialog reaches it.
        importer::ReadImportSettings(form.Settings().File(), format.section, format.continueKeys, rec);
        return false;
    }
    // The choices are stored before the detection run starts, so they are kept however that run
    // ends.
    rec.DeleteSource = dialog.DeleteChoice();
    rec.Smooth = dialog.Smooth();
    importer::WriteImportSettings(form.Settings().File(), format.section, format.continueKeys, rec);
    // A heart-sound import is never band-passed.
    prep_ui::ConvertedEcg ecg = ImportedEcg(targets.ecgWorkFile, importer::kEnvelopeRate, file, format.code, false);
    // The path must be set before RunDetection is handed the structure; it is empty when the
    // source is to stay.
    ecg.deleteSourceOnCommit = dialog.SourceToDelete();
    form.RunDetection(ecg);
    return true;
}

}  // namespace prep_import_ui
