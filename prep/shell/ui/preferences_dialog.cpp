/*
 * Builds a tabbed preferences dialog and moves values between its widgets and a shared session.
 * The constructor only creates widgets, so Fill must run before the dialog is shown or applied: it
 * loads the session into the widgets and into a map of working colours. Colour, check box and
 * direction edits go through Preview, which paints a temporary copy on the main form and leaves
 * the session alone. Pressing OK merely validates and closes; Apply is a separate call that stores
 * the values and writes the preferences. Most widgets are looked up by object name, so those
 * strings link the constructor to the other methods.
 */
#include "prep/shell/ui/preferences_dialog.h"

#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"
#include "prep/shell/ui/main_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace prep_ui {

namespace {

// Negative keys let the two zoom colours share the colour maps with the desktop elements although
// they are stored elsewhere. Preview and Apply rely on the sign: their element > 0 test keeps
// these keys from being used as indices into a Desktop.
constexpr int kZoomFrame = -1;
constexpr int kZoomArea = -2;

// The position in this list is the number stored as gradient direction, so "Top Bottom" is 0 and
// "From Bottom Left" is 6. Reordering entries would change the meaning of saved settings, and
// adding one requires raising the upper clamp limit in Fill.
const QStringList kDirections = {QStringLiteral("Top Bottom"),      QStringLiteral("Bottom Top"),
                                 QStringLiteral("Left Right"),      QStringLiteral("Right Left"),
                                 QStringLiteral("From Center"),     QStringLiteral("From Top Left"),
                                 QStringLiteral("From Bottom Left")};

// Describes one row of the detector page. The name becomes the widget's object name, which is also
// the key that Field searches for.
struct DetectorField {
    const char* name;
    const char* label;
    int decimals;
    double lo, hi;
};
// This table drives both the creation of the fields and the loop that locks or unlocks them, so an
// entry added here takes part in both. Fill, ButtonDefClick and Apply name each field themselves
// and must be extended by hand.
const DetectorField kDetectorFields[] = {{"NEdit1", "Const NN", 0, 1, 10000},  {"NEdit2", "Const R", 0, 1, 10000},
                                         {"NEdit3", "Const RR", 0, 1, 10000},  {"NEdit4", "Const Time2", 0, 1, 10000},
                                         {"NEdit5", "Const No2", 0, 1, 10000}, {"NEdit6", "Scale", 1, 0.01, 10000}};

// QColor::name() yields the #rrggbb form, so pure red becomes "#ff0000" and any alpha is dropped.
// An invalid colour shows as black.
void SetSwatch(QPushButton* b, const QColor& c) {
    b->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #808080;").arg(c.name()));
}

}  // namespace

// Keeps references to the form and the session, so both must outlive the dialog. Widgets are owned
// through Qt parents; the page widgets start without one and are adopted by the tab widget in
// addTab.
TDesktopForm::TDesktopForm(TMainForm& form, prep::PrepSession& session, QWidget* parent)
    : QDialog(parent), form_(form), s_(session) {
    setObjectName(QStringLiteral("DesktopForm"));
    pages_ = new QTabWidget(this);

    auto* rr = new QWidget;
    rr->setObjectName(QStringLiteral("RRDiagram"));
    // Each row gives the swatch's object name, the button caption and the key under which the
    // colour is kept. The three names at the end must be unique across both colour pages, because
    // Check searches the whole dialog.
    BuildColourPage(rr,
                    {{"Edit1", "Plot 1", prep::kRrPlot},
                     {"Edit2", "Pa&nel", prep::kRrPanel},
                     {"Edit3", "Plot&Back", prep::kRrBack},
                     {"Edit4", "&Grid", prep::kRrGrid},
                     {"Edit5", "&Axis", prep::kRrAxis},
                     {"Edit6", "Plot 2", prep::kRrPlot2},
                     {"Edit7", "Marker", prep::kMarkerColour},
                     {"Edit9", "&Cursor", prep::kCursorColour},
                     {"Edit18", "Viewer", prep::kViewerColour},
                     {"Edit48", "End Color", prep::kRrGradientStart},
                     {"Edit13", "Event M.", prep::kEventMarkerColour},
                     {"Edit41", "&Zoom Border", kZoomFrame},
                     {"Edit36", "Zoom &Area", kZoomArea}},
                    "CheckBox1", "CheckBox2", "ComboBox1");
    pages_->addTab(rr, QStringLiteral("RR Diagram"));

    auto* ecg = new QWidget;
    ecg->setObjectName(QStringLiteral("ECGDiagram"));
    BuildColourPage(ecg,
                    {{"Edit10", "&Plot", prep::kEcgPlot},
                     {"Edit14", "Pa&nel", prep::kEcgPanel},
                     {"Edit17", "Plot&Back", prep::kEcgBack},
                     {"Edit11", "&Grid", prep::kEcgGrid},
                     {"Edit12", "&Axis", prep::kEcgAxis},
                     {"Edit15", "R Marker", prep::kEcgRMarker},
                     {"Edit19", "&Cursor", prep::kEcgCursor},
                     {"Edit21", "End Color", prep::kEcgGradientStart},
                     {"Edit16", "&Center", prep::kEcgCentre}},
                    "CheckBox3", "CheckBox4", "ComboBox2");
    pages_->addTab(ecg, QStringLiteral("ECG Diagram"));

    // R-wave detector
    auto* det = new QWidget;
    auto* dv = new QVBoxLayout(det);
    auto* advRow = new QHBoxLayout;
    advanced_ = new QPushButton(QStringLiteral("Advanced ..."), det);
    advanced_->setObjectName(QStringLiteral("AdvancedBtn"));
    advanced_->setCheckable(true);
    advRow->addWidget(advanced_);
    advRow->addWidget(new QLabel(QStringLiteral("Recommended for advanced users!"), det));
    advRow->addStretch(1);
    dv->addLayout(advRow);
    auto* dg = new QGridLayout;
    int r = 0;
    for (const DetectorField& f : kDetectorFields) {
        auto* e = new common_ui::NumericEdit(det);
        e->setObjectName(QString::fromLatin1(f.name));
        e->setDecimals(f.decimals);
        e->setRange(f.lo, f.hi);
        e->setFixedWidth(100);
        // The fields start locked to match the unchecked Advanced button, whose toggled signal has
        // not fired yet.
        e->setEnabled(false);
        dg->addWidget(new QLabel(QString::fromLatin1(f.label), det), r, 0);
        dg->addWidget(e, r, 1);
        ++r;
    }
    dv->addLayout(dg);
    auto* def = new QPushButton(QStringLiteral("Default"), det);
    def->setObjectName(QStringLiteral("ButtonDef"));
    connect(def, &QPushButton::clicked, this, [this] { ButtonDefClick(); });
    dv->addWidget(def, 0, Qt::AlignLeft);
    auto* show = new QCheckBox(QStringLiteral("Show R-Wave Detector Graph (*see Help)"), det);
    show->setObjectName(QStringLiteral("CheckBoxGraph"));
    dv->addWidget(show);
    dv->addStretch(1);
    pages_->addTab(det, QStringLiteral("R-Wave Detector"));
    // Only "Const NN" checks its range; "Const R" holds negative values.
    Field("NEdit1")->setInvalidText(QStringLiteral("Invalid entry!"));
    // Must come after the creation loop, since it replaces the limits set there from the table.
    // The bounds of one thousand million still fit a 32-bit int, which Apply depends on when it
    // casts these values.
    for (const char* n : {"NEdit2", "NEdit3", "NEdit4", "NEdit5", "NEdit6"}) Field(n)->setRange(-1e9, 1e9);
    // Walks the table, so just the six detector constants are locked. The filter frequencies,
    // although stored in the same parameter structure, stay editable.
    connect(advanced_, &QPushButton::toggled, this, [this](bool on) {
        for (const DetectorField& f : kDetectorFields) Field(f.name)->setEnabled(on);
    });

    // General
    auto* gen = new QWidget;
    auto* gv = new QVBoxLayout(gen);
    auto* extGrid = new QGridLayout;
    ecgExt_ = new QLineEdit(gen);
    ecgExt_->setObjectName(QStringLiteral("eecgext"));
    txtExt_ = new QLineEdit(gen);
    txtExt_->setObjectName(QStringLiteral("TXTextEdit"));
    extGrid->addWidget(new QLabel(QStringLiteral("Default one-channel binary file extension:"), gen), 0, 0);
    extGrid->addWidget(ecgExt_, 0, 1);
    extGrid->addWidget(new QLabel(QStringLiteral("Text File Extension:"), gen), 1, 0);
    extGrid->addWidget(txtExt_, 1, 1);
    gv->addLayout(extGrid);
    auto* rriBox = new QGroupBox(QStringLiteral("RRI File Path and Extension"), gen);
    auto* rb = new QGridLayout(rriBox);
    rrDir_ = new QLineEdit(rriBox);
    rrDir_->setObjectName(QStringLiteral("RRDirEdit"));
    rrDirButton_ = new QPushButton(QStringLiteral("RRI path"), rriBox);
    rrDirButton_->setObjectName(QStringLiteral("RRIpathBtn"));
    // Shows a fixed extension next to the folder. It is disabled, has no object name and is not
    // read back.
    auto* rriExt = new QLineEdit(QStringLiteral("RRI"), rriBox);
    rriExt->setEnabled(false);
    rriExt->setFixedWidth(50);
    rb->addWidget(rrDir_, 0, 0);
    rb->addWidget(rriExt, 0, 1);
    rb->addWidget(rrDirButton_, 0, 2);
    auto* rriPath = new QCheckBox(QStringLiteral("Use the directory that contains an ECG file"), rriBox);
    rriPath->setObjectName(QStringLiteral("CheckBoxRRIpath"));
    rb->addWidget(rriPath, 1, 0, 1, 3);
    connect(rriPath, &QCheckBox::toggled, this, [this] { SetRriPathState(); });
    connect(rrDirButton_, &QPushButton::clicked, this, [this] {
        // An empty result means no folder was chosen, in which case the text already entered is
        // kept.
        const QString d = common_ui::Prompts().ExistingFolder(this, QString(), rrDir_->text());
        if (!d.isEmpty()) rrDir_->setText(d);
    });
    gv->addWidget(rriBox);
    // Builds one group of three exclusive choices and stores its button group through the
    // reference, so the caller's member is set as a side effect. The ids 0, 1 and 2 for Yes, No
    // and Ask me! are the very numbers Fill and Apply exchange with the settings, so the order of
    // the captions matters.
    auto radios = [&](const char* title, const char* name, QButtonGroup*& group) {
        auto* box = new QGroupBox(QString::fromLatin1(title), gen);
        box->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout(box);
        group = new QButtonGroup(box);
        int id = 0;
        for (const char* t : {"Yes", "No", "Ask me!"}) {
            auto* b = new QRadioButton(QString::fromLatin1(t), box);
            group->addButton(b, id++);
            h->addWidget(b);
        }
        return box;
    };
    auto* policies = new QHBoxLayout;
    policies->addWidget(radios("Autosave RR File on Exit", "AutosaveGroup", autosave_));
    policies->addWidget(radios("Save Settings on Exit", "SaveSettingsGroup", savePolicy_));
    gv->addLayout(policies);
    auto* hms = new QCheckBox(QStringLiteral("h:m:s Leading Zero"), gen);
    hms->setObjectName(QStringLiteral("CheckBoxHms"));
    gv->addWidget(hms);
    auto* first =
        new QCheckBox(QStringLiteral("Write the start time (if available) from the source file to the RRI file."), gen);
    first->setObjectName(QStringLiteral("CheckBoxFirstLine"));
    gv->addWidget(first);
    gv->addStretch(1);
    pages_->addTab(gen, QStringLiteral("General"));

    // ECG filter
    auto* flt = new QWidget;
    auto* fv = new QVBoxLayout(flt);
    auto* band = new QGroupBox(QStringLiteral("Band Pass Filter Settings"), flt);
    auto* bh = new QHBoxLayout(band);
    auto* lo = new common_ui::NumericEdit(band);
    lo->setObjectName(QStringLiteral("fBPlEdit"));
    lo->setDecimals(2);
    lo->setRange(0.01, 5);
    lo->setInvalidText(QStringLiteral("Invalid Low Frequency entry!\r\n(Value must be in the range of 0 to 5 Hz)"));
    auto* hi = new common_ui::NumericEdit(band);
    hi->setObjectName(QStringLiteral("fBPhEdit"));
    hi->setDecimals(0);
    hi->setRange(1, 100);
    hi->setInvalidText(QStringLiteral("Invalid High Frequency entry!\r\n(Value must be in the range of 1 to 100 Hz)"));
    bh->addWidget(new QLabel(QStringLiteral("Frequency (Hz) =  from"), band));
    bh->addWidget(lo);
    bh->addWidget(new QLabel(QStringLiteral("  to  "), band));
    bh->addWidget(hi);
    bh->addStretch(1);
    fv->addWidget(band);
    fv->addStretch(1);
    pages_->addTab(flt, QStringLiteral("ECG Filter"));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Connects to this class's own accept, so that OK passes through the range checks before the
    // dialog can close. Cancel goes straight to the base class without validation.
    connect(buttons, &QDialogButtonBox::accepted, this, &TDesktopForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(pages_);
    v->addWidget(buttons);
    setMinimumWidth(600);  // every page tab in sight
}

// Lays out one colour page and registers its swatches in swatches_, which later tells Fill which
// colours to load. A key used on two pages would leave only the later swatch registered.
void TDesktopForm::BuildColourPage(QWidget* page, const std::vector<std::tuple<const char*, const char*, int>>& rows,
                                   const char* noBack, const char* gradient, const char* direction) {
    auto* h = new QHBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Colors"), page);
    auto* g = new QGridLayout(box);
    int i = 0;
    for (const auto& [swatchName, caption, element] : rows) {
        auto* b = new QPushButton(QString::fromLatin1(caption), box);
        b->setObjectName(QStringLiteral("Btn") + QString::fromLatin1(swatchName));
        auto* sw = new QPushButton(box);
        sw->setObjectName(QString::fromLatin1(swatchName));
        sw->setFixedSize(36, 20);
        sw->setFlat(true);
        // The swatch is a display only; the captioned button beside it opens the colour chooser.
        sw->setEnabled(false);
        swatches_[element] = sw;
        // A plain copy is captured because a structured binding cannot portably be captured by a
        // lambda before C++20.
        const int el = element;
        connect(b, &QPushButton::clicked, this, [this, el] { ChooseColour(el); });
        // Seven rows are filled before moving right, and each entry takes two grid columns. Entry
        // 8, for example, lands in row 1 with its button in column 2 and its swatch in column 3.
        g->addWidget(b, i % 7, (i / 7) * 2);
        g->addWidget(sw, i % 7, (i / 7) * 2 + 1);
        ++i;
    }
    h->addWidget(box);
    auto* right = new QVBoxLayout;
    auto* nb = new QCheckBox(QStringLiteral("No B&ack"), page);
    nb->setObjectName(QString::fromLatin1(noBack));
    auto* gv = new QCheckBox(QStringLiteral("Gradient &Visible"), page);
    gv->setObjectName(QString::fromLatin1(gradient));
    auto* combo = new QComboBox(page);
    // The name also selects the member that receives the combo box: "ComboBox1" goes to
    // direction1_, any other name to direction2_.
    combo->setObjectName(QString::fromLatin1(direction));
    combo->addItems(kDirections);
    (std::string_view(direction) == "ComboBox1" ? direction1_ : direction2_) = combo;
    connect(nb, &QCheckBox::toggled, this, [this] { Preview(); });
    connect(gv, &QCheckBox::toggled, this, [this] { Preview(); });
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Preview(); });
    right->addWidget(nb);
    right->addWidget(gv);
    right->addWidget(new QLabel(QStringLiteral("Direction:"), page));
    right->addWidget(combo);
    right->addStretch(1);
    h->addLayout(right);
}

// Returns null when no numeric field has this name. Callers use the result unchecked, so a renamed
// widget still compiles but fails at run time.
common_ui::NumericEdit* TDesktopForm::Field(const char* name) const {
    return findChild<common_ui::NumericEdit*>(QString::fromLatin1(name));
}
QCheckBox* TDesktopForm::Check(const char* name) const { return findChild<QCheckBox*>(QString::fromLatin1(name)); }
QPushButton* TDesktopForm::Button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

// Uses find rather than operator[] so that a lookup neither adds an entry nor throws. A key
// without a colour, as before Fill, gives an invalid QColor.
QColor TDesktopForm::Swatch(int element) const {
    const auto it = colours_.find(element);
    return it == colours_.end() ? QColor() : it->second;
}

// Changes only the working colour and its swatch, and only if the chooser returned a valid colour.
// The preview is redrawn in either case.
void TDesktopForm::ChooseColour(int element) {
    const QColor c = common_ui::Prompts().ChooseColour(this, Swatch(element));
    if (c.isValid()) {
        colours_[element] = c;
        SetSwatch(swatches_.at(element), c);
    }
    Preview();
}

// Loads the active desktop, the general settings and the detector parameters into the widgets,
// replacing any unsaved edits. Apply reads ActiveDesktop again, so it must not change between the
// two calls or the values would be stored in another desktop.
void TDesktopForm::Fill() {
    const int d = s_.settings.ActiveDesktop;
    const prep::Desktop& desk = s_.desktops[d];
    const QPalette pal = palette();
    for (auto& [element, sw] : swatches_) {
        // Zoom colours come from the settings instead of the desktop: the frame at index d and the
        // area at d + 3. With desktop 1 active these are 1 and 4.
        std::int32_t stored = element == kZoomFrame  ? s_.settings.ZoomColor(d)
                              : element == kZoomArea ? s_.settings.ZoomColor(d + 3)
                                                     : desk[element];
        colours_[element] = common_ui::ColourFromStored(stored, pal);
        SetSwatch(sw, colours_[element]);
    }
    // Without the blockers each setter below could fire Preview while some controls still hold old
    // values, and the main form would be painted with a mixture. They last until the end of the
    // method.
    const QSignalBlocker b1(Check("CheckBox1")), b2(Check("CheckBox2")), b3(Check("CheckBox3")), b4(Check("CheckBox4")),
        b5(direction1_), b6(direction2_);
    // Exactly 1 counts as on; any other stored number shows as unchecked and becomes 0 on Apply.
    Check("CheckBox1")->setChecked(desk[prep::kRrNoBack] == 1);
    Check("CheckBox2")->setChecked(desk[prep::kRrGradient] == 1);
    Check("CheckBox3")->setChecked(desk[prep::kEcgNoBack] == 1);
    Check("CheckBox4")->setChecked(desk[prep::kEcgGradient] == 1);
    // Keeps a stored number outside the list from leaving the combo box without a selection: 9
    // becomes 6, and -1 becomes 0.
    direction1_->setCurrentIndex(std::clamp(desk[prep::kRrGradientDirection], 0, 6));
    direction2_->setCurrentIndex(std::clamp(desk[prep::kEcgGradientDirection], 0, 6));
    rrDir_->setText(QString::fromStdString(s_.settings.RrDir));
    ecgExt_->setText(QString::fromStdString(s_.settings.EcgExtension));
    txtExt_->setText(QString::fromStdString(s_.settings.TxtExtension));
    Check("CheckBoxRRIpath")->setChecked(s_.settings.RriPathIsEcgPath);
    Check("CheckBoxHms")->setChecked(s_.settings.HmsLeadingZero);
    Check("CheckBoxFirstLine")->setChecked(s_.settings.WriteRriFirstLine);
    Check("CheckBoxGraph")->setChecked(s_.settings.ShowRWaveGraph);
    // The clamp ensures that button() finds one of the ids 0 to 2 instead of returning null. It
    // also leaves one choice checked, so checkedId() in Apply does not return -1.
    autosave_->button(std::clamp(s_.settings.AutosaveRri, 0, 2))->setChecked(true);
    savePolicy_->button(std::clamp(s_.settings.SettingsSavePolicy, 0, 2))->setChecked(true);
    const prep::TDetectorParams& p = s_.settings.detector.ActiveDetectorParams;
    Field("NEdit1")->setValue(p.ConstEvNN);
    Field("NEdit2")->setValue(p.ConValR);
    Field("NEdit3")->setValue(p.Zak);
    Field("NEdit4")->setValue(p.ConTime);
    Field("NEdit5")->setValue(p.ConstEv);
    Field("NEdit6")->setValue(p.Scale);
    Field("fBPlEdit")->setValue(p.LowFreq);
    Field("fBPhEdit")->setValue(p.HighFreq);
    // If the button was down, this fires its toggled handler and locks the detector fields again,
    // so each fill starts with them protected.
    advanced_->setChecked(false);
    // Called explicitly because toggled is not emitted when the check box already had the loaded
    // state.
    SetRriPathState();
    setWindowTitle(d == 1 ? QStringLiteral("Standard Settings") : QStringLiteral("Custom Preferences"));
}

// Disables the folder entry while the ECG file's directory is used. The text stays in place, so
// Apply still stores it and it is available when the option is turned off.
void TDesktopForm::SetRriPathState() {
    const bool fromEcg = Check("CheckBoxRRIpath")->isChecked();
    rrDir_->setEnabled(!fromEcg);
    rrDirButton_->setEnabled(!fromEcg);
}

// Overlays the working colours and the page controls on a copy of the active desktop and hands it
// to the main form. Zoom colours have negative keys and are therefore not part of the preview. A
// desktop value edited here needs the matching line in Apply, or it would be shown but not saved.
void TDesktopForm::Preview() {
    prep::Desktop preview = s_.ActiveDesktopValues();
    for (const auto& [element, c] : colours_)
        if (element > 0) preview[element] = common_ui::StoredFromColour(c);
    preview[prep::kRrNoBack] = Check("CheckBox1")->isChecked() ? 1 : 0;
    preview[prep::kRrGradient] = Check("CheckBox2")->isChecked() ? 1 : 0;
    preview[prep::kEcgNoBack] = Check("CheckBox3")->isChecked() ? 1 : 0;
    preview[prep::kEcgGradient] = Check("CheckBox4")->isChecked() ? 1 : 0;
    preview[prep::kRrGradientDirection] = direction1_->currentIndex();
    preview[prep::kEcgGradientDirection] = direction2_->currentIndex();
    form_.PreviewColours(preview);
}

// Puts the default constants for the current format into the six detector fields, which works even
// while they are locked. The filter frequencies are left as they are, and nothing reaches the
// session until Apply.
void TDesktopForm::ButtonDefClick() {
    const prep::TDetectorParams p = s_.settings.FormatCode == prep::kMedNaticFormatCode
                                        ? prep::DefaultMedNaticDetectorParams()
                                        : prep::DefaultStdDetectorParams(s_.edition.EditionSmallAnimal);
    Field("NEdit1")->setValue(p.ConstEvNN);
    Field("NEdit2")->setValue(p.ConValR);
    Field("NEdit3")->setValue(p.Zak);
    Field("NEdit4")->setValue(p.ConTime);
    Field("NEdit5")->setValue(p.ConstEv);
    Field("NEdit6")->setValue(p.Scale);
}

void TDesktopForm::accept() {
    // Stops at the first field that fails and returns without calling the base class, so the
    // dialog stays open with its entries intact.
    for (const char* n : {"NEdit1", "fBPlEdit", "fBPhEdit"})
        if (!Field(n)->Validate()) return;
    QDialog::accept();
}

// Copies the widgets into the session and saves the preferences. Fill must have run first: the
// zoom colours are fetched with at(), which throws if the map has no entry for them.
void TDesktopForm::Apply() {
    prep::PrepSettings& st = s_.settings;
    const int d = st.ActiveDesktop;
    prep::Desktop& desk = s_.desktops[d];
    for (const auto& [element, c] : colours_)
        if (element > 0) desk[element] = common_ui::StoredFromColour(c);
    desk[prep::kRrNoBack] = Check("CheckBox1")->isChecked() ? 1 : 0;
    desk[prep::kRrGradient] = Check("CheckBox2")->isChecked() ? 1 : 0;
    desk[prep::kEcgNoBack] = Check("CheckBox3")->isChecked() ? 1 : 0;
    desk[prep::kEcgGradient] = Check("CheckBox4")->isChecked() ? 1 : 0;
    desk[prep::kRrGradientDirection] = direction1_->currentIndex();
    desk[prep::kEcgGradientDirection] = direction2_->currentIndex();
    st.AutosaveRri = autosave_->checkedId();
    st.SettingsSavePolicy = savePolicy_->checkedId();
    st.ZoomColor(d) = common_ui::StoredFromColour(colours_.at(kZoomFrame));
    st.ZoomColor(d + 3) = common_ui::StoredFromColour(colours_.at(kZoomArea));

    // Starts from a fresh structure rather than the session's current one, so a parameter without
    // a field here is not carried over.
    prep::TDetectorParams p;
    // The cast drops any fraction toward zero, so 12.9 would be stored as 12. Scale and the two
    // frequencies remain floating-point values.
    p.ConstEvNN = static_cast<int>(Field("NEdit1")->value());
    p.ConValR = static_cast<int>(Field("NEdit2")->value());
    p.Zak = static_cast<int>(Field("NEdit3")->value());
    p.ConTime = static_cast<int>(Field("NEdit4")->value());
    p.ConstEv = static_cast<int>(Field("NEdit5")->value());
    p.Scale = Field("NEdit6")->value();
    p.LowFreq = Field("fBPlEdit")->value();
    p.HighFreq = Field("fBPhEdit")->value();
    if (st.FormatCode == prep::kMedNaticFormatCode) {
        st.detector.MedNaticDetectorParams = p;
    } else {
        // Outside the special format, the active set and the standard set receive the same values
        // and so stay in step.
        st.detector.ActiveDetectorParams = p;
        st.detector.StdDetectorParams = p;
    }
    st.ShowRWaveGraph = Check("CheckBoxGraph")->isChecked();
    // Saved before the next line overwrites it, because the output folder below still needs the
    // old value. Changing "/a" to "/b" with the check box off stores "/b" in RrDir but sets
    // RrOutputDir to "/a".
    const std::string previousRrDir = st.RrDir;
    st.RrDir = rrDir_->text().toStdString();
    st.RriPathIsEcgPath = Check("CheckBoxRRIpath")->isChecked();
    // The new folder is used from the next source on.
    s_.paths.RrOutputDir = st.RriPathIsEcgPath ? s_.paths.OpenedSourceDir : std::filesystem::path(previousRrDir);
    st.HmsLeadingZero = Check("CheckBoxHms")->isChecked();
    st.WriteRriFirstLine = Check("CheckBoxFirstLine")->isChecked();
    // Keeps at most six bytes of the UTF-8 text, so "binary1" becomes "binary". Shorter text,
    // including an empty one, passes unchanged.
    st.EcgExtension = ecgExt_->text().toStdString().substr(0, 6);
    st.TxtExtension = txtExt_->text().toStdString().substr(0, 6);
    // Comes last so that every setting assigned above is already in the session when the
    // preferences are written.
    form_.Settings().WritePreferences();
}

}  // namespace prep_ui
