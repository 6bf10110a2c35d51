// The repository of prepared recordings: save the current recording as an entry, restore an entry into the work
// files and show it in the editor, and the browser's management mode (delete one entry or all).

#include "prep/shell/ui/main_form.h"

#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/repository.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/ui/prep_dialogs.h"

#include <QAction>
#include <QMenu>
#include <qcustomplot.h>

namespace prep_ui {

namespace fs = std::filesystem;

void TMainForm::Save1Click() {
    if (!s_.rec.Loaded() || s_.paths.LastOpenedFile.empty()) return;
    const fs::path dir = prep::RepositoryDir(s_.paths.ProgramDir);
    fs::create_directories(dir);
    const prep::RepositoryEntry e = prep::EntryFor(dir, s_.paths.LastOpenedFile);
    if (fs::exists(e.rpr)) {
        // The path as it is written, as in the RRI file's warning.
        const QString q = QStringLiteral("Repository file ") + QString::fromStdString(e.rpr.string()) +
                          QStringLiteral(" already exists!\r\n\r\nDo you want to replace it?");
        if (common_ui::Prompts().Message(this, common_ui::Icon::Warning, q, common_ui::Yes | common_ui::No) !=
            common_ui::Yes)
            return;
    }
    {
        common_ui::BusyCursor busy;
        prep::SaveRepositoryEntry(e, s_.rec.beats, s_.paths.EcgWorkFilePath,
                                  s_.paths.WorkDir / prep::kMarkerWorkFileName, s_.rec.RateHz());
    }
    common_ui::Inform(this, QStringLiteral("Data successfully saved to the Repository."));
}

void TMainForm::Open2Click() {
    const fs::path dir = prep::RepositoryDir(s_.paths.ProgramDir);
    RepositForm form(dir, RepositForm::Mode::Choose, this);
    if (!ExecDialog(form)) return;
    const fs::path chosen = form.Selected();
    if (chosen.empty()) return;
    const prep::RepositoryEntry e = prep::EntryFor(dir, chosen);

    // Everything is checked and copied before the work files change; a broken entry leaves the recording as it is.
    prep::RestoredWorkFiles w;
    {
        common_ui::BusyCursor busy;
        w = prep::RestoreRepositoryEntry(e, s_.paths.WorkDir);
    }
    const prep::RrWorkFileLoad load = prep::FileNalozi(prep::RrWorkFile{w.rr_work_file, false});
    const prep::EcgFileInfo info = prep::InspectEcgWorkFile(w.ecg_work_file);

    ResetRecordingView();
    prep::PrepPaths& p = s_.paths;
    p.RriFilePath = e.rpr;
    p.LastOpenedFile = e.rpr;
    p.RrOutputDir =
        s_.settings.RriPathIsEcgPath && !p.OpenedSourceDir.empty() ? p.OpenedSourceDir : fs::path(s_.settings.RrDir);
    LoadMarkers(w.marker_work_file);
    p.RrWorkFilePath = w.rr_work_file;
    p.EcgWorkFilePath = w.ecg_work_file;
    s_.rec.start = {};
    s_.rec.start.FromRepository = true;
    s_.rec.EcgWordCount = info.word_count;
    s_.rec.EcgSampleCount = info.SampleCount();
    s_.rec.SampleRatio = info.trailer_rate ? *info.trailer_rate / 500.0 : 1.0;
    s_.rec.HalfSampleRatio = 0.5 * s_.rec.SampleRatio;
    s_.rec.RecordingSeconds = std::llround(static_cast<double>(info.SampleCount()) / (s_.rec.SampleRatio * 500.0));
    s_.rec.beats = load.beats;
    s_.rec.RecordingDuration = load.LastRrLineTime / 1000.0;
    s_.rec.edited = false;
    s_.EcgWindowCentre = 0;
    s_.Changed();
    for (const char* n : {"FileSaveItem", "FileSaveAsItem", "Save1", "Clear1", "SbSaveAsAction"})
        action(QString::fromLatin1(n))->setEnabled(true);
    if (QMenu* tf = findChild<QMenu*>(QStringLiteral("TimeFormat1"))) tf->setEnabled(false);
    PripraviGrafe();
    EDIClick();
    EnableRecordingCommands();
}

void TMainForm::Clear1Click() {
    RepositForm form(prep::RepositoryDir(s_.paths.ProgramDir), RepositForm::Mode::Manage, this);
    ExecDialog(form);
}

}  // namespace prep_ui
