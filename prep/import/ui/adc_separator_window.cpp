/*
 * Splits a recording that holds several channels into one file per channel and passes the ECG
 * channel on to detection. RunAdcSeparator drives it: it checks size and name, then shows TSepForm
 * until the settings give a valid plan and any overwriting is agreed, and after that writes the
 * files and starts detection. TSepForm opens TSepSetForm for the folders and extensions. Both
 * forms work on the local copies of these arrays in RunAdcSeparator, which go back into the
 * session settings after each showing.
 */
#include "prep/import/ui/adc_separator_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

#include "common/numbers.h"
#include "common/ui/prompt.h"
#include "prep/import/byte_reader.h"
#include "prep/import/import_run.h"
#include "prep/import/ui/import_controls.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/shell/ui/main_form.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace fs = std::filesystem;

namespace {

// The loops below use this as the bound for arrays of eight strings, so it must not exceed 8.
constexpr int kChannels = importer::kAdcMaxChannels;

// The parent owns the label. The object name lets it be found with findChild or addressed in a
// style sheet.
QLabel* Named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// ---- TSepSetForm

TSepSetForm::TSepSetForm(const std::array<std::string, 8>& dirs, const std::array<std::string, 8>& exts, int ecgChannel,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SepSetForm"));
    setWindowTitle(QStringLiteral("ADC Separator - Folders settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("File Paths and Extensions"), this);
    auto* grid = new QGridLayout(group);
    // One row per channel, for all eight, whatever number of channels the file has.
    for (int k = 0; k < kChannels; ++k) {
        auto* b = new QPushButton(QStringLiteral("Channel %1").arg(k + 1), group);
        b->setObjectName(QStringLiteral("bCH%1").arg(k + 1));
        // `k` is captured by value, since the loop variable is gone by the time the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, k] { BrowseClick(k); });
        dirEdits_[static_cast<std::size_t>(k)] = new QLineEdit(Q(dirs[static_cast<std::size_t>(k)]), group);
        dirEdits_[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("ech%1dir").arg(k + 1));
        dirEdits_[static_cast<std::size_t>(k)]->setMinimumWidth(360);
        extEdits_[static_cast<std::size_t>(k)] = new QLineEdit(Q(exts[static_cast<std::size_t>(k)]), group);
        extEdits_[static_cast<std::size_t>(k)]->setObjectName(QStringLiteral("ech%1ext").arg(k + 1));
        // Also shortens a longer text already in the field, so a stored extension of more than 6
        // characters is shown cut.
        extEdits_[static_cast<std::size_t>(k)]->setMaxLength(6);
        extEdits_[static_cast<std::size_t>(k)]->setMaximumWidth(80);
        grid->addWidget(b, k, 0);
        grid->addWidget(dirEdits_[static_cast<std::size_t>(k)], k, 1);
        grid->addWidget(extEdits_[static_cast<std::size_t>(k)], k, 2);
    }
    top->addWidget(group);
    // Channel numbers are 0-based in the code and 1-based in the texts: ecgChannel 0 reads
    // "Channel 1".
    auto* lecg = Named(this, "Lecg", QStringLiteral("ECG is recorded in Channel %1 !").arg(ecgChannel + 1));
    lecg->setStyleSheet(QStringLiteral("color: red"));
    top->addWidget(lecg);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // OK goes through OkClick instead of accept, so that equal extensions keep the window open.
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSepSetForm::BrowseClick(int k) {
    QLineEdit* edit = dirEdits_.at(static_cast<std::size_t>(k));
    const QString folder =
        common_ui::Prompts().ExistingFolder(this, QStringLiteral("Channel %1").arg(k + 1), edit->text());
    // An empty answer leaves the present folder as it is.
    if (!folder.isEmpty()) edit->setText(QDir::toNativeSeparators(folder));
}

std::array<std::string, 8> TSepSetForm::Dirs() const {
    std::array<std::string, 8> out;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = dirEdits_[k]->text().toStdString();
    return out;
}

// Returns at most 6 characters per extension, the same limit as the input fields.
std::array<std::string, 8> TSepSetForm::Exts() const {
    std::array<std::string, 8> out;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = extEdits_[k]->text().left(6).toStdString();
    return out;
}

void TSepSetForm::OkClick() {
    const auto exts = Exts();
    // All eight must differ, the channels the file does not have included; two empty fields are equal.
    if (std::set<std::string>(exts.begin(), exts.end()).size() != exts.size()) {
        common_ui::Prompts().Beep();
        common_ui::ShowError(this, QStringLiteral("File extensions must be different!"));
        return;  // the values stay as entered
    }
    accept();
}

// ---- TSepForm

TSepForm::TSepForm(const Facts& facts, std::array<std::string, 8>& dirs, std::array<std::string, 8>& exts,
                   int ecgChannel, int deleteChoice, bool invert, QWidget* parent)
    : QDialog(parent), facts_(facts), dirs_(dirs), exts_(exts) {
    // `dirs` and `exts` belong to the caller and are changed through the references when the
    // Folders window is accepted, so they must outlive this form.
    setObjectName(QStringLiteral("SepForm"));
    setWindowTitle(QStringLiteral("File Separator Settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    const std::pair<const char*, QString> facts4[] = {
        {"Lname", QDir::toNativeSeparators(facts.path)},
        {"Lsize", QString::number(facts.seconds)},
        {"Lcreated", facts.created},
        {"Lnch", QString::number(facts.channels)},
    };
    const QString captions[] = {QStringLiteral("ADC File Name:"), QStringLiteral("Duration (s):"),
                                QStringLiteral("Created:"), QStringLiteral("No. of Channels:")};
    // The bound 4 must match the length of both arrays above, whose entries are paired by
    // position.
    for (int i = 0; i < 4; ++i) {
        info->addWidget(new QLabel(captions[i], this), i, 0);
        info->addWidget(Named(this, facts4[i].first, facts4[i].second), i, 1);
    }
    info->setColumnStretch(1, 1);
    top->addLayout(info);

    top->addWidget(new QLabel(QStringLiteral("File will be separated to:"), this));
    auto* lines = new QGridLayout;
    for (int k = 0; k < kChannels; ++k) {
        // The temporary holding the name lives until the end of the full statement, long enough
        // for Named to copy it into a QString.
        markers_[static_cast<std::size_t>(k)] = Named(this, QStringLiteral("l%1").arg(k + 1).toLatin1().constData());
        markers_[static_cast<std::size_t>(k)]->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        markers_[static_cast<std::size_t>(k)]->setMinimumWidth(40);
        lines_[static_cast<std::size_t>(k)] = Named(this, QStringLiteral("Lch%1").arg(k + 1).toLatin1().constData());
        lines->addWidget(markers_[static_cast<std::size_t>(k)], k, 0);
        lines->addWidget(lines_[static_cast<std::size_t>(k)], k, 1);
    }
    lines->setColumnStretch(1, 1);
    top->addLayout(lines);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("ECG is recorded in :"), this));
    dropDown_ = new QComboBox(this);
    dropDown_->setObjectName(QStringLiteral("DropDown"));
    for (int k = 0; k < kChannels; ++k) dropDown_->addItem(QStringLiteral("Channel %1").arg(k + 1));
    row->addWidget(dropDown_);
    invBox_ = new QCheckBox(QStringLiteral("Invert ECG"), this);
    invBox_->setObjectName(QStringLiteral("invbox"));
    invBox_->setChecked(true);
    row->addWidget(invBox_);
    auto* folders = new QPushButton(QStringLiteral("Folders"), this);
    folders->setObjectName(QStringLiteral("Button1"));
    row->addWidget(folders);
    row->addStretch();
    top->addLayout(row);
    connect(folders, &QPushButton::clicked, this, [this] { Button1Click(); });

    deleteGroup_ = AddDeleteSourceGroup(this, top, QStringLiteral("Delete ADC File:"), deleteChoice);
    // Stays hidden while the settings are chosen; RunAdcSeparator shows it for the split.
    progress_ = AddHiddenProgress(this, top);

    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("CancelBtn"));
    auto* ok = new QPushButton(QStringLiteral("Continue"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(ok);
    top->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Needs the labels created above, as it writes into them without a check.
    FillLines();
    // The stored channel may lie outside the list, so it is brought into 0 to 7 first.
    dropDown_->setCurrentIndex(std::clamp(ecgChannel, 0, kChannels - 1));
    // Called directly because the signal is not connected yet. Connecting earlier would not be
    // enough: a combo box already stands on its first item, and setting index 0 again sends no
    // signal.
    ECGch(dropDown_->currentIndex());
    connect(dropDown_, &QComboBox::currentIndexChanged, this, [this](int i) { ECGch(i); });
    invBox_->setChecked(invert);
}

// Shows where each channel will be written, and must run again whenever folders or extensions
// change. Rows beyond the file's channels are emptied.
void TSepForm::FillLines() {
    for (int k = 0; k < kChannels; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QString text;
        if (k < facts_.channels)
            text = QStringLiteral("Channel %1  ->  ").arg(k + 1) +
                   QDir::toNativeSeparators(Q(dirs_[i]) + QLatin1Char('/') + Q(facts_.baseName + exts_[i]));
        lines_[i]->setText(text);
    }
}

// Rewrites all eight markers, which clears the one set before.
void TSepForm::ECGch(int index) {
    for (int k = 0; k < kChannels; ++k)
        markers_[static_cast<std::size_t>(k)]->setText(k == index ? QStringLiteral("ECG>") : QString());
}

// The Folders window edits its own copies. They are taken over only when it is accepted, so Cancel
// changes nothing.
void TSepForm::Button1Click() {
    TSepSetForm folders(dirs_, exts_, EcgChannel(), this);
    if (common_ui::Prompts().ExecDialog(folders) != QDialog::Accepted) return;
    dirs_ = folders.Dirs();
    exts_ = folders.Exts();
    FillLines();
}

int TSepForm::EcgChannel() const { return dropDown_->currentIndex(); }
// checkedId is -1 when no button is checked, which counts as choice 0.
int TSepForm::DeleteChoice() const { return std::max(0, deleteGroup_->checkedId()); }
bool TSepForm::Invert() const { return invBox_->isChecked(); }
QString TSepForm::Line(int k) const { return lines_.at(static_cast<std::size_t>(k))->text(); }
QString TSepForm::Marker(int k) const { return markers_.at(static_cast<std::size_t>(k))->text(); }

// ---- SepClick

bool RunAdcSeparator(ImportDispatcher& dispatcher, prep_ui::TMainForm& form, const importer::FormatInfo& format,
                     const fs::path& file) {
    prep::PrepSession& session = form.Session();
    prep::PrepSettings& st = session.settings;
    const std::int64_t size = importer::BinaryFile(file).Size();
    // Samples take two bytes, so this asks for at least 4000 samples, counted over all channels
    // together: a file under 8000 bytes is turned away.
    if (size / 2 < 4000) {
        dispatcher.ShowWrongFile(format, importer::Recognition::Wrong(), file);
        return false;
    }
    const std::string name = file.filename().string();
    // A name shorter than three characters yields '\0', which fails the range test below. That
    // test thereby also protects the subtraction of 3 from the length further down.
    const char last = name.size() >= 3 ? name.back() : '\0';
    if (last < '1' || last > '8') {
        common_ui::ShowError(
            &form, Q("The number of channels is the last character of the file name (1 to 8): " + name + "."));
        return false;
    }
    TSepForm::Facts facts;
    facts.path = Q(file.string());
    // The digit becomes its value: '3' - '0' is 3.
    facts.channels = last - '0';
    facts.baseName = name.substr(0, name.size() - 3);
    // A frame is one sample of every channel. 48000 bytes with 3 channels are 48000 / 6 = 8000
    // frames, which at 250 Hz last 32 s. The division drops an incomplete frame at the end.
    const std::int64_t frames = size / (2 * facts.channels);
    // A rate of zero or less would make the division meaningless, so the duration shows as 0.
    facts.seconds = st.AdcSamplingRate > 0 ? common::Round(static_cast<double>(frames) / st.AdcSamplingRate) : 0;
    // The English locale gives English month names whatever the system language.
    facts.created =
        QLocale(QLocale::English)
            .toString(QFileInfo(Q(file.string())).lastModified(), QStringLiteral("MMMM d. yyyy - hh:mm AP"));

    // Working copies for the dialogs; the session gets them back after each showing.
    std::array<std::string, 8> dirs = st.AdcChannelDirs, exts = st.AdcChannelExts;
    importer::AdcSplitSettings split;
    importer::AdcSplitPlan plan;
    // Declared outside the loop because the accepted form is still needed afterwards for its
    // progress bar.
    std::unique_ptr<TSepForm> dialog;
    for (;;) {
        // A new form is built for each round from the settings, which the round before has
        // updated, so an error or a refused overwrite brings back the same choices.
        dialog =
            std::make_unique<TSepForm>(facts, dirs, exts, st.AdcEcgChannel, st.DeleteAdcSource, st.AdcInvert, &form);
        const int result = common_ui::Prompts().ExecDialog(*dialog);
        // The folders and extensions chosen stay in memory, also after "Back".
        st.AdcChannelDirs = dirs;
        st.AdcChannelExts = exts;
        // Back leaves here, before the invert, delete and ECG channel choices are taken over, so
        // those keep their former values.
        if (result != QDialog::Accepted) return false;
        st.AdcInvert = dialog->Invert();
        st.DeleteAdcSource = dialog->DeleteChoice();
        st.AdcEcgChannel = dialog->EcgChannel();
        for (std::size_t k = 0; k < dirs.size(); ++k) {
            split.channelDirs[k] = dirs[k];
            split.channelExts[k] = exts[k];
        }
        split.ecgChannel = st.AdcEcgChannel;
        split.invert = st.AdcInvert;
        split.rate = st.AdcSamplingRate;
        // Everything is checked before anything is written; existing files are replaced only when confirmed.
        try {
            // Planning comes before the question about existing files because that question needs
            // the planned output paths.
            plan = importer::PlanAdcSplit(file, split);
        } catch (const std::exception& e) {
            common_ui::Prompts().Beep();
            common_ui::ShowError(&form, QString::fromUtf8(e.what()));
            // Returns to the settings form after the message, with nothing written.
            continue;
        }
        const auto existing = importer::ExistingOutputs(plan);
        if (!existing.empty()) {
            QStringList names;
            for (const auto& p : existing) names << QDir::toNativeSeparators(Q(p.string()));
            // Answering No also goes back to the form, where other folders or extensions can be
            // chosen.
            if (!common_ui::AskYesNo(&form,
                                     QStringLiteral("These files exist already:\n%1\n\nOverwrite them?")
                                         .arg(names.join(QLatin1Char('\n'))),
                                     common_ui::Icon::Warning))
                continue;
        }
        break;
    }

    // The channel comes from the list of eight in the form, so it is a valid index here.
    const std::string ecgDir = dirs[static_cast<std::size_t>(st.AdcEcgChannel)];
    st.EcgDir = ecgDir;
    // Reached only with a valid plan and agreed overwriting, and done before the split, so the
    // choices are stored even if writing then fails.
    form.Settings().WriteAdcSeparatorChoices();

    const importer::ImportTargets targets = ImportTargetsOf(session);
    // The split keeps the window responsive: a close of the main window waits until the detection run has ended.
    const prep_ui::TMainForm::CloseHold hold(form);
    // The bar belongs to the form, which therefore must not be destroyed until the split has
    // finished.
    QProgressBar* bar = dialog->Progress();
    bar->show();
    try {
        importer::SplitAdcFile(file, split, plan, targets.ecgWorkFile, [bar](int p) {
            bar->setValue(p);
            // Lets the windows repaint during the split while mouse and keyboard events are held
            // back, so no click can start another action in the middle of it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    } catch (const std::exception& e) {
        // Leaves before detection is started; the choices stored above remain.
        common_ui::ShowError(&form, QString::fromUtf8(e.what()));
        return false;
    }
    // The form and its bar go away here, after the last use of the progress callback.
    dialog.reset();
    prep_ui::ConvertedEcg ecg;
    // The clamp keeps a stored number outside 0 to 2 from being cast to an unknown choice. The
    // result travels with the ECG to detection; the ADC file is not deleted at this point.
    ecg.deleteSourceOnCommit =
        SourceToDeleteOnCommit(&form, static_cast<importer::DeleteSourceChoice>(std::clamp(st.DeleteAdcSource, 0, 2)),
                               file, targets, plan.frames);
    ecg.ecgWorkFile = targets.ecgWorkFile;
    ecg.rateHz = st.AdcSamplingRate;
    // The source named to detection is the separated file of the ECG channel, not the ADC file it
    // was taken from.
    ecg.sourceFile = plan.outputs[static_cast<std::size_t>(st.AdcEcgChannel)];
    ecg.formatCode = format.code;
    ecg.sourceKind = 0;
    ecg.filter = false;
    // Runs while `hold` is still in scope, so the hold covers detection as well as the split.
    form.RunDetection(ecg);
    return true;
}

}  // namespace prep_import_ui
