/*
 * Builds the dialogs' widgets in code and gives the controls object names by which they can be
 * looked up. For the value dialogs a caller presets the fields, runs the dialog and reads the
 * getters; their accept() overrides keep the dialog open until the entries validate. The
 * repository browser holds its choice in selected_, which Spremeni keeps in step with the current
 * row of the list. Both delete actions ask first, change the folder through the prep functions and
 * end in Refresh, so the list is read again from disk and the choice is dropped.
 */
#include "prep/shell/ui/prep_dialogs.h"

#include "common/platform/memory.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/shell/prep_utils.h"
#include "prep/shell/repository.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace prep_ui {

// The cut at 20 characters counts the five of the "Ver. " prefix, so at most 15 characters from
// Verzija remain. A shorter text passes unchanged.
QString VersionText() {
    const std::string v = "Ver. " + prep::Verzija(std::string(QUMO_VERSION) + ".0");
    return QString::fromStdString(v.substr(0, 20));
}

namespace {

// QDialog::accept is virtual, so the connection made here reaches the override of the dialog
// passed in: OK in YScaleDialog and WindowLengthDialog runs their validation first. The box is a
// child of the dialog, which deletes it.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    b->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    b->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

// The window icon and the minimise, maximise and close buttons beside a title.
constexpr int kTitleBarButtons = 4;

// The limits given here are a starting range; WindowLengthDialog::Preset replaces them later.
common_ui::NumericEdit* MakeEdit(QWidget* parent, const char* name, double lo, double hi) {
    auto* e = new common_ui::NumericEdit(parent, name, 0, lo, hi);
    e->setFixedWidth(90);
    return e;
}

}  // namespace

// ---- About

AboutBox::AboutBox(const prep::Edition& e, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    QString caption = QStringLiteral("About ") + QString::fromStdString(e.TableCaption());
    if (e.EditionQumo) caption = QStringLiteral("About ") + QStringLiteral("Qumo File Preparation");
    setWindowTitle(caption);
    QString name = QString::fromStdString(e.ProductName()), prg = QString::fromStdString(e.Caption());
    if (e.EditionQumo) name = QStringLiteral("FP");
    // The comma makes both assignments depend on the condition. This test comes after the
    // EditionQumo one, so with both flags set the name shown is "HRT", while the window title
    // stays the one chosen above.
    if (e.EditionHRT) name = QStringLiteral("HRT"), prg = QStringLiteral("Heart Rate Turbulence Analysis");
    auto* v = new QVBoxLayout(this);
    // Labels appear from top to bottom in the order of these calls. The label is returned so that
    // the product name can be given its larger font.
    auto add = [&](const char* objName, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(objName));
        v->addWidget(l);
        return l;
    };
    QLabel* n = add("LabelPrgName", name);
    QFont f = n->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    n->setFont(f);
    add("LabelPrg", prg);
    add("LabelVer", VersionText());
    const platform::MemoryStatus m = platform::GetMemoryStatus();
    add("LabelMem", QStringLiteral("Physical memory available: ") +
                        QLocale::system().toString(static_cast<qulonglong>(m.TotalPhysicalBytes / 1024)) +
                        QStringLiteral(" kB"));
    add("LabelLoad", QStringLiteral("Memory in Use: %1 %").arg(m.MemoryLoadPercent));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(ok);
    // The caption is longer than the labels: the box is as wide as the window manager's title bar needs for it,
    // written in the bold title font beside the window icon and the buttons, so that it is not cut.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // One square of twice the title font's height is allowed for each of the four title bar items:
    // with a font 20 pixels high, 4 * 2 * 20 = 160 pixels are added to the caption's own width.
    setMinimumWidth(title.horizontalAdvance(caption) + kTitleBarButtons * 2 * title.height());
}

// ---- Y axis scale

YScaleDialog::YScaleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YscDlgForm"));
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    // The maximum starts at 1 and the minimum at 0, so a scale from 0 can be entered but a maximum
    // of 0 is out of range.
    maxEdit_ = MakeEdit(this, "maxEdit", 1, 10000);
    maxEdit_->setInvalidText(QStringLiteral("Invalid MAXIMUM entry!"));
    minEdit_ = MakeEdit(this, "minEdit", 0, 10000);
    minEdit_->setInvalidText(QStringLiteral("Invalid MINIMUM entry!"));
    auto_ = new QCheckBox(QStringLiteral("Automatic"), this);
    auto_->setObjectName(QStringLiteral("CheckYAuto"));
    connect(auto_, &QCheckBox::toggled, this, [this] { UpdateFields(); });
    auto* g = new QGridLayout;
    // Each label's mnemonic moves the focus to the field it names.
    int row = 0;
    for (auto [text, edit] : {std::pair{"&Maximum", maxEdit_}, std::pair{"Mi&nimum", minEdit_}}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(edit);
        g->addWidget(label, row, 0);
        // The row advances only after its last use, so a label and its field share one: Maximum in
        // row 0, Minimum in row 1.
        g->addWidget(edit, row++, 1);
    }
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(auto_);
    v->addWidget(OkCancel(this));
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void YScaleDialog::Preset(double maximum, double minimum, bool automatic) {
    maxEdit_->setValue(maximum);
    minEdit_->setValue(minimum);
    auto_->setChecked(automatic);
    // Needed although the check box is connected to UpdateFields: toggled is emitted only when the
    // state changes, so presetting the state it already has would not run the handler.
    UpdateFields();
}

// The fields are only disabled under Automatic, not emptied, so their numbers are there again when
// it is switched off.
void YScaleDialog::UpdateFields() {
    const bool on = !auto_->isChecked();
    for (common_ui::NumericEdit* e : {maxEdit_, minEdit_}) e->setEnabled(on);
}

// Look at Automatic() before using the two limits: when it is on, accept() has closed the dialog
// without validating them.
double YScaleDialog::Maximum() const { return maxEdit_->value(); }
double YScaleDialog::Minimum() const { return minEdit_->value(); }
bool YScaleDialog::Automatic() const { return auto_->isChecked(); }

// The maximum is validated first, and when it fails the minimum is not looked at in that attempt.
// Returning without the base call leaves the dialog open for a correction.
void YScaleDialog::accept() {
    if (!auto_->isChecked() && (!maxEdit_->Validate() || !minEdit_->Validate())) return;
    QDialog::accept();
}

// ---- window length

WindowLengthDialog::WindowLengthDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialgForm"));
    edit_ = MakeEdit(this, "stevEdit", 1, 10000);
    edit_->setMaxLength(10);
    edit_->setInvalidText(QStringLiteral("Invalid entry!"));
    auto* h = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("ECG Window (s)"), this);
    l->setObjectName(QStringLiteral("Label1"));
    h->addWidget(l);
    h->addWidget(edit_);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(OkCancel(this));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void WindowLengthDialog::Preset(int value, int minimum, int maximum) {
    // The range goes in before the value, so that the value is set under the new limits and not
    // under those of the constructor, 1 to 10000.
    edit_->setRange(minimum, maximum);
    edit_->setValue(value);
}

// The cast cuts a fraction off instead of rounding: 12.9 would give 12.
int WindowLengthDialog::Value() const { return static_cast<int>(edit_->value()); }

void WindowLengthDialog::accept() {
    if (!edit_->Validate()) return;
    QDialog::accept();
}

// ---- marker list

MarkerListDialog::MarkerListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MarkerDlgForm"));
    setWindowTitle(QStringLiteral("List of Event Markers"));
    heading_ = new QLabel(QStringLiteral("Time (h:m:s:ms)"), this);
    heading_->setObjectName(QStringLiteral("Label1"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    // Without wrapping, each marker stays on one line and long ones scroll sideways.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setStyleSheet(QStringLiteral("background: palette(tooltip-base);"));
    memo_->setMinimumSize(420, 320);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading_);
    v->addWidget(memo_);
    v->addWidget(ok);
}

void MarkerListDialog::Fill(const QString& heading, const QStringList& lines) {
    heading_->setText(heading);
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

QString MarkerListDialog::Heading() const { return heading_->text(); }
// Splitting an empty text would give a list with one empty string, so that case is answered with
// an empty list. It follows that a Fill with a single empty line also reads back as no lines.
QStringList MarkerListDialog::Lines() const {
    const QString t = memo_->toPlainText();
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

// ---- repository browser

RepositForm::RepositForm(std::filesystem::path folder, Mode mode, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("RepositForm"));
    setWindowTitle(QStringLiteral("Repository"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("FileListBox1"));
    list_->setMinimumSize(320, 260);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setReadOnly(true);
    // The signal also comes with no current row, for instance when the list is cleared; Spremeni
    // handles the missing item.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { Spremeni(); });
    // The mode is captured by value because it is a constructor parameter and is gone by the time
    // the handler runs. In Manage mode a double click does nothing.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this, mode] {
        if (mode == Mode::Choose) accept();
    });
    auto* open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(QStringLiteral("OpenBtn"));
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("DeleteBtn"));
    auto* delAll = new QPushButton(QStringLiteral("Delete All"), this);
    delAll->setObjectName(QStringLiteral("DeleteAllBtn"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // All the buttons exist in both modes and are merely hidden, so a lookup by object name finds
    // them either way.
    open->setVisible(mode == Mode::Choose);
    del->setVisible(mode == Mode::Manage);
    delAll->setVisible(mode == Mode::Manage);
    connect(open, &QPushButton::clicked, this, [this] {
        if (!selected_.empty()) accept();
    });
    connect(del, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(delAll, &QPushButton::clicked, this, [this] { DeleteAllClick(); });
    // Close rejects, which lets the caller tell leaving the browser from a choice made with Open.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {open, del, delAll}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Selected File"), this));
    left->addWidget(edit_);
    left->addWidget(list_, 1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(left, 1);
    h->addLayout(buttons);
    // Comes last because it writes to list_ and edit_, which must exist by then.
    Refresh();
}

// Afterwards nothing is selected and the line above the list shows the folder itself; once a row
// is chosen, Spremeni puts the full path there.
void RepositForm::Refresh() {
    list_->clear();
    for (const auto& p : prep::ListRepositoryEntries(folder_))
        list_->addItem(QString::fromStdString(p.filename().string()));
    selected_.clear();
    edit_->setText(QString::fromStdString(folder_.string()));
}

QStringList RepositForm::Entries() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

// Making the item current triggers Spremeni at once, so Selected() is up to date on return. An
// unknown name leaves the present selection as it is.
void RepositForm::Select(const QString& name) {
    const auto items = list_->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty()) list_->setCurrentItem(items.front());
}

std::filesystem::path RepositForm::Selected() const { return selected_; }

void RepositForm::Spremeni() {
    QListWidgetItem* item = list_->currentItem();
    if (!item) {
        selected_.clear();
        return;
    }
    selected_ = folder_ / item->text().toStdString();
    edit_->setText(QString::fromStdString(selected_.string()));
}

void RepositForm::DeleteClick() {
    // An entry that has vanished from disk since the list was read is passed over without a
    // question.
    if (selected_.empty() || !std::filesystem::exists(selected_)) return;
    const QString q = QStringLiteral("Are you sure you want to delete ") +
                      QString::fromStdString(selected_.filename().string()) + QStringLiteral(" in the Repository?");
    if (!common_ui::AskYesNo(this, q)) return;
    // Qt does not support exceptions leaving a slot, so a failed deletion is caught and shown
    // here.
    try {
        prep::DeleteRepositoryEntry(prep::EntryFor(folder_, selected_));
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, so the list shows what is really left in the folder.
    Refresh();
}

void RepositForm::DeleteAllClick() {
    if (!common_ui::AskYesNo(this, QStringLiteral("Are you sure you want to delete all files in the Repository?")))
        return;
    try {
        // The folder is passed on, not the names in the list, so what is deleted does not depend
        // on the last Refresh.
        prep::DeleteAllRepositoryEntries(folder_);
    } catch (const std::exception& e) {
        common_ui::ShowError(this, QString::fromUtf8(e.what()));
    }
    Refresh();
}

}  // namespace prep_ui
