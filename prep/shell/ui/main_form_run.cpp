// Opening a recording, the detection run with its progress graph, showing the RR list, saving the RRI file and
// starting the analysis programs and the help program.

#include "prep/shell/ui/main_form.h"

#include "common/file_util.h"
#include "common/platform/drives.h"
#include "common/platform/process.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/chart_tools.h"
#include "common/ui/prompt.h"
#include "common/user_error.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/markers.h"
#include "prep/shell/prep_utils.h"
#include "prep/shell/rri_writer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

namespace prep_ui {

namespace fs = std::filesystem;

namespace {

QString Name(const fs::path& p) { return QString::fromStdString(p.filename().string()); }

#ifdef _WIN32
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

}  // namespace

// ---- opening

void TMainForm::Open1Click() {
    if (!parts_.openRecording) {
        common_ui::Inform(this, QStringLiteral("No import of recordings is installed."));
        return;
    }
    parts_.openRecording(*this);
}

void TMainForm::LoadMarkers(const fs::path& file) {
    const prep::MarkerLoad load = prep::LoadMarkerWorkFile(file);
    s_.rec.markers = load.markers;
    for (const std::string& n : load.notices) common_ui::Inform(this, QString::fromStdString(n));
}

void TMainForm::SetWindowCaption(const QString& prefix) { setWindowTitle(prefix + Name(s_.paths.RriFilePath)); }

// ---- the detection run

TMainForm::CloseHold::CloseHold(TMainForm& form) : form_(form) { ++form_.closeHolds_; }

TMainForm::CloseHold::~CloseHold() {
    if (--form_.closeHolds_ == 0 && std::exchange(form_.closeAfterRun_, false))
        QTimer::singleShot(0, &form_, [f = &form_] { f->close(); });
}

bool TMainForm::RunDetection(const ConvertedEcg& ecg) {
    // The run keeps the window responsive; a close asked for meanwhile waits for its end, so that the work files
    // are not deleted under it.
    const CloseHold hold(*this);
    prep::PrepPaths& p = s_.paths;
    const fs::path work = p.WorkDir;
    // The run works in the import folder: the recording in hand keeps its work files, markers and edits until the
    // new one has beats, and a run that fails shows it again as it was.
    const fs::path stage = prep::ImportWorkDir(work);
    std::error_code ec;
    fs::create_directories(stage, ec);  // a folder that cannot be made fails the first write into it
    const fs::path ecgWork = stage / prep::kEcgWorkFileName;
    const fs::path rrWork = stage / prep::kRrWorkFileName;
    const fs::path markerWork = stage / prep::kMarkerWorkFileName;
    const bool hadRecording = s_.rec.Loaded();
    const QString shownCaption = windowTitle();
    const LayoutMode shownLayout = layout_;
    const auto giveUp = [&] {
        prep::DiscardImportWorkFiles(stage);
        detectorChart_->hide();
        processingNotice_->hide();
        if (!hadRecording) {
            ShowStartState();
            return;
        }
        layout_ = shownLayout;
        Velikost();
        setWindowTitle(shownCaption);
    };

    // A heart-sound import brings its beat list in the import folder's RR work file; every other run writes it anew.
    const bool beatsImported = ecg.formatCode == prep::kFormatRrListOnly;
    if (!beatsImported && fs::exists(rrWork, ec) && !fs::remove(rrWork, ec)) {
        const QString text = QStringLiteral("File I/O error.\nThe work file %1 cannot be deleted: %2")
                                 .arg(QString::fromStdString(rrWork.string()), QString::fromStdString(ec.message()));
        giveUp();
        common_ui::ShowError(this, text);
        return false;
    }
    prep::MarkerLoad markers;
    try {
        if (!ecg.ecgWorkFile.empty() && !fs::equivalent(ecg.ecgWorkFile, ecgWork, ec))
            prep::CopyFileTXT(ecg.ecgWorkFile, ecgWork);
        if (!ecg.markerFile.empty() && !fs::equivalent(ecg.markerFile, markerWork, ec))
            prep::CopyFileTXT(ecg.markerFile, markerWork);
        else if (ecg.markerFile.empty())
            fs::remove(markerWork, ec);
        markers = prep::LoadMarkerWorkFile(markerWork);
    } catch (const std::exception& e) {
        giveUp();
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }

    // The paths and the start of the new recording, taken over when it has beats.
    prep::PrepPaths next = p;
    next.SourceFilePath = ecg.sourceFile;
    next.LastOpenedFile = ecg.sourceFile;
    next.OpenedSourceDir = ecg.sourceFile.parent_path();
    next.RrOutputDir = s_.settings.RriPathIsEcgPath ? next.OpenedSourceDir : fs::path(s_.settings.RrDir);
    const std::string rri = prep::RriPathForSource(ecg.sourceFile, next.RrOutputDir).string();
    next.RriFilePath = platform::JeCD(rri, true, s_.settings.RrDir, [this](const std::string& m) {
        common_ui::Prompts().Beep();
        common_ui::Inform(this, QString::fromStdString(m));
    });
    next.EcgWorkFilePath = work / prep::kEcgWorkFileName;
    next.RrWorkFilePath = work / prep::kRrWorkFileName;
    prep::RecordingStartInfo start = ecg.start;
    start.WriteRriFirstLine = s_.settings.WriteRriFirstLine;
    start.FromRepository = false;
    // The caption names the recording being detected while the detector graph fills.
    setWindowTitle(QStringLiteral("R-Wave Detector - ") + Name(next.RriFilePath));

    prep::DetectionRunSettings run;
    run.ProgramDir = stage;
    run.EcgWorkFilePath = ecgWork;
    run.EcgFilterActive = ecg.filter;
    run.ActiveDetectorParams = s_.settings.detector.ForFormat(ecg.formatCode);
    run.FormatCode = ecg.formatCode;
    run.SampleRatio = ecg.rateHz / prep::kBaseRate;
    run.AdcSamplingRate = s_.settings.AdcSamplingRate;
    run.SourceKind = ecg.sourceKind;
    run.SystemEcgGain = s_.settings.SystemEcgGain;
    run.EcgHoldsSourceBytes = ecg.holdsSourceBytes;
    run.start = start;
    run.progress = [this](const char* stage, double f) { DetectionProgress(stage, f); };
    if (s_.settings.ShowRWaveGraph) run.lines = [this](std::span<const prep::RrLine> lines) { DetectorLines(lines); };

    prep::DetectionRunResult r;
    std::int64_t seconds = 0;
    {
        common_ui::BusyCursor busy;
        runAxis_ = s_.AxisFor(start);
        try {
            seconds = RisiRR(ecg.filter, ecgWork);
            r = prep::RRDClick(run);
        } catch (const std::exception& e) {
            giveUp();
            common_ui::ShowError(this, QString::fromUtf8(e.what()));
            return false;
        }
    }
    detectorChart_->hide();
    processingNotice_->hide();
    if (r.status == prep::DetectionStatus::kNoBeatFound) {
        giveUp();
        QString text = QStringLiteral(
            "No R waves were found in this recording.\n\nCheck the polarity, the gain and the filter settings of the "
            "import and convert it again.");
        if (hadRecording) text += QStringLiteral("\n\nThe recording loaded before stays as it was.");
        common_ui::Inform(this, text);
        return false;
    }

    // The new recording replaces the one in hand: its work files first, then its view.
    ResetRecordingView();
    try {
        prep::CommitImportWorkFiles(stage, work);
    } catch (const std::exception& e) {
        // Some of the work files may be the new recording's already: nothing is shown.
        prep::DiscardImportWorkFiles(stage);
        ShowStartState();
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    prep::DiscardImportWorkFiles(stage);
    p = next;
    s_.rec.FormatCode = ecg.formatCode;
    s_.rec.SourceKind = ecg.sourceKind;
    s_.rec.start = start;
    s_.settings.EcgFilterActive = ecg.filter;
    s_.settings.detector.SelectActive(ecg.formatCode);
    s_.rec.markers = markers.markers;
    for (const std::string& n : markers.notices) common_ui::Inform(this, QString::fromStdString(n));
    s_.rec.RecordingSeconds = seconds;
    s_.rec.SampleRatio = r.SampleRatio;
    s_.rec.HalfSampleRatio = r.HalfSampleRatio;
    s_.rec.EcgWordCount = r.EcgWordCount;
    s_.rec.EcgSampleCount = prep::InspectEcgWorkFile(p.EcgWorkFilePath).SampleCount();
    s_.rec.beats = std::move(r.load.beats);
    s_.rec.RecordingDuration = r.load.LastRrLineTime / 1000.0;
    s_.rec.edited = false;
    for (const std::string& n : r.load.notices) common_ui::Inform(this, QString::fromStdString(n));
    s_.Changed();

    // RR: the view of the detected list, then the editor.
    for (const char* n : {"FileSaveItem", "FileSaveAsItem", "Save1", "Clear1", "SbSaveAsAction"})
        action(QString::fromLatin1(n))->setEnabled(true);
    viewMode_ = 2;
    PripraviGrafe();
    s_.EcgWindowCentre = 0;
    editorProcedure_->show();
    viewerProcedure_->hide();
    editorMode_ = true;
    viewerMode_ = false;
    maliEDI();
    EnableRecordingCommands();
    // The import's source, when it was to be deleted, goes only now that its recording is the one in hand.
    if (!ecg.deleteSourceOnCommit.empty() && !fs::remove(ecg.deleteSourceOnCommit, ec) && ec)
        common_ui::ShowError(this, QStringLiteral("Cannot delete %1: %2")
                                       .arg(QString::fromStdString(ecg.deleteSourceOnCommit.string()),
                                            QString::fromStdString(ec.message())));
    return true;
}

void TMainForm::ShowStartState() {
    // Nothing of the last recording is shown any more: the window looks as it did at start, with its caption.
    layout_ = LayoutMode::Intro;
    detectorChart_->hide();
    processingNotice_->hide();
    introPanel_->show();
    moduleHintPanel_->show();
    Velikost();
    setWindowTitle(QString::fromStdString(s_.edition.Caption()));
}

void TMainForm::ResetRecordingView() {
    for (const char* n : {"SbEDIAction", "sbDediAction", "sbPVCAction", "sbHRTAction", "sbShowMarAction",
                          "ShowEventMarkers1", "SbZoomAction", "SbUnzoomAction"}) {
        QAction* a = action(QString::fromLatin1(n));
        a->setEnabled(false);
    }
    // The markers go with the recording: the switch is up until the next one shows its own.
    for (const char* n :
         {"SbEDIAction", "sbDediAction", "sbPVCAction", "sbHRTAction", "sbShowMarAction", "ShowEventMarkers1"})
        action(QString::fromLatin1(n))->setChecked(false);
    for (const char* n :
         {"FileSaveItem", "FileSaveAsItem", "Save1", "Clear1", "SbSaveAsAction", "SpeedButton1Action",
          "SpeedButton4Action", "SpeedButton5Action", "Analiza1", "Analiza2", "Analiza3", "ECGWindow1", "ECGWindow2"})
        action(QString::fromLatin1(n))->setEnabled(false);
    s_.rec.beats = {};
    s_.rec.markers = {};
    s_.paths.RrWorkFilePath.clear();
    // The read-outs of the side panel belong to the recording that goes.
    label(QStringLiteral("tempT"))->setText(QStringLiteral("X="));
    label(QStringLiteral("Marker1Time"))->setText(QStringLiteral("X1=0"));
    label(QStringLiteral("Marker2Time"))->setText(QStringLiteral("X2=0"));
    s_.rec.RecordingDuration = 0;
    editorMode_ = viewerMode_ = false;
    pvcBeats_.clear();
    currentPvc_ = 0;
    // The detector graph keeps the intervals of the run that brought the next recording (each run starts it anew).
    for (QCPGraph* g : {rrLine_, editedRrLine_, viewerBeats_, ecgWindowMark_, pvcShownMark_, pvcMarks_, ecgTrace_,
                        rMarks_, centreLine_})
        g->data()->clear();
    introPanel_->hide();
    moduleHintPanel_->hide();
    layout_ = LayoutMode::Intro;
    Velikost();
    s_.Changed();
}

std::int64_t TMainForm::RisiRR(bool filtering, const fs::path& ecgFile) {
    const bool graph = s_.settings.ShowRWaveGraph;
    introPanel_->hide();
    moduleHintPanel_->hide();
    layout_ = LayoutMode::Intro;
    detectorChart_->show();
    Velikost();
    detectorLine_->data()->clear();
    detectorDone_->data()->clear();
    lastProgress_ = -1;
    const prep::EcgFileInfo info = prep::InspectEcgWorkFile(ecgFile);
    const double rate = info.trailer_rate ? *info.trailer_rate : 500.0;
    const double seconds = static_cast<double>(info.SampleCount()) / rate;
    detectorChart_->xAxis->setRange(runAxis_.X(0), runAxis_.X(seconds));
    SetRrValueAxis();
    if (s_.settings.AutoScale) detectorChart_->yAxis->setRange(0, 2000);
    detectorChart_->xAxis->setVisible(graph);
    detectorChart_->yAxis->setVisible(graph);
    detectorChart_->setBackground(graph ? QBrush(Qt::white) : palette().button());
    detectorChart_->axisRect()->setBackground(graph ? QBrush(Qt::white) : palette().button());
    processingNotice_->setText(filtering ? QStringLiteral("Wait, filtering data ...")
                                         : QStringLiteral("Wait, processing data ..."));
    processingNotice_->setStyleSheet(filtering ? QStringLiteral("color: blue; background: yellow; font-size: 14pt;")
                                               : QStringLiteral("color: yellow; background: blue; font-size: 14pt;"));
    processingNotice_->setVisible(!graph || filtering);
    Velikost();
    detectorChart_->replot();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return std::llround(seconds);
}

void TMainForm::DetectionProgress(const char* stage, double fraction) {
    if (fraction - lastProgress_ < 0.02 && fraction < 1.0) return;
    lastProgress_ = fraction;
    const bool filtering = std::string_view(stage) == "filter";
    if (!filtering && processingNotice_->text().contains(QStringLiteral("filtering"))) {
        processingNotice_->setText(QStringLiteral("Wait, processing data ..."));
        processingNotice_->setStyleSheet(QStringLiteral("color: yellow; background: blue; font-size: 14pt;"));
        processingNotice_->setVisible(!s_.settings.ShowRWaveGraph);
        lastProgress_ = fraction;
    }
    if (!filtering) {
        // The part of the recording the detector has covered.
        const QCPRange x = detectorChart_->xAxis->range();
        const QCPRange y = detectorChart_->yAxis->range();
        const double end = x.lower + (x.upper - x.lower) * fraction;
        detectorDone_->setData({x.lower, end}, {y.upper, y.upper}, true);
        detectorDone_->setChannelFillGraph(nullptr);
        detectorDone_->setBrush(QColor(120, 160, 230, 90));
        detectorDone_->setLineStyle(QCPGraph::lsStepLeft);
        processingNotice_->setText(QStringLiteral("Wait, processing data ... %1 %").arg(std::lround(fraction * 100)));
        processingNotice_->adjustSize();
    }
    detectorChart_->replot();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::DetectorLines(std::span<const prep::RrLine> lines) {
    // The intervals join the detector graph as the detector finds them; the next progress step draws them.
    for (const prep::RrLine& l : lines)
        if (l.rr_ms != 0.0) detectorLine_->addData(runAxis_.X(l.time_ms / 1000.0), l.rr_ms);
    if (s_.settings.AutoScale) {
        bool found = false;
        const QCPRange r = detectorLine_->getValueRange(found);
        if (found) SetPaddedRrAxis(detectorChart_, r);
    }
}

void TMainForm::PripraviGrafe() {
    for (QCPGraph* g :
         {rrLine_, editedRrLine_, ecgWindowMark_, pvcShownMark_, pvcMarks_, ecgTrace_, rMarks_, centreLine_})
        g->data()->clear();
    SetRrValueAxis();
}

void TMainForm::FillRrSeries() {
    const prep::PrepTimeAxis axis = s_.Axis();
    const auto& b = s_.rec.beats;
    QVector<double> x(static_cast<qsizetype>(b.BeatCount())), y(x.size());
    for (qsizetype i = 0; i < x.size(); ++i) {
        x[i] = axis.X(b.BeatTime[static_cast<std::size_t>(i)]);
        y[i] = b.BeatRR[static_cast<std::size_t>(i)];
    }
    // The detected list in rrLine_ until the first edit; the edited list then draws over it in editedRrLine_.
    if (s_.rec.edited) {
        editedRrLine_->setData(x, y, true);
    } else {
        rrLine_->setData(x, y, true);
        editedRrLine_->data()->clear();
    }
}

void TMainForm::FileNarisi() {
    viewerBeats_->data()->clear();
    NerediVidneUkaze();
    FillRrSeries();
    rrZoomed_ = false;
    SetRrValueAxis();
    rrChart_->xAxis->setRange(
        X(0), X(static_cast<double>(s_.rec.RecordingSeconds > 0 ? s_.rec.RecordingSeconds : s_.rec.RecordingDuration)));
    NarisiMarkerje();
    EnableRecordingCommands();
    rrChart_->replot();
}

void TMainForm::NerediVidneUkaze() {
    for (const char* n : {"Standard1", "Custom2", "YScale1", "Grid1", "Grid2"})
        action(QString::fromLatin1(n))->setEnabled(true);
    if (layout_ == LayoutMode::Intro) layout_ = LayoutMode::Editor;
    introPanel_->hide();
    moduleHintPanel_->hide();
    Velikost();
}

void TMainForm::EnableRecordingCommands() {
    const bool haveRr = !s_.paths.RrWorkFilePath.empty();
    const bool any = haveRr && s_.rec.RecordingDuration != 0;
    action(QStringLiteral("SbEDIAction"))->setEnabled(haveRr);
    for (const char* n : {"sbDediAction", "sbPVCAction", "sbHRTAction", "SpeedButton1Action", "SpeedButton4Action",
                          "SpeedButton5Action", "Analiza1", "Analiza2", "Analiza3"})
        action(QString::fromLatin1(n))->setEnabled(any);
    const bool hasTime = s_.rec.start.StartTimeKnown && !s_.rec.start.FromRepository;
    if (QMenu* tf = findChild<QMenu*>(QStringLiteral("TimeFormat1"))) tf->setEnabled(hasTime);
}

void TMainForm::RedrawEcgMarker() {
    bool found = false;
    const QCPRange r = RrValueRange(found);
    rrSeriesMin_ = found ? r.lower : 0;
    rrSeriesMax_ = found ? r.upper : 0;
    const double x = X(s_.EcgWindowCentre);
    if (s_.settings.AutoScale) {
        const double pad = (rrSeriesMax_ - rrSeriesMin_) / 10.0;
        ecgWindowMark_->setData({x, x}, {rrSeriesMin_ - pad, rrSeriesMax_ + pad}, true);
    } else {
        ecgWindowMark_->setData({x, x}, {0, 10000}, true);
    }
    rrChart_->replot();
}

// ---- saving

bool TMainForm::FileSave() {
    prep::PrepPaths& p = s_.paths;
    if (p.RriFilePath.empty() || !s_.rec.Loaded()) return false;
    // A recording restored from the repository is saved in the RR folder, never into the repository.
    fs::path target = prep::SavePathFor(p.RriFilePath, s_.settings.RrDir);
    target = platform::JeCD(target.string(), true, s_.settings.RrDir, [this](const std::string& m) {
        common_ui::Prompts().Beep();
        common_ui::Inform(this, QString::fromStdString(m));
    });
    if (common::FileCanOpen(target.string())) {
        // The path as it is written: on a file system that tells case apart, another case names another file.
        const QString q = QStringLiteral("RRI file ") + QString::fromStdString(target.string()) +
                          QStringLiteral(" already exists!\r\n\r\nDo you want to replace it?");
        if (common_ui::Prompts().Message(this, common_ui::Icon::Warning, q, common_ui::Yes | common_ui::No) !=
            common_ui::Yes)
            return false;
    }
    common_ui::BusyCursor busy;
    const fs::path markers = prep::MarkerPathFor(target, target.parent_path());
    prep::RecordingStartInfo start = s_.rec.start;
    start.WriteRriFirstLine = s_.settings.WriteRriFirstLine;
    prep::FileSave(target, markers, s_.rec.beats, s_.rec.markers, start);
    p.RriFilePath = target;
    return true;
}

void TMainForm::FileSaveAs() {
    if (!s_.rec.Loaded()) return;
    const QString name = common_ui::Prompts().SaveFileName(
        this, QString(), QString::fromStdString(s_.paths.RrOutputDir.string()), QString(),
        QStringLiteral("RR-Intervals files (*.rri)"), QStringLiteral("rri"));
    if (name.isEmpty()) return;
    common_ui::BusyCursor busy;
    prep::RecordingStartInfo start = s_.rec.start;
    start.WriteRriFirstLine = s_.settings.WriteRriFirstLine;
    prep::WriteRriFile(name.toStdString(), s_.rec.beats, start);
}

// ---- analysis programs and help

void TMainForm::LaunchSibling(const std::string& folder, const std::string& exe, bool qumo) {
    const std::string path = folder.empty() ? std::string() : (fs::path(folder) / exe).string();
    if (!common::FileCanOpen(path)) {
        common_ui::Prompts().Beep();
        common_ui::Inform(this, qumo ? QStringLiteral("Tarvolin Qumo (Pelmaris) software\r\n is NOT installed on this "
                                                      "computer!")
                                     : QString::fromStdString("Tarvolin " + s_.edition.ProductName() +
                                                              " software is NOT installed on this computer!"));
        return;
    }
    FileSave();  // its own questions apply; the program is started even when the user keeps the old file
    // A recording restored from the repository still names its entry when the user kept the old RRI file; the
    // analysis program gets the RRI file in the RR folder, never the entry itself.
    const fs::path rri = prep::SavePathFor(s_.paths.RriFilePath, s_.settings.RrDir);
    if (!platform::StartDetached(path, {rri.string()}))
        common_ui::ShowError(this, QString::fromStdString("The program " + path + " could not be started."));
}

void TMainForm::SpeedButton1Click() {
    LaunchSibling(s_.KorvanProgramDir, std::string(s_.edition.EditionSmallAnimal ? "SAKorvan" : "Korvan") + kExeSuffix,
                  false);
}

void TMainForm::SpeedButton4Click() {
    LaunchSibling(s_.LTKorvanProgramDir,
                  std::string(s_.edition.EditionSmallAnimal ? "SAKorvanLT" : "KorvanLT") + kExeSuffix, false);
}

void TMainForm::SpeedButton5Click() { LaunchSibling(s_.QumoProgramDir, std::string("Qumo") + kExeSuffix, true); }

void TMainForm::HelpContents1Click() {
    const prep::Edition& e = s_.edition;
    std::string folder = s_.KorvanProgramDir, help = "KorvanFPhelp_Help.exe";
    if (e.EditionQumo) {
        folder = s_.QumoProgramDir, help = "QumoFPhelp_Help.exe";
    } else if (e.EditionSelector == 'f') {
        help = "SA-KorvanFPhelp_Help.exe";
    } else if (e.EditionSelector == 'b') {
        folder = s_.LTKorvanProgramDir, help = "LTKorFThelp_Help.exe";
    } else if (e.EditionSelector == 'g') {
        folder = s_.LTKorvanProgramDir, help = "SA-LTKorFPhelp_Help.exe";
    }
    const std::string path = folder.empty() ? std::string() : (fs::path(folder) / help).string();
    if (common::FileCanOpen(path) && platform::StartDetached(path)) return;
    common_ui::Prompts().Beep();
    const std::string product = e.EditionQumo ? "Qumo" : e.ProductName();
    common_ui::Inform(this,
                      QString::fromStdString("Tarvolin " + product + " Help file is NOT installed on this computer!"));
}

}  // namespace prep_ui
