/*
 * Converts a recording into the ECG work file through one dialog with a Vitaport and an Embla
 * mode. "Apply" checks the fields and writes them into the settings record; LoadPreview reads that
 * record, draws the chart and lets ShowRefusal decide whether "Continue" is enabled. OKBtnClick
 * opens the source again with the applied values and converts it while the buttons are off.
 * RunConverterDialog gives the dialog references to the caller's record and the session's delete
 * choice, so applied values outlast "Back"; after "Continue" it stores the choices and starts the
 * detection.
 */
#include "prep/import/ui/vitaport_window.h"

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

#include "common/ui/busy_cursor.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/import/ui/import_controls.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// Passed as the last argument of ReadConverterPreview, one for each mode.
constexpr int kVitaportPreview = 5000;  // 10000 bytes
constexpr int kEmblaPreview = 10000;

// The "Sampling Rate" choice a Vitaport dialog had before: a rate other than the three offered keeps it.
int& LastRateChoice() {
    // One value for all dialogs of the running program, lost when it ends. It serves both as a
    // button id and as an index into kVitaportRates, so the buttons and that array must keep the
    // same order. The start value 1 is the "512 Hz" button.
    static int index = 1;
    return index;
}

// Ids count from 0 in the order of `items`, so a checked id can be stored as the setting itself:
// under "Delete Source", 0 is "Yes", 1 "No" and 2 "Ask me!". The group is a child of its box, and
// the constructor relies on that when it hides a box through parent().
QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* into, const char* name, const QString& title,
                         std::initializer_list<const char*> items) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* text : items) {
        auto* r = new QRadioButton(QString::fromUtf8(text), box);
        group->addButton(r, id++);
        layout->addWidget(r);
    }
    into->addWidget(box);
    return group;
}

// button() returns null for an id that does not exist, and the selection then stays as it was.
void Check(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

common_ui::NumericEdit* Edit(QWidget* parent, const char* name, int decimals, double lo, double hi,
                             const QString& invalid) {
    auto* e = new common_ui::NumericEdit(parent, name, decimals, lo, hi);
    e->setInvalidText(invalid);
    return e;
}

}  // namespace

// `settings` and `deleteSource` are held as references and must outlive the dialog. The widgets
// come first, then the presets, and FormCreate last, because it loads the preview from the
// settings and touches the chart, the label, the progress bar and the buttons.
TVPDlgForm::TVPDlgForm(importer::ConverterSource kind, importer::TImportSettings& settings, int& deleteSource,
                       fs::path source, importer::ImportTargets targets, const importer::RunFilter& band,
                       QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      s_(settings),
      deleteSource_(deleteSource),
      source_(std::move(source)),
      targets_(std::move(targets)),
      band_(band) {
    setObjectName(QStringLiteral("VPDlgForm"));
    setWindowTitle(QStringLiteral("Data Conversion "));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    const bool vitaport = kind_ == importer::ConverterSource::kVitaport;
    auto* top = new QVBoxLayout(this);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->setMinimumSize(640, 240);
    chart_->setBackground(QColor(93, 93, 93));
    // LoadPreview replaces the graph's data and leaves the axes alone, so each preview is drawn on
    // this fixed scale and curves can be compared from one "Apply" to the next.
    chart_->xAxis->setRange(0, 10000);
    chart_->xAxis->setLabel(QStringLiteral("ms"));
    chart_->yAxis->setRange(-2048, 2048);
    chart_->addGraph()->setPen(QPen(Qt::yellow));  // Series1
    top->addWidget(chart_);

    auto* grid = new QGridLayout;
    int row = 0;
    // `row` is captured by reference and moves on with each call, so the order of the calls is the
    // order on the screen. The label is not returned; code that needs it later finds it by object
    // name.
    const auto addRow = [&](const char* labelName, const QString& label, QWidget* w, QWidget* after = nullptr) {
        auto* l = new QLabel(label, this);
        if (labelName) l->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (after) grid->addWidget(after, row, 2);
        ++row;
    };
    offsetEdit_ =
        Edit(this, "OffsetEdit", 0, 0, 10000, QStringLiteral("Invalid OFFSET entry!\n(OFFSET must be: 0 to 10000)"));
    addRow(nullptr, QStringLiteral("Offset:"), offsetEdit_);
    gainEdit_ =
        Edit(this, "FnpNumericEdit1", 2, 0.01, 10000, QStringLiteral("Invalid GAIN entry!\n(GAIN must be > 0 )"));
    addRow(nullptr, QStringLiteral("Gain :"), gainEdit_);
    rateEdit_ = Edit(this, "TXTsrEdit", 0, 200, 10000,
                     QStringLiteral("Invalid SAMPLING RATE entry!\n(SAMPLING RATE must be  200 to 10000)"));
    auto* hz = new QLabel(QStringLiteral("Hz"), this);
    hz->setObjectName(QStringLiteral("Label1"));
    addRow("Label11", QStringLiteral("Smpl. rate:"), rateEdit_, hz);
    if (vitaport) {
        // The rate field and its labels belong to the Embla mode.
        for (QWidget* w : {static_cast<QWidget*>(rateEdit_), static_cast<QWidget*>(hz),
                           static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("Label11")))})
            w->hide();
    }
    channelSpin_ = new QSpinBox(this);
    channelSpin_->setObjectName(QStringLiteral("FnpEditCh"));
    channelSpin_->setRange(1, 1);
    channelSpin_->setEnabled(false);
    auto* inChannel = new QLabel(QStringLiteral("in channel:"), this);
    inChannel->setObjectName(QStringLiteral("Label2"));
    inChannel->setEnabled(false);
    addRow("Label12", QStringLiteral("ECG is recorded"), inChannel, channelSpin_);
    findChild<QLabel*>(QStringLiteral("Label12"))->setEnabled(false);
    top->addLayout(grid);

    rateGroup_ =
        RadioGroup(this, top, "RadioGroup3", QStringLiteral("Sampling Rate"), {"  256 Hz", "  512 Hz", "1024 Hz"});
    formatGroup_ = RadioGroup(this, top, "RadioGroup2", QStringLiteral("Format"), {"12 bit", "16 bit"});
    if (!vitaport) {
        // The parent of each group is the box made in RadioGroup, so hiding it removes the title
        // and the buttons together.
        static_cast<QWidget*>(rateGroup_->parent())->hide();
        static_cast<QWidget*>(formatGroup_->parent())->hide();
    }
    deleteGroup_ = RadioGroup(this, top, "RadioGroup1", QStringLiteral("Delete Source"), {"Yes", "No", "Ask me!"});
    filtBox_ = new QCheckBox(QStringLiteral("Filter"), this);
    filtBox_->setObjectName(QStringLiteral("filtbox"));
    top->addWidget(filtBox_);
    // The preview is drawn without the filter, so a toggle needs no new reading of the file; only
    // the refusal can change.
    connect(filtBox_, &QCheckBox::toggled, this, [this] { ShowRefusal(); });

    errorLabel_ = AddMessageLabel(this, top, QStringLiteral("ErrorLabel"));
    progress_ = AddHiddenProgress(this, top);

    applyBtn_ = new QPushButton(QStringLiteral("Apply"), this);
    applyBtn_->setObjectName(QStringLiteral("Apply"));
    const ContinueBackButtons buttons = AddContinueBackRow(this, top, applyBtn_);
    okBtn_ = buttons.ok;
    cancelBtn_ = buttons.back;
    connect(applyBtn_, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);

    // The handler's presets.
    offsetEdit_->setValue(static_cast<double>(s_.Offset));
    gainEdit_->setValue(s_.EcgGain);
    rateEdit_->setValue(s_.SamplingRate);
    if (vitaport) {
        const int* end = std::end(importer::kVitaportRates);
        const int* at = std::find(std::begin(importer::kVitaportRates), end, s_.SamplingRate);
        // A stored rate that is not in kVitaportRates makes find return the end, and the index
        // keeps its former value. The rate at that index then replaces the stored one, so the
        // record and the checked button agree.
        if (at != end) LastRateChoice() = static_cast<int>(at - std::begin(importer::kVitaportRates));
        Check(rateGroup_, LastRateChoice());
        // A rate the choice does not offer is never converted: the choice shown is the one in force.
        s_.SamplingRate = importer::kVitaportRates[LastRateChoice()];
        Check(formatGroup_, std::clamp(s_.DataFormat, 0, 1));
        // Must be set before FormCreate, since the first preview is already scaled by it.
        appliedFactor_ = importer::VitaportFactor(s_.DataFormat);
    }
    // The clamp keeps the id within the three buttons: a stored 7 checks "Ask me!".
    Check(deleteGroup_, std::clamp(deleteSource_, 0, 2));
    // Checking the box fires toggled and so ShowRefusal, which needs the label, the progress bar
    // and "Continue" to exist by now. Its result is provisional, as LoadPreview calls it again
    // once the rate is known.
    filtBox_->setChecked(s_.Filter);
    FormCreate();
}

TVPDlgForm::~TVPDlgForm() = default;

bool TVPDlgForm::FilterChecked() const { return filtBox_->isChecked(); }
int TVPDlgForm::DeleteChoice() const { return std::max(0, deleteGroup_->checkedId()); }
// In Embla mode no format button is checked, so checkedId() is -1 and the result is 0. The rate
// choice below behaves the same way.
int TVPDlgForm::FormatChoice() const { return std::max(0, formatGroup_->checkedId()); }
int TVPDlgForm::RateChoiceIndex() const { return std::max(0, rateGroup_->checkedId()); }

// "Continue" starts disabled, and ShowRefusal, called from LoadPreview, is what may enable it.
// Setting the buttons after the preview would undo that decision.
void TVPDlgForm::FormCreate() {
    okBtn_->setEnabled(false);
    cancelBtn_->setEnabled(true);
    applyBtn_->setEnabled(true);
    channelSpin_->setValue(1);
    LoadPreview();
}

// Works from s_ and appliedFactor_, never from the edit fields, so the chart shows what has been
// applied. The old curve and error are cleared first; if the source cannot be opened or read, the
// chart stays empty instead of showing the former values.
void TVPDlgForm::LoadPreview() {
    common_ui::BusyCursor busy;
    chart_->graph(0)->data()->clear();
    previewError_.clear();
    errorShown_ = false;
    const bool vitaport = kind_ == importer::ConverterSource::kVitaport;
    try {
        const auto reader = vitaport ? importer::OpenVitaport(source_, s_.Offset, s_.DataFormat, s_.SamplingRate)
                                     : importer::OpenEmbla(source_, s_.Offset, s_.SamplingRate);
        const auto p = importer::ReadConverterPreview(*reader, s_.EcgGain, vitaport ? appliedFactor_ : 1,
                                                      vitaport ? kVitaportPreview : kEmblaPreview);
        // The final `true` tells QCustomPlot that the times are already in ascending order, so it
        // does not sort them.
        chart_->graph(0)->setData(QVector<double>(p.timeMs.begin(), p.timeMs.end()),
                                  QVector<double>(p.value.begin(), p.value.end()), true);
        // Assigned last: after a failure previewRate_ still holds an earlier rate, which
        // ShowRefusal ignores as long as previewError_ is set.
        previewRate_ = importer::ConverterWorkRate(*reader, kind_);
    } catch (const std::exception& e) {
        // Only "Back" and "Apply" remain until a complete preview has been read.
        previewError_ = QString::fromUtf8(e.what());
    }
    ShowRefusal();
    chart_->replot();
    // During construction the window is not visible yet, so the message is left to showEvent.
    // errorShown_ keeps one failure from being reported twice.
    if (!previewError_.isEmpty() && isVisible()) {
        errorShown_ = true;
        common_ui::ShowError(this, previewError_);
    }
}

// The rate is judged only after a good preview, so a reading error takes precedence over a rate
// error. The verdict depends on the preview's rate and on the filter box, so it is worked out
// again whenever either changes.
void TVPDlgForm::ShowRefusal() {
    // A rate the detection run would refuse (with the filter as chosen) keeps "Continue" disabled too.
    rateError_ = previewError_.isEmpty() ? RateRefusal(previewRate_, {filtBox_->isChecked(), band_.lowHz, band_.highHz})
                                         : QString();
    const QString refusal = PreviewError();
    ShowLabelText(errorLabel_, refusal, MessageKind::kRefusal);
    // The progress bar is showing while a conversion runs. Without that test, toggling "Filter"
    // during the run would enable "Continue" again.
    okBtn_->setEnabled(refusal.isEmpty() && progress_->isHidden());
}

// Reports a failure that occurred before the window was visible. The call is queued so that the
// message opens after the show event has returned, and the flag is set before queueing so that a
// second show event adds no second message.
void TVPDlgForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!previewError_.isEmpty() && !errorShown_) {
        errorShown_ = true;
        QMetaObject::invokeMethod(
            this, [this] { common_ui::ShowError(this, previewError_); }, Qt::QueuedConnection);
    }
}

// Every field is validated before anything is written, so a refused entry leaves the settings and
// the preview untouched. The rate field is passed over in Vitaport mode, where it is hidden and
// the rate comes from the buttons.
void TVPDlgForm::ApplyClick() {
    const bool vitaport = kind_ == importer::ConverterSource::kVitaport;
    for (common_ui::NumericEdit* e : {offsetEdit_, gainEdit_, vitaport ? nullptr : rateEdit_})
        if (e && !e->Validate()) return;
    deleteSource_ = DeleteChoice();
    s_.Offset = static_cast<std::int64_t>(offsetEdit_->value());
    s_.EcgGain = gainEdit_->value();
    if (vitaport) {
        // The choice is remembered first and then used as the index: the third button has id 2 and
        // takes kVitaportRates[2].
        LastRateChoice() = RateChoiceIndex();
        s_.SamplingRate = importer::kVitaportRates[LastRateChoice()];
        s_.DataFormat = FormatChoice();
        // Format and factor are renewed together, because LoadPreview opens the reader with the
        // one and scales with the other.
        appliedFactor_ = importer::VitaportFactor(s_.DataFormat);
    } else {
        s_.SamplingRate = static_cast<int>(rateEdit_->value());
    }
    LoadPreview();
}

void TVPDlgForm::OKBtnClick() {
    // The method is public, so a direct call has to pass the same gate as a click.
    if (!okBtn_->isEnabled()) return;
    const bool vitaport = kind_ == importer::ConverterSource::kVitaport;
    // The progress callback below processes events during the conversion. With the buttons off, a
    // click cannot start a second run or apply other settings halfway through.
    for (QPushButton* b : {okBtn_, cancelBtn_, applyBtn_}) b->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    importer::ConversionResult r;
    try {
        // The applied values: fields changed since the last "Apply" do not count.
        const int format = appliedFactor_ == 16 ? 1 : 0;
        // `format` is derived from appliedFactor_, where 16 gives 1 and anything else 0. The
        // format for the reader and the factor for the scaling thus come from one value, even if
        // another format button has been checked since.
        const auto reader = vitaport ? importer::OpenVitaport(source_, s_.Offset, format, s_.SamplingRate)
                                     : importer::OpenEmbla(source_, s_.Offset, s_.SamplingRate);
        rate_ = importer::ConverterWorkRate(*reader, kind_);
        // The filter is not among the applied values: the box counts as it stands at this moment.
        // The copy is made before the callback lets events in, so a later toggle does not alter
        // the running conversion.
        const importer::RunFilter runFilter{filtBox_->isChecked(), band_.lowHz, band_.highHz};
        r = importer::ConvertConverterSource(*reader, {kind_, s_.EcgGain, vitaport ? appliedFactor_ : 1, runFilter},
                                             targets_.ecgWorkFile, [this](int p) {
                                                 progress_->setValue(p);
                                                 QApplication::processEvents();
                                                 return true;
                                             });
    } catch (const std::exception& e) {
        // The dialog stays open for another try. rate_ goes back to 0 because it may have been set
        // before the failure, and ConvertedRate must not report a rate for a conversion that did
        // not finish.
        progress_->hide();
        for (QPushButton* b : {okBtn_, cancelBtn_, applyBtn_}) b->setEnabled(true);
        rate_ = 0;
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
        return;
    }
    progress_->hide();
    okBtn_->setEnabled(true);
    cancelBtn_->setEnabled(true);
    applyBtn_->setEnabled(true);
    // The source is dealt with as the choice on the screen says, applied or not: a "No" shown never deletes.
    deleteSource_ = DeleteChoice();
    // Called before accept(), while the dialog is still open to serve as parent. Nothing is
    // deleted at this point; the path is kept for RunConverterDialog to pass on.
    sourceToDelete_ =
        SourceToDeleteOnCommit(this, static_cast<importer::DeleteSourceChoice>(std::clamp(deleteSource_, 0, 2)),
                               source_, targets_, r.samplesWritten);
    accept();
}

// Every format code other than kFormatVitaport is handled as Embla. `rec` may have changed even
// when the result is false, since each "Apply" writes into it.
bool RunConverterDialog(prep_ui::TMainForm& form, const importer::FormatInfo& format, const fs::path& file,
                        importer::TImportSettings& rec) {
    prep::PrepSession& session = form.Session();
    const bool vitaport = format.code == importer::kFormatVitaport;
    const auto kind = vitaport ? importer::ConverterSource::kVitaport : importer::ConverterSource::kEmbla;
    const importer::ImportTargets targets = ImportTargetsOf(session);
    // A reference into the session, not a copy: the dialog writes the applied choice straight into
    // it.
    int& deleteSource = session.settings.ConverterDeleteSource;
    TVPDlgForm dialog(kind, rec, deleteSource, file, targets, RunFilterOf(session, format.code, true), &form);
    dialog.setWindowTitle(
        (vitaport ? QStringLiteral("Vitaport\u2122 File Format - ") : QStringLiteral("Embla Format File - ")) +
        QString::fromStdString(file.filename().string()));
    if (common_ui::Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;  // the applied values stay
    // "Apply" does not store the filter, so this is where it enters the record; after "Back" the
    // former value remains.
    rec.Filter = dialog.FilterChecked();
    deleteSource = dialog.DeleteChoice();
    if (vitaport) rec.DataFormat = dialog.FormatChoice();
    rec.SourceDir = file.parent_path().string();
    // The settings file is written only after "Continue". Values applied before a "Back" stay in
    // memory and are not saved here.
    importer::WriteImportSettings(form.Settings().File(), format.section, format.continueKeys, rec);
    form.Settings().WriteConverterDeleteSource();
    // The rate is that of the work file and not rec.SamplingRate: a Vitaport source at 1024 Hz
    // still yields a work file at 512 Hz, and the detection reads the work file.
    prep_ui::ConvertedEcg ecg =
        ImportedEcg(targets.ecgWorkFile, dialog.ConvertedRate(), file, format.code, rec.Filter, static_cast<int>(kind));
    // Has to be set before RunDetection, which receives the source to delete as part of `ecg`.
    ecg.deleteSourceOnCommit = dialog.SourceToDelete();
    form.RunDetection(ecg);
    return true;
}

}  // namespace prep_import_ui
