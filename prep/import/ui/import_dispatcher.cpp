/*
 * Connects File/Open to the import loop. Run fills a state with the default format and the folder
 * of each format that keeps one, then passes itself to RunOpenLoop, which works through the
 * overridden methods: choosing a file, reporting a wrong one, showing a message, opening the
 * format's import window. Settings are read per format code into records_ on first use and kept
 * there for the life of the object. InstallImportDispatcher has to run first, as it fills in the
 * windows that RunImportDialog looks for in the format table.
 */
#include "prep/import/ui/import_dispatcher.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

#include "common/ui/prompt.h"
#include "prep/import/recognition.h"
#include "prep/import/ui/default_format_menu.h"
#include "prep/import/ui/import_windows.h"
#include "prep/import/ui/qt_text.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// The Qt filter of a format: its description with the patterns the dialog matches ("Poly5/TMS32 (*.S00 *.POLY5)").
QString QtFilter(const importer::FormatInfo& f, const std::string& ecgExt, const std::string& txtExt) {
    // The entry has the form "description (patterns)|patterns", with semicolons between patterns,
    // while Qt wants a single "description (patterns)" with spaces. "Name (*.A;*.B)|*.A;*.B" thus
    // becomes "Name (*.A *.B)".
    const std::string entry = importer::FilterEntry(f, ecgExt, txtExt);
    const auto bar = entry.find('|');
    std::string description = entry.substr(0, bar);
    std::string pattern = entry.substr(bar + 1);
    // The search runs from the end, so that only the trailing pattern list is cut off and an
    // earlier parenthesis in the description stays.
    const auto paren = description.rfind(" (");
    if (paren != std::string::npos) description.erase(paren);
    for (char& c : pattern)
        if (c == ';') c = ' ';
    return Q(description + " (" + pattern + ")");
}

}  // namespace

// ---- TExForm

TExForm::TExForm(const importer::WrongFileTexts& t, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExForm"));
    setWindowTitle(QStringLiteral("Information"));
    auto* layout = new QVBoxLayout(this);
    const std::string* texts[] = {&t.label1, &t.label2, &t.label3, &t.label4};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(Q(*texts[i]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        QFont f = l->font();
        // The first two labels are bold, the third only when the texts ask for it, the fourth not
        // at all.
        f.setBold(i < 2 || (i == 2 && t.label3Bold));
        l->setFont(f);
        // An empty label is still created, so the numbering of the object names holds; hiding it
        // keeps it out of the layout and out of Texts.
        l->setVisible(!texts[i]->empty());
        layout->addWidget(l);
    }
    if (t.linkShown) {
        auto* row = new QHBoxLayout;
        auto* l5 = new QLabel(Q(t.label5), this);
        l5->setObjectName(QStringLiteral("Label5"));
        // The target goes into a quoted HTML attribute, where an unescaped quote or ampersand in a
        // path would break the link.
        auto* link =
            new QLabel(QStringLiteral("<a href=\"%1\">click here.</a>").arg(Q(t.linkTarget).toHtmlEscaped()), this);
        link->setObjectName(QStringLiteral("LinkLabel"));
        link->setOpenExternalLinks(true);
        row->addWidget(l5);
        row->addWidget(link);
        row->addStretch();
        layout->addLayout(row);
    }
    if (!t.memo.empty()) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo1"));
        memo->setReadOnly(true);
        for (const std::string& line : t.memo) memo->appendPlainText(Q(line));
        layout->addWidget(memo);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

QString TExForm::Texts() const {
    QStringList out;
    // isHidden is true only for labels hidden explicitly, so this also works before the dialog is
    // on screen, when isVisible would be false for all of them. The link is left out by its object
    // name.
    for (const QLabel* l : findChildren<QLabel*>())
        if (!l->isHidden() && !l->text().isEmpty() && l->objectName() != QLatin1String("LinkLabel")) out << l->text();
    if (const auto* m = findChild<QPlainTextEdit*>()) out << m->toPlainText();
    return out.join(QLatin1Char('\n'));
}

// ---- the dispatcher

ImportDispatcher::ImportDispatcher(prep_ui::TMainForm& form) : form_(form) {}

// Returns the cached settings of a format, loading them at the first request. The reference stays
// valid while other formats are added, because a std::map does not move its elements. A code that
// is unknown or has no settings section gets a default record, which is cached as well.
importer::TImportSettings& ImportDispatcher::Record(int code) {
    auto it = records_.find(code);
    if (it == records_.end()) {
        importer::TImportSettings s;
        const importer::FormatInfo* f = importer::FindFormat(code);
        // The source folder key is added to the format's own keys, so the folder is read whether
        // or not the format lists it.
        if (f && *f->section)
            importer::ReadImportSettings(form_.Settings().File(), f->section, f->continueKeys | importer::kKeySourceDir,
                                         s);
        it = records_.emplace(code, s).first;
    }
    return it->second;
}

std::optional<importer::ImportUi::Choice> ImportDispatcher::ChooseFile(int formatCode, const fs::path& folder) {
    // An EDF file named on the command line is taken once, without the dialog.
    if (const QString name = form_.TakeCommandLineFile(); !name.isEmpty())
        return Choice{fs::path(name.toStdString()), importer::kFormatEdf};
    prep::PrepSession& s = form_.Session();
    const std::string& ecgExt = s.settings.EcgExtension;
    const std::string& txtExt = s.settings.TxtExtension;
    QStringList filters;
    for (const importer::FormatInfo* f : importer::FormatsInFilterOrder()) filters << QtFilter(*f, ecgExt, txtExt);
    // `index` goes both ways: it preselects the filter of the current format, or the one at index
    // 1 when that format has none, and the dialog writes back the filter the user picked.
    int index = importer::FilterIndexOf(formatCode).value_or(1);
    const QString name =
        common_ui::Prompts().OpenFileName(&form_, QStringLiteral("Open"), Q(folder.string()), filters, &index);
    if (name.isEmpty()) return std::nullopt;
    const auto code = importer::CodeOfFilterIndex(index);
    // The picked filter decides the format; a filter index without a code leaves the format as it
    // was.
    return Choice{fs::path(name.toStdString()), code ? *code : formatCode};
}

void ImportDispatcher::ShowWrongFile(const importer::FormatInfo& format, const importer::Recognition& recognition,
                                     const fs::path& file) {
    // A file refused by the EDF test gets a message only when it is named .EDF or .REC (the test then names the
    // texts to show).
    if (format.recognize == importer::RecognizeEdf && recognition.textsOfCode == 0) return;
    common_ui::Prompts().Beep();
    const prep::PrepSession& s = form_.Session();
    const auto texts = importer::MakeWrongFileTexts(
        importer::IsNoteFile(file.string()), format, recognition, s.edition.EditionSelector, s.paths.ProgramDir,
        [](const fs::path& p) {
            // The error_code overload makes a path that cannot be examined count as "no such file"
            // instead of throwing while the texts are put together.
            std::error_code ec;
            return fs::is_regular_file(p, ec);
        },
        kExampleWebFolder);
    TExForm dialog(texts, &form_);
    common_ui::Prompts().ExecDialog(dialog);
}

void ImportDispatcher::ShowMessage(const std::string& text) {
    common_ui::Prompts().Beep();
    common_ui::Inform(&form_, Q(text));
}

bool ImportDispatcher::RunImportDialog(const importer::FormatInfo& format, const fs::path& file,
                                       const importer::Recognition& recognition) {
    if (!format.window) {
        // A format whose row has no window is reported to the user and counts as not imported.
        common_ui::Inform(
            &form_, Q(std::string("The import of the ") + format.menuCaption + " is not available in this version."));
        return false;
    }
    importer::ImportWindowContext context{form_, *this, Record(format.code)};
    return format.window(context, format, file, recognition);
}

void ImportDispatcher::Run() {
    prep::PrepSession& s = form_.Session();
    prep::SettingsBinding& settings = form_.Settings();
    importer::DispatchState state;
    state.formatCode = s.settings.FormatCode;
    for (const importer::FormatInfo& f : importer::Formats()) {
        // The multichannel ADC format keeps its folder in a setting of its own, the others under
        // their section; a format without a section gets no entry.
        if (f.code == importer::kFormatMultichannelAdc)
            state.folders[f.code] = settings.StoredAdcDirectory();
        else if (*f.section)
            state.folders[f.code] = settings.SourceDirectory(f.section);
    }
    // At every Open: the chosen format becomes the default and the folder of the file is remembered for it.
    state.storeDefaultFormat = [this, &s, &settings, &state](int code) {
        // This callback refers to locals of Run, among them the state that holds it, so it must
        // not be called after Run has returned.
        Vrstavhoda(form_, code);
        // At most 255 bytes of the folder's text are stored.
        const std::string folder = state.folders[code].string().substr(0, 255);
        if (code == importer::kFormatMultichannelAdc) {
            s.settings.AdcDir = folder;
            settings.WriteAdcDirectory();
        } else if (const importer::FormatInfo* f = importer::FindFormat(code); f && *f->section) {
            // The binary format's folder is kept twice, as the general ECG folder and, further
            // down, under the format's own section.
            if (code == importer::kFormatBinary) {
                s.settings.EcgDir = folder;
                settings.WriteEcgDirectory();
            }
            // The cached record is updated along with the stored setting; otherwise a window
            // opened later in the same Open would still get the folder read at first.
            Record(code).SourceDir = folder;
            settings.WriteSourceDirectory(f->section, folder);
        }
    };
    try {
        const auto file = importer::RunOpenLoop(*this, state);
        if (file) {
            const importer::FormatInfo* f = importer::FindFormat(state.formatCode);
            // Here the folder comes from the imported file itself, and it is stored under the
            // format the loop ended with, which can differ from the one it started with.
            if (f && *f->section) settings.WriteSourceDirectory(f->section, file->parent_path().string());
        }
    } catch (const std::exception& e) {
        // The error ends in a message and not in leaving the function, so the import folder is
        // removed after a failed Open too.
        common_ui::ShowError(&form_, Q(e.what()));
    }
    // The import folder goes with the Open, whatever the windows answered: a conversion made it, and the run has
    // taken or discarded what it held.
    prep::RemoveImportWorkDir(s.paths.WorkDir);
}

void InstallImportDispatcher(prep_ui::ProgramParts& parts) {
    InstallImportWindows();
    // Every Open gets a new dispatcher, so the cached records last for one Open and are read
    // afresh for the next.
    parts.openRecording = [](prep_ui::TMainForm& form) { ImportDispatcher(form).Run(); };
    parts.fileMenu = BuildDefaultFormatMenu;
}

}  // namespace prep_import_ui
