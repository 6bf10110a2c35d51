/*
 * Builds one modal dialog with a tab sheet per page and shows a single sheet per run. The chart
 * pages are generated from the layout table behind desktop::FindPage; LoadPage and StorePage walk
 * the same table, so the controls and the preference keys stay paired by object name. An Execute
 * method selects the page, fills it, runs the dialog and writes back only after OK. On the
 * tachogram page, edits also flow through NotifyLive, which sends a modified copy of the active
 * set to the caller. The loading_ flag keeps programmatic filling from looking like user edits.
 */
#include "analysis/shell/ui/preferences_dialog.h"

#include "analysis/shell/ui/preferences_pages.h"
#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace shell_ui {

namespace pk = shell::pref;
using desktop::PageLayout;

namespace {

// A tab sheet that claims no room while another page is shown, so the dialog takes the size of its one visible
// page instead of that of the largest page.
class TabSheet : public QWidget {
public:
    explicit TabSheet(int page) { setObjectName(QStringLiteral("TabSheet%1").arg(page)); }
    // updateGeometry is needed because both size hints depend on active_; without it the
    // surrounding layouts would go on using the cached size of the page shown before.
    void setActive(bool on) {
        active_ = on;
        updateGeometry();
    }
    // Both hints have to collapse together: the tab widget looks at all its pages for its
    // preferred size and for its minimum, so one hint left at full size would still hold the
    // dialog open.
    QSize sizeHint() const override { return active_ ? QWidget::sizeHint() : QSize(0, 0); }
    QSize minimumSizeHint() const override { return active_ ? QWidget::minimumSizeHint() : QSize(0, 0); }

private:
    bool active_ = false;
};

// The item's position is its value: LoadPage and StorePage exchange currentIndex with the
// preference set. The list is filled before the caller connects any handler, so the jump from -1
// to 0 on the first item is not recorded as a choice.
QComboBox* MakeCombo(QWidget* parent, const char* name, const char* const* items, int count) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < count; ++i) combo->addItem(QString::fromLatin1(items[i]));
    return combo;
}

QString WholeNumber(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

// Upper limit used to derive the column count; the real row count may be lower, because the
// colours are then spread evenly over the columns.
constexpr int kColourRowsMax = 5;

}  // namespace

// Expects text that is already trimmed, since a blank fails the character test. "txt" and "R1"
// pass; "", "text", ".tx" and "RRI" fail.
bool ValidTextFileExtension(const QString& extension) {
    if (extension.isEmpty() || extension.size() > 3) return false;
    for (QChar c : extension) {
        // Compared as plain ASCII ranges, because QChar::isLetterOrNumber would also accept
        // accented and non-Latin letters.
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!ok) return false;
    }
    return extension.compare(QStringLiteral("rri"), Qt::CaseInsensitive) != 0;
}

// Builds every page up front, so the lookups by object name in LoadPage and StorePage find their
// controls whichever page is shown first. The pages stay empty of real settings until an Execute
// method fills them.
TDesktopForm::TDesktopForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DesktopForm"));
    setWindowTitle(QStringLiteral("Custom Preferences"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so it shrinks and grows with the active sheet and
    // the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(pages_);

    for (int page : desktop::kPageNumbers) {
        if (page == desktop::kSystemPage)
            BuildSystemPage();
        else
            BuildChartPage(page);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonOK_ = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK_->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK_->setDefault(true);
    ButtonCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ButtonOK_, ButtonCancel_}) {
        b->setMinimumWidth(88);
        bottom->addWidget(b);
    }
    main->addLayout(bottom);
    // OK goes through ButtonOKClick rather than straight to accept, so that the page's checks can
    // keep the dialog open. As the default button it also receives Enter.
    connect(ButtonOK_, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The widgets are owned by their Qt parents, so nothing has to be deleted here; the raw pointers
// in the class are only references to them.
TDesktopForm::~TDesktopForm() = default;

// Turns one table entry into controls: colours at the left, then the band colours with their
// patterns, then switches and drop-downs. Each control gets the table's name as its object name,
// which is how LoadPage and StorePage find it again.
void TDesktopForm::BuildChartPage(int page) {
    // Dereferenced without a test: each number in kPageNumbers other than kSystemPage must have an
    // entry in the page table.
    const PageLayout& layout = *desktop::FindPage(page);
    auto* sheet = new TabSheet(page);
    sheets_[page] = sheet;
    // The sheet joins the dialog's widget tree here, before its controls are made, so that
    // findChild on the dialog can already reach them further down in this method.
    pages_->addTab(sheet, QString::fromLatin1(layout.title));

    auto* outer = new QVBoxLayout(sheet);
    auto* group = new QGroupBox(QStringLiteral("Colors"), sheet);
    outer->addWidget(group);
    outer->addStretch();
    auto* row = new QHBoxLayout(group);
    row->setSpacing(18);

    // Adds a button and a swatch in two neighbouring grid columns and registers the swatch in
    // colours_. That map and findChild span the whole dialog, so a field name must be unique
    // across all pages; a repeated one would make two swatches share one entry.
    auto addColour = [this, group](QGridLayout* grid, const desktop::ColourControl& c, int r, int col) {
        auto* button = new QPushButton(QString::fromLatin1(c.caption), group);
        button->setObjectName(QString::fromLatin1(c.field) + QStringLiteral("Button"));
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(c.field));
        // The edit serves only as a colour swatch: it cannot be typed in or reached with Tab, and
        // its colour changes through SetColour alone.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(48);
        grid->addWidget(button, r, col);
        grid->addWidget(edit, r, col + 1);
        const QString name = edit->objectName();
        // The edit has to be stored before SetColour runs, which paints through this pointer.
        colours_[name].edit = edit;
        SetColour(colours_[name], 0);
        // The handler keeps the name, not a reference to the entry, and ChooseColour looks it up
        // again on each click.
        connect(button, &QPushButton::clicked, this, [this, name] { ChooseColour(name); });
    };

    // Colours in columns of at most five rows.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    const int n = static_cast<int>(layout.colours.size());
    // Both divisions round up. For 12 colours, columns = 16 / 5 = 3 and rows = 14 / 3 = 4, giving
    // three columns of four instead of 5, 5 and 2. A page needs at least one colour, as n = 0
    // would make columns 0 and the next line divide by it.
    const int columns = (n + kColourRowsMax - 1) / kColourRowsMax;
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int col = i / rows;
        // Fills down each column first. Every colour column takes three grid columns: button,
        // swatch and a gap. With rows = 5, item 7 goes to row 2, button in grid column 3 and
        // swatch in 4.
        addColour(grid, layout.colours[static_cast<std::size_t>(i)], i % rows, col * 3);
        // The gap is the grid column just before this pair, for instance column 2 between the
        // swatch in 1 and the button in 3.
        if (col > 0) grid->setColumnMinimumWidth(col * 3 - 1, 10);
    }
    // An empty row takes no space in a grid; a spacer keeps the colour rows together at the top.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), rows, 0);
    row->addLayout(grid);

    // Band colours, each with its fill pattern.
    if (!layout.bands.empty()) {
        auto* line = new QFrame(group);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->addWidget(line);
        auto* bands = new QGridLayout;
        bands->setHorizontalSpacing(6);
        bands->setVerticalSpacing(8);
        int r = 0;
        for (const desktop::BandControl& b : layout.bands) {
            // Button and swatch take grid columns 0 and 1, which leaves column 2 for the pattern
            // list of the same band.
            addColour(bands, b.colour, r, 0);
            QComboBox* combo = MakeCombo(group, b.patternName, desktop::kPatternNames, pk::kPatternCount);
            bands->addWidget(combo, r, 2);
            connect(combo, &QComboBox::currentIndexChanged, this, [this] {
                // The pattern lists share one handler, which records the histogram's list.
                if (loading_) return;
                if (auto* p = findChild<QComboBox*>(QStringLiteral("ComboPattern")))
                    recordedPattern_ = p->currentIndex();
            });
            ++r;
        }
        bands->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), r, 0);
        row->addLayout(bands);
    }

    // Switches, gradient direction, pattern and the page's extras.
    auto* options = new QVBoxLayout;
    options->setSpacing(5);
    for (const desktop::FlagControl& f : layout.flags) {
        auto* box = new QCheckBox(QString::fromLatin1(f.caption), group);
        box->setObjectName(QString::fromLatin1(f.name));
        options->addWidget(box);
        // Only the tachogram has a live preview, so the switches of the other pages are simply
        // read when the page is stored.
        if (page == desktop::kTachogramPage) connect(box, &QCheckBox::toggled, this, [this] { NotifyLive(); });
    }
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(6);
    int choiceRow = 0;
    if (layout.directionName) {
        auto* label = new QLabel(QStringLiteral("Direction:"), group);
        QComboBox* combo = MakeCombo(group, layout.directionName, desktop::kDirectionNames, pk::kDirectionCount);
        label->setBuddy(combo);
        choices->addWidget(label, choiceRow, 0);
        choices->addWidget(combo, choiceRow++, 1);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, page](int index) {
            // LoadPage also changes the index; without this test a value read from the set would
            // be recorded as the user's choice.
            if (loading_) return;
            recordedDirection_[page] = index;
            if (page == desktop::kTachogramPage) NotifyLive();
        });
    }
    if (layout.patternName) {
        auto* label = new QLabel(QStringLiteral("Pattern:"), group);
        label->setObjectName(QStringLiteral("PatternLabel"));
        QComboBox* combo = MakeCombo(group, layout.patternName, desktop::kPatternNames, pk::kPatternCount);
        label->setBuddy(combo);
        choices->addWidget(label, choiceRow, 0);
        choices->addWidget(combo, choiceRow++, 1);
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (!loading_) recordedPattern_ = index;
        });
    }
    if (page == desktop::kArPage) {
        auto* label = new QLabel(QStringLiteral("Resolution (Hz):"), group);
        resEdit_ = new common_ui::NumericEdit(group);
        resEdit_->setObjectName(QStringLiteral("resEdit"));
        resEdit_->setDecimals(4);
        // The lower limit is the smallest step that four decimals can show. ButtonOKClick checks
        // the entry on this page; the value is not part of the page table, so LoadPage and
        // StorePage leave it alone.
        resEdit_->setRange(0.0001, 1);
        resEdit_->setInvalidText(QStringLiteral("Invalid AR RESOLUTION entry!\n(AR RESOLUTION must be in the range "
                                                "of %1 to %2)")
                                     .arg(QString::number(0.0001, 'g'), QString::number(1.0, 'g')));
        resEdit_->setFixedWidth(80);
        resEdit_->setValue(0.001);
        label->setBuddy(resEdit_);
        choices->addWidget(label, choiceRow, 0);
        choices->addWidget(resEdit_, choiceRow++, 1, Qt::AlignLeft);
    }
    if (choiceRow > 0) {
        if (!layout.flags.empty()) options->addSpacing(6);
        options->addLayout(choices);
    }
    if (page == desktop::kSegmentedStatisticsPage) {
        auto* note = new QLabel(QStringLiteral("Note: Legend Back Color is identical with PlotBack"), group);
        note->setWordWrap(true);
        note->setMaximumWidth(200);
        options->addSpacing(6);
        options->addWidget(note);
    }
    options->addStretch();
    if (!layout.flags.empty() || choiceRow > 0 || page == desktop::kSegmentedStatisticsPage) row->addLayout(options);

    if (page == desktop::kHistogramPage) {
        // "Pattern:" applies to the flat fill only; a rectangular gradient replaces it.
        auto* rect = findChild<QCheckBox*>(QStringLiteral("CheckRG"));
        // Has no loading_ test, so it also follows a change made by LoadPage. The signal comes
        // only when the state really changes.
        connect(rect, &QCheckBox::toggled, this, [this](bool on) {
            findChild<QLabel*>(QStringLiteral("PatternLabel"))->setEnabled(!on);
            findChild<QComboBox*>(QStringLiteral("ComboPattern"))->setEnabled(!on);
        });
    }
}

// Laid out by hand, since these values belong to the session and not to a preference set.
// ExecuteSystemPage fills the controls and reads them back.
void TDesktopForm::BuildSystemPage() {
    auto* sheet = new TabSheet(desktop::kSystemPage);
    sheets_[desktop::kSystemPage] = sheet;
    pages_->addTab(sheet, QStringLiteral("System"));
    auto* outer = new QVBoxLayout(sheet);

    auto* results = new QGroupBox(QStringLiteral("Results"), sheet);
    auto* rl = new QGridLayout(results);
    ResultsDirEdit_ = new QLineEdit(results);
    ResultsDirEdit_->setObjectName(QStringLiteral("ResultsDirEdit"));
    ResultsDirEdit_->setMinimumWidth(360);
    auto* pathLabel = new QLabel(QStringLiteral("Results File Path"), results);
    pathLabel->setBuddy(ResultsDirEdit_);
    auto* modify = new QPushButton(QStringLiteral("Modify"), results);
    modify->setObjectName(QStringLiteral("ResultsDirButton"));
    rl->addWidget(pathLabel, 0, 0, 1, 2);
    rl->addWidget(ResultsDirEdit_, 1, 0);
    rl->addWidget(modify, 1, 1);
    connect(modify, &QPushButton::clicked, this, [this] {
        const QString folder = common_ui::Prompts().ExistingFolder(this, QStringLiteral("Results File Path"),
                                                                   ResultsDirEdit_->text().trimmed());
        // An empty result means that no folder was picked, and the path typed so far is kept.
        if (!folder.isEmpty()) ResultsDirEdit_->setText(QDir::toNativeSeparators(folder));
    });
    outer->addWidget(results);

    auto* lower = new QHBoxLayout;
    auto* text = new QGroupBox(QStringLiteral("Text File Settings"), sheet);
    auto* tl = new QGridLayout(text);
    TXTextEdit_ = new QLineEdit(text);
    TXTextEdit_->setObjectName(QStringLiteral("TXTextEdit"));
    TXTextEdit_->setMaxLength(3);
    TXTextEdit_->setFixedWidth(60);
    TXTsrEdit_ = new common_ui::NumericEdit(text);
    TXTsrEdit_->setObjectName(QStringLiteral("TXTsrEdit"));
    TXTsrEdit_->setDecimals(5);
    TXTsrEdit_->setRange(0.01, 10000);
    TXTsrEdit_->setInvalidText(QStringLiteral("Invalid SCALE entry!\n(SCALE must be in the range of %1 to %2)")
                                   .arg(WholeNumber(0.01), WholeNumber(10000)));
    TXTsrEdit_->setFixedWidth(100);
    auto* extLabel = new QLabel(QStringLiteral("Text File Extension:"), text);
    extLabel->setBuddy(TXTextEdit_);
    auto* scaleLabel = new QLabel(QStringLiteral("Scale (see Help):"), text);
    scaleLabel->setBuddy(TXTsrEdit_);
    tl->addWidget(extLabel, 0, 0);
    tl->addWidget(TXTextEdit_, 0, 1, Qt::AlignLeft);
    tl->addWidget(scaleLabel, 1, 0);
    tl->addWidget(TXTsrEdit_, 1, 1, Qt::AlignLeft);
    tl->setRowStretch(2, 1);
    lower->addWidget(text);

    // Makes a titled box of exclusive radio buttons and hands the group back through `out`, so
    // that ExecuteSystemPage can select and read it.
    auto radioGroup = [sheet](const char* name, const QString& title, const QStringList& items, QButtonGroup*& out) {
        auto* box = new QGroupBox(title, sheet);
        box->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(box);
        out = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            r->setObjectName(QString::fromLatin1(name) + QString::number(i));
            // The id is the item's position and is what gets stored: for "Save Settings on Exit" 0
            // is Yes, 1 is No and 2 is "Ask me!". Reordering the items would change the meaning of
            // saved settings.
            out->addButton(r, i);
            l->addWidget(r);
        }
        l->addStretch();
        return box;
    };
    lower->addWidget(radioGroup("RadioGroup3", QStringLiteral("Save Settings on Exit"),
                                {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Ask me!")},
                                RadioGroup3_));
    lower->addWidget(radioGroup("RadioGroup1", QStringLiteral("Report Format"),
                                {QStringLiteral("A4"), QStringLiteral("Letter")}, RadioGroup1_));
    outer->addLayout(lower);
    outer->addStretch();
}

// Expects a page number that the constructor built. The sheets' size hints are switched first and
// the dialog is resized last; in the other order it would keep the size of the previous page.
void TDesktopForm::ShowOnlyPage(int page) {
    page_ = page;
    for (int i = 0; i < pages_->count(); ++i) {
        // The cast holds because both page builders add nothing but TabSheet objects to the tab
        // widget.
        auto* sheet = static_cast<TabSheet*>(pages_->widget(i));
        const bool shown = sheet == sheets_[page];
        sheet->setActive(shown);
        pages_->setTabVisible(i, shown);
        if (shown) pages_->setCurrentIndex(i);
    }
    pages_->setTabText(0, QStringLiteral("Tachogram"));
    pages_->updateGeometry();
    // Forces the pending layout change through now, so that adjustSize works with the new hints.
    layout()->activate();
    adjustSize();
}

// Keeps the stored number next to the painted swatch. StorePage writes that number back, so a
// system colour that was not changed survives as such instead of being frozen to its current
// appearance.
void TDesktopForm::SetColour(ColourField& field, std::int32_t stored) {
    field.stored = stored;
    // System colours are shown as the palette draws them.
    const QColor c = common_ui::ColourFromStored(stored, palette());
    field.edit->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; border: 1px solid #7a7a7a; }").arg(c.name()));
}

void TDesktopForm::ChooseColour(const QString& fieldName) {
    auto it = colours_.find(fieldName);
    if (it == colours_.end()) return;
    // The colour dialog gets the colour as shown, never a raw system-colour constant.
    const QColor initial = common_ui::ColourFromStored(it->second.stored, palette());
    const QColor chosen = common_ui::Prompts().ChooseColour(this, initial);
    // An invalid colour means that nothing was chosen; the swatch and its stored number stay as
    // they were.
    if (!chosen.isValid()) return;
    SetColour(it->second, common_ui::StoredFromColour(chosen));
    NotifyLive();
}

int TDesktopForm::RecordedDirection(int page) const {
    // Uses find because operator[] would insert 0, which is a valid direction index and could not
    // be told from "none chosen".
    auto it = recordedDirection_.find(page);
    return it == recordedDirection_.end() ? -1 : it->second;
}

// Fills the controls of one page from the set and ignores numbers without a table entry, such as
// the System page. The controls are looked up by object name and not tested for null, so the table
// must not change between building and loading.
void TDesktopForm::LoadPage(int page, const shell::PreferenceSet& set) {
    const PageLayout* layout = desktop::FindPage(page);
    if (!layout) return;
    // Silences the drop-down handlers and NotifyLive until the whole page is filled; otherwise a
    // half-loaded page would be previewed and loaded values recorded as choices.
    loading_ = true;
    auto loadColour = [&](const desktop::ColourControl& c) {
        SetColour(colours_[QString::fromLatin1(c.field)], pk::Get(set, c.key).raw);
    };
    for (const desktop::ColourControl& c : layout->colours) loadColour(c);
    for (const desktop::BandControl& b : layout->bands) {
        loadColour(b.colour);
        // Damaged values are clamped into the list by the key.
        findChild<QComboBox*>(QString::fromLatin1(b.patternName))->setCurrentIndex(pk::Get(set, b.pattern));
    }
    for (const desktop::FlagControl& f : layout->flags) {
        findChild<QCheckBox*>(QString::fromLatin1(f.name))->setChecked(pk::Get(set, f.key));
    }
    if (layout->directionName) {
        findChild<QComboBox*>(QString::fromLatin1(layout->directionName))
            ->setCurrentIndex(pk::Get(set, layout->direction));
    }
    if (layout->patternName) {
        findChild<QComboBox*>(QString::fromLatin1(layout->patternName))->setCurrentIndex(pk::Get(set, layout->pattern));
    }
    if (page == desktop::kHistogramPage) {
        // Set directly because `toggled` stays silent when the loaded value equals the current
        // one, so the handler alone cannot be relied on to match the controls to the box.
        const bool rect = findChild<QCheckBox*>(QStringLiteral("CheckRG"))->isChecked();
        findChild<QLabel*>(QStringLiteral("PatternLabel"))->setEnabled(!rect);
        findChild<QComboBox*>(QStringLiteral("ComboPattern"))->setEnabled(!rect);
    }
    loading_ = false;
}

// The mirror of LoadPage: a new kind of control in the layout needs a branch in both. Only the
// keys of this page are written, so the other pages' values in `set` are kept.
void TDesktopForm::StorePage(int page, shell::PreferenceSet& set) const {
    const PageLayout* layout = desktop::FindPage(page);
    if (!layout) return;
    auto storeColour = [&](const desktop::ColourControl& c) {
        // Takes the stored number and not the swatch's shown colour. `at` throws for a field that
        // was never built, whereas operator[] cannot be used in a const method.
        pk::Set(set, c.key, pk::Colour{colours_.at(QString::fromLatin1(c.field)).stored});
    };
    for (const desktop::ColourControl& c : layout->colours) storeColour(c);
    for (const desktop::BandControl& b : layout->bands) {
        storeColour(b.colour);
        pk::Set(set, b.pattern, findChild<QComboBox*>(QString::fromLatin1(b.patternName))->currentIndex());
    }
    for (const desktop::FlagControl& f : layout->flags) {
        pk::Set(set, f.key, findChild<QCheckBox*>(QString::fromLatin1(f.name))->isChecked());
    }
    if (layout->directionName) {
        pk::Set(set, layout->direction,
                findChild<QComboBox*>(QString::fromLatin1(layout->directionName))->currentIndex());
    }
    if (layout->patternName) {
        pk::Set(set, layout->pattern, findChild<QComboBox*>(QString::fromLatin1(layout->patternName))->currentIndex());
    }
}

// Does nothing unless the tachogram page is open on the Custom set and the caller supplied a
// callback. ChooseColour calls it on any chart page and relies on these tests.
void TDesktopForm::NotifyLive() {
    if (loading_ || !live_ || page_ != desktop::kTachogramPage || !livePreview_ || !liveBase_) return;
    // Works on a copy, so the caller's set stays untouched until OK and cancelling has nothing to
    // undo in it.
    shell::PreferenceSet preview = *liveBase_;
    StorePage(desktop::kTachogramPage, preview);
    livePreview_(preview);
}

bool TDesktopForm::ExecuteChartPage(int page, shell::Settings& settings, const LivePreview& live,
                                    const Reapply& reapply) {
    // Also turns away the System page, which has no entry in the page table.
    if (!desktop::FindPage(page)) return false;
    ShowOnlyPage(page);
    // The number indexes PreferenceSets directly and captions as active - 1, so a damaged value is
    // brought into range first: 0 becomes 1 and 7 becomes 3.
    const int active = std::clamp(settings.ActivePreferenceSet, 1, 3);
    live_ = active == 3;
    ButtonOK_->setEnabled(live_);
    static const char* const captions[] = {"Standard Settings", "Presentation Settings", "Custom Settings"};
    setWindowTitle(QString::fromLatin1(captions[active - 1]));
    // Must run before the preview callback is set up, and after live_ is known.
    LoadPage(page, settings.PreferenceSets[active]);

    livePreview_ = page == desktop::kTachogramPage ? live : LivePreview{};
    // Points into the caller's settings, which therefore must stay in place while the dialog runs.
    // It is cleared on the normal and on the exception path, so no later signal can use it after
    // the call.
    liveBase_ = &settings.PreferenceSets[active];
    NotifyLive();  // the tachogram takes the page's gradient at once

    setResult(QDialog::Rejected);
    int result = QDialog::Rejected;
    try {
        result = common_ui::Prompts().ExecDialog(*this);
    } catch (...) {
        livePreview_ = {};
        liveBase_ = nullptr;
        throw;
    }
    livePreview_ = {};
    liveBase_ = nullptr;

    // The test of live_ repeats the rule behind the disabled OK button, so a dialog accepted by
    // another route still cannot store a Standard or Presentation page.
    if (result == QDialog::Accepted && live_) {
        // Matters when the number was clamped: with 7 the dialog edits set 3, and the setting now
        // says 3 as well.
        settings.ActivePreferenceSet = 3;
        StorePage(page, settings.PreferenceSets[3]);
        return true;
    }
    // Whatever was shown live goes back to the stored set.
    if (reapply) reapply();
    return false;
}

// Unlike the chart pages, this one can be confirmed whichever preference set is active. The
// session is written only after OK, by which time ButtonOKClick has validated the entries.
bool TDesktopForm::ExecuteSystemPage(shell::AnalysisSession& session) {
    ShowOnlyPage(desktop::kSystemPage);
    live_ = session.settings.ActivePreferenceSet == 3;
    ButtonOK_->setEnabled(true);
    setWindowTitle(QStringLiteral("System Settings"));

    shell::SystemSettings& sys = session.system;
    ResultsDirEdit_->setText(QString::fromStdString(session.folders.ResultsDir));
    TXTextEdit_->setText(QString::fromStdString(sys.TextFileExtension));
    // QButtonGroup::button returns null for an unknown id, hence the clamp. A saved policy of 7
    // shows as "Ask me!" and is stored as 2 after OK.
    RadioGroup3_->button(std::clamp(sys.SaveSettingsPolicy, 0, 2))->setChecked(true);
    // Any value other than 0 is shown as "Letter" and becomes 1 when stored.
    RadioGroup1_->button(sys.ReportFormat == 0 ? 0 : 1)->setChecked(true);
    TXTsrEdit_->setValue(sys.TextScale);

    setResult(QDialog::Rejected);
    if (common_ui::Prompts().ExecDialog(*this) != QDialog::Accepted) return false;

    session.folders.ResultsDir = ResultsDirEdit_->text().trimmed().toStdString();
    // Trimmed in the same way as for the check in SystemPageValid, so the text stored is the text
    // that was checked.
    sys.TextFileExtension = TXTextEdit_->text().trimmed().left(3).toStdString();
    sys.SaveSettingsPolicy = RadioGroup3_->checkedId();
    sys.ReportFormat = RadioGroup1_->checkedId();
    sys.TextScale = TXTsrEdit_->value();
    return true;
}

// Returning without accept keeps the dialog open with the entries as typed. Only the System and AR
// pages have free-typed values; the other pages offer nothing that could be invalid.
void TDesktopForm::ButtonOKClick() {
    if (page_ == desktop::kSystemPage && !SystemPageValid()) return;
    if (page_ == desktop::kArPage && !resEdit_->Validate()) return;
    accept();
}

// Checks scale, extension and folder in that order and stops at the first failure, so the user
// sees one message at a time and the focus goes to the field concerned. May create the results
// folder as a side effect.
bool TDesktopForm::SystemPageValid() {
    if (!TXTsrEdit_->Validate()) return false;

    if (!ValidTextFileExtension(TXTextEdit_->text().trimmed())) {
        common_ui::Prompts().Beep();
        common_ui::ShowError(this, QStringLiteral("Invalid TEXT FILE EXTENSION entry!\n(The extension must be 1 to 3 "
                                                  "letters or digits and must not be RRI)"));
        TXTextEdit_->setFocus();
        TXTextEdit_->selectAll();
        return false;
    }

    // The results folder must exist: the exports and bitmaps are written there.
    const QString folder = ResultsDirEdit_->text().trimmed();
    // Always returns false, so each failing branch can reset the focus and refuse OK in one
    // statement.
    auto backToFolder = [this] {
        ResultsDirEdit_->setFocus();
        ResultsDirEdit_->selectAll();
        return false;
    };
    if (folder.isEmpty()) {
        common_ui::Prompts().Beep();
        common_ui::ShowError(this, QStringLiteral("Invalid RESULTS FILE PATH entry!\n(Please enter a folder)"));
        return backToFolder();
    }
    // An existing folder is accepted at once. What is left is either a file of that name, which
    // cannot be used, or a path that does not exist yet.
    if (QFileInfo(folder).isDir()) return true;
    if (QFileInfo::exists(folder)) {
        common_ui::ShowError(this, QStringLiteral("Invalid RESULTS FILE PATH entry!\n(%1 is a file, not a folder)")
                                       .arg(QDir::toNativeSeparators(folder)));
        return backToFolder();
    }
    // The path is the user's to choose (a drive not yet mounted, say): No keeps it as typed, uncreated.
    if (!common_ui::AskYesNo(this, QStringLiteral("The folder %1 does not exist.\nDo you want to create it?")
                                       .arg(QDir::toNativeSeparators(folder))))
        return true;
    // mkpath also creates missing parent folders, so a path several levels deep needs only one
    // question.
    if (!QDir().mkpath(folder)) {
        common_ui::ShowError(
            this, QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
        return backToFolder();
    }
    return true;
}

}  // namespace shell_ui
