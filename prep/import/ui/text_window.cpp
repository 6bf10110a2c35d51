/*
 * Leads a text recording through two dialogs in a loop. RunTextImport checks the file size, shows
 * TTXTFileDlgForm over the first lines and takes the header length and column into the settings
 * record. The file is then tested for length and its data line analysed; a failure there starts
 * the loop again. Once a layout is found, the choices are written to the settings file and the
 * import frame opens on that layout. EndConvertingWindow then decides whether the import is
 * finished or the first dialog comes back.
 */
#include "prep/import/ui/text_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_controls.h"
#include "prep/import/ui/import_windows.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// Bounds the presets and the arrows only. How many columns the file has is not known until
// AnalyzeTextDataLine has run, so RunTextImport lowers the choice afterwards.
constexpr int kMaxColumn = 64;
// Limits both the field and its preset. The refusal text in the constructor spells the number out,
// so the two change together.
constexpr std::int64_t kMaxHeaderLines = 10000;
constexpr std::uintmax_t kMinTextBytes = 8000;  // 4000 two-byte units

// Auto-repeat makes a held button go on stepping, which helps with up to 64 columns. The parent
// owns the button.
QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    return b;
}

}  // namespace

// The column preset is clamped, so 0 starts as 1 and 80 as 64. ShowColumn comes last because it
// writes into a label that is created in the body.
TTXTFileDlgForm::TTXTFileDlgForm(const importer::TextPreview& preview, std::int64_t headerLines, int column,
                                 QWidget* parent)
    : QDialog(parent), column_(std::clamp(column, 1, kMaxColumn)) {
    setObjectName(QStringLiteral("TXTFileDlgForm"));
    setWindowTitle(QStringLiteral("TXT Files"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setMinimumSize(640, 360);
    QStringList lines;
    for (const std::string& line : preview.lines) lines << QString::fromLocal8Bit(line);
    // Added whatever the length of the file, so the last line of PreviewText is this marker and
    // not data.
    lines << QStringLiteral("... etc. ...");
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
    top->addWidget(memo_);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Offset (lines):"), this), 0, 0);
    headerEdit_ = new common_ui::NumericEdit(this, "HeaderEdit", 0, 0, static_cast<double>(kMaxHeaderLines));
    headerEdit_->setInvalidText(QStringLiteral("Invalid OFFSET entry!\n(OFFSET must be: 0 to 10000)"));
    // The preset is brought into the field's own range first: -5 becomes 0 and 20000 becomes
    // 10000.
    headerEdit_->setValue(static_cast<double>(std::clamp<std::int64_t>(headerLines, 0, kMaxHeaderLines)));
    grid->addWidget(headerEdit_, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("ECG is recorded"), this), 1, 0);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(QStringLiteral("in channel:"), this));
    columnLabel_ = new QLabel(this);
    columnLabel_->setObjectName(QStringLiteral("FnpEditCh"));
    columnLabel_->setFrameShape(QFrame::StyledPanel);
    columnLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    columnLabel_->setMinimumWidth(36);
    channelRow->addWidget(columnLabel_);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    QToolButton* up = ArrowButton(this, "SpinButton1Up", Qt::UpArrow);
    QToolButton* down = ArrowButton(this, "SpinButton1Down", Qt::DownArrow);
    arrows->addWidget(up);
    arrows->addWidget(down);
    channelRow->addLayout(arrows);
    channelRow->addStretch();
    grid->addLayout(channelRow, 1, 1);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);
    connect(up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
    connect(down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });

    const ContinueBackButtons buttons = AddContinueBackRow(this, top);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { Continue(); });
    connect(buttons.back, &QPushButton::clicked, this, &QDialog::reject);
    ShowColumn();
}

std::int64_t TTXTFileDlgForm::HeaderLines() const { return static_cast<std::int64_t>(headerEdit_->value()); }

QString TTXTFileDlgForm::PreviewText() const { return memo_->toPlainText(); }

void TTXTFileDlgForm::ShowColumn() { columnLabel_->setText(QString::number(column_)); }

void TTXTFileDlgForm::SpinButton1UpClick() {
    // column_ is the only store of the choice and the label merely repeats it, so a step changes
    // the number first and then redraws: 63 gives 64, and 64 gives 1.
    column_ = column_ >= kMaxColumn ? 1 : column_ + 1;
    ShowColumn();
}

void TTXTFileDlgForm::SpinButton1DownClick() {
    column_ = column_ <= 1 ? kMaxColumn : column_ - 1;
    ShowColumn();
}

void TTXTFileDlgForm::Continue() {
    // A refused entry leaves the dialog open, so the caller reads HeaderLines only after the field
    // has passed Validate.
    if (!headerEdit_->Validate()) return;
    accept();
}

// `rec` is changed in place as the loop goes on, while `c` is a private copy whose remaining
// members stay as the caller set them. The result is true only when EndConvertingWindow returns
// true.
bool RunTextImport(importer::ImportUi& ui, prep_ui::TMainForm& form, const importer::FormatInfo& format,
                   const fs::path& file, importer::TImportSettings& rec, FrameConfig c) {
    prep::PrepSession& session = form.Session();
    const QString caption = QStringLiteral("Text Data File - ") + QString::fromStdString(file.filename().string());
    const importer::ImportTargets targets = ImportTargetsOf(session);
    for (;;) {
        // The error_code form does not throw, so a file that cannot be measured takes the same
        // exit as one that is too small. Exactly 8000 bytes is enough. The test is repeated on
        // each round.
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec || size < kMinTextBytes) {
            ui.ShowWrongFile(format, importer::Recognition::Wrong(), file);
            return false;
        }
        // The first window: the file's first lines; lines with a '%' are proposed as the header.
        const importer::TextPreview preview = importer::ReadTextPreview(file);
        // Counted '%' lines win over the stored offset every time this window opens: with 12 of
        // them the field shows 12, even if 20 was entered in the round before. rec.Offset is
        // proposed only when there are none.
        TTXTFileDlgForm first(preview, preview.percentLines > 0 ? preview.percentLines : rec.Offset, rec.EcgChannel,
                              &form);
        first.setWindowTitle(caption);
        if (common_ui::Prompts().ExecDialog(first) != QDialog::Accepted) return false;  // the Open dialog again
        // Taken over before the checks, so the column chosen here is preset again after a failure.
        // Neither value reaches the settings file until the layout has been found.
        rec.Offset = first.HeaderLines();
        rec.EcgChannel = first.Column();
        if (!importer::TextRecordingLongEnough(file)) {
            common_ui::Prompts().Beep();
            common_ui::ShowError(&form, QStringLiteral("Selected file is too short!"));
            continue;
        }
        // The analysis depends on the offset just entered, so a missing layout can mean a wrong
        // header length as well as a wrong file. The loop therefore lets the user try another
        // value instead of giving up.
        const std::optional<importer::TextLayout> layout = importer::AnalyzeTextDataLine(file, rec.Offset);
        if (!layout) {
            ui.ShowWrongFile(format, importer::Recognition::Wrong("or the parameters were set incorrectly."), file);
            continue;
        }
        // Column 10 in a file of 4 columns becomes 4. This has to come before the write below, or
        // a column the file lacks would be stored.
        rec.EcgChannel = std::min(rec.EcgChannel, layout->columnCount);
        // The header and the column are kept as soon as the file has passed, whatever the second window ends in.
        importer::WriteImportSettings(form.Settings().File(), format.section,
                                      importer::kKeyOffset | importer::kKeyEcgChannel, rec);

        // The second window on the chosen column.
        c.caption = caption;
        c.rateField = true;
        c.offsetIsFirstSample = false;  // the reader starts after the header lines
        // The layout is copied because `layout` belongs to this round of the loop. Offset and rate
        // come from the settings passed in when the frame opens the reader, so a changed sampling
        // rate takes effect.
        c.open = [file, l = *layout](const importer::TImportSettings& s) {
            return importer::OpenTextRecording(file, s.Offset, l, s.SamplingRate);
        };
        c.particulars = [](const importer::AcquisitionReader&, int channel) {
            // Channels count from 0 here and from 1 on the screen: channel 3 reads "CH: 4".
            return std::vector<InfoRow>{{QStringLiteral("CH:"), QString::number(channel + 1)}};
        };
        ImportFrameDialog second(c, rec, targets, &form);
        // Settings, rate and source are handed on together with `accepted`, whichever way the
        // frame was closed; a false result leads to the next round.
        const bool accepted = common_ui::Prompts().ExecDialog(second) == QDialog::Accepted;
        // After "Back" the first window shows once more.
        if (EndConvertingWindow(form, format, file, targets, rec, accepted, second.Settings(), second.ConvertedRate(),
                                second.SourceToDelete()))
            return true;
    }
}

}  // namespace prep_import_ui
