#include "analysis/shell/convert/ui/converter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell_ui {

namespace {

using shell::convert::DialogKind;

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QPlainTextEdit* Memo(QWidget* parent, const char* name, const QStringList& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m->setPlainText(lines.join(QLatin1Char('\n')));
    return m;
}

QStringList Lines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << Text(l);
    return out;
}

common_ui::NumericEdit* Edit(QWidget* parent, const char* name, int decimals, double lo, double hi,
                             const QString& entry) {
    auto* e = new common_ui::NumericEdit(parent, name, decimals, lo, hi);
    // The limits are written as whole numbers (a minimum of 0.01 reads "0").
    e->setInvalidText(QStringLiteral("Invalid %1 entry!\r\n(%1 must be in the range of %2 to %3")
                          .arg(entry)
                          .arg(static_cast<long long>(lo))
                          .arg(static_cast<long long>(hi)));
    e->setFixedWidth(90);
    return e;
}

}  // namespace

ConverterDialog::ConverterDialog(DialogKind kind, const shell::convert::Recognition& r, QWidget* parent)
    : QDialog(parent), kind_(kind), options_(r.options) {
    setModal(true);
    setWindowTitle(Text(r.dialog.caption));
    new QVBoxLayout(this);
    switch (kind) {
        case DialogKind::kNone:
        case DialogKind::kPreview:
            setObjectName(QStringLiteral("TXTSDlgForm"));
            BuildPreview(r.dialog);
            BuildDataFormat({QStringLiteral("RR Intervals  (ms)"), QStringLiteral("Heart Rate  (bpm)")}, 0);
            RadioGroup1->hide();
            AddButtons(QStringLiteral("OK"), QStringLiteral("Cancel"));
            break;
        case DialogKind::kDataFormat:
            setObjectName(QStringLiteral("PolarSDlgForm"));
            BuildPreview(r.dialog);
            BuildDataFormat({QStringLiteral(" RR Intervals  (ms)"), QStringLiteral("Heart Rate  (bpm)")},
                            options_.dataFormat);
            AddButtons(QStringLiteral("OK"), QStringLiteral("Cancel"));
            break;
        case DialogKind::kColumns:
            setObjectName(QStringLiteral("TXTFileDlgForm"));
            BuildColumns(r.dialog, options_);
            AddButtons(QStringLiteral("Continue"), QStringLiteral("Back"));
            break;
        case DialogKind::kEctopic:
            setObjectName(r.dialog.header.empty() ? QStringLiteral("BurFileDlgForm")
                                                  : QStringLiteral("MorFileDlgForm"));
            BuildEctopic(r.dialog, options_);
            AddButtons(QStringLiteral("Continue"), QStringLiteral("Back"));
            break;
        case DialogKind::kLogger:
            setObjectName(QStringLiteral("MLFileDlgForm"));
            BuildLogger(r.dialog, options_);
            AddButtons(QStringLiteral("Continue"), QStringLiteral("Cancel"));
            break;
    }
    // A fixed border: the size its contents need (at least 640 x 480), neither resized nor maximised.
    setFixedSize(sizeHint().expandedTo(QSize(640, 480)));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

void ConverterDialog::BuildPreview(const shell::convert::DialogContent& content) {
    Memo1 = Memo(this, "Memo1", Lines(content.preview));
    layout()->addWidget(Memo1);
}

void ConverterDialog::BuildDataFormat(const QStringList& items, int selected) {
    RadioGroup1 = new QGroupBox(QStringLiteral("Select Data Format"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    formats_ = new QButtonGroup(this);
    auto* v = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], RadioGroup1);
        formats_->addButton(b, i);
        v->addWidget(b);
    }
    if (QAbstractButton* b = formats_->button(selected >= 0 && selected < items.size() ? selected : 0))
        b->setChecked(true);
    connect(formats_, &QButtonGroup::idClicked, this, &ConverterDialog::FollowDataFormat);
    layout()->addWidget(RadioGroup1);
}

void ConverterDialog::BuildColumns(const shell::convert::DialogContent& content, const shell::convert::Options& o) {
    BuildPreview(content);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* row = new QWidget(this);
    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    DropDownECGtxt = new QComboBox(row);
    DropDownECGtxt->setObjectName(QStringLiteral("DropDownECGtxt"));
    for (int i = 1; i <= content.columnItems; ++i) DropDownECGtxt->addItem(QStringLiteral("Column %1").arg(i));
    DropDownECGtxt->addItem(QString());
    DropDownECGtxt->setCurrentIndex(std::clamp(o.column, 0, content.columnItems - 1));
    HeaderEdit = Edit(row, "HeaderEdit", 0, 0, content.offsetMax, QStringLiteral("OFFSET"));
    HeaderEdit->setValue(o.offset);
    GainEdit = Edit(row, "GainEdit", 2, 0.01, 100000, QStringLiteral("GAIN"));
    GainEdit->setValue(o.gain);
    Label2 = new QLabel(QStringLiteral("Gain :"), row);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label12 = new QLabel(row);
    Label12->setObjectName(QStringLiteral("Label12"));
    g->addWidget(new QLabel(QStringLiteral("Offset (lines) :"), row), 0, 0);
    g->addWidget(HeaderEdit, 0, 1);
    g->addWidget(Label12, 0, 2);
    g->addWidget(DropDownECGtxt, 0, 3);
    g->addWidget(Label2, 1, 0);
    g->addWidget(GainEdit, 1, 1);
    layout()->addWidget(row);
    BuildDataFormat({QStringLiteral("RR Intervals  (ms)"), QStringLiteral("Heart Rate  (bpm)"),
                     QStringLiteral("Running Time (ms)")},
                    o.dataFormat);
    FollowDataFormat();
}

void ConverterDialog::BuildEctopic(const shell::convert::DialogContent& content, const shell::convert::Options& o) {
    if (content.header.empty()) {
        Label1 = new QLabel(Text(content.fileLabel), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        layout()->addWidget(Label1);
        BuildPreview(content);
        Memo1->setEnabled(false);
    } else {
        QStringList keys, values;
        for (const auto& [k, v] : content.header) {
            keys << Text(k);
            values << Text(v);
        }
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        auto* h = new QHBoxLayout(panel);
        Memo1 = Memo(panel, "Memo1", keys);
        Memo2 = Memo(panel, "Memo2", values);
        for (QPlainTextEdit* m : {Memo1, Memo2}) {
            m->setFrameShape(QFrame::NoFrame);
            h->addWidget(m);
        }
        // Keys right-aligned against their values.
        QTextOption right = Memo1->document()->defaultTextOption();
        right.setAlignment(Qt::AlignRight);
        Memo1->document()->setDefaultTextOption(right);
        layout()->addWidget(panel);
        // A wrong rate scales every interval, so the dialog shows the one that will be used.
        SamplingRateLabel = new QLabel(QStringLiteral("Sampling rate: %1 Hz").arg(o.samplingRate), this);
        SamplingRateLabel->setObjectName(QStringLiteral("SamplingRateLabel"));
        layout()->addWidget(SamplingRateLabel);
    }
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* ect = new QLabel(QStringLiteral("Correction of the \nHRV signal \nfor ectopics and \nmissing beats."), row);
    ect->setObjectName(QStringLiteral("MemoEct"));
    CheckEct = new QCheckBox(row);
    CheckEct->setObjectName(QStringLiteral("CheckEct"));
    CheckEct->setChecked(o.removeEct);
    Label3 = new QLabel(QStringLiteral("max. dRRI:"), row);
    Label3->setObjectName(QStringLiteral("Label3"));
    EditEct = Edit(row, "EditEct", 0, 1, 100, QStringLiteral("MAX dRRI"));
    EditEct->setValue(o.maxDRRI);
    Label4 = new QLabel(QStringLiteral("%"), row);
    Label4->setObjectName(QStringLiteral("Label4"));
    h->addWidget(CheckEct);
    h->addWidget(ect);
    h->addStretch(1);
    h->addWidget(Label3);
    h->addWidget(EditEct);
    h->addWidget(Label4);
    layout()->addWidget(row);
    connect(CheckEct, &QCheckBox::toggled, this, &ConverterDialog::FollowCorrection);
    FollowCorrection();
}

void ConverterDialog::BuildLogger(const shell::convert::DialogContent& content, const shell::convert::Options& o) {
    BuildPreview(content);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* h = new QHBoxLayout(panel);
    auto* label1 = new QLabel(QStringLiteral("Offset (lines) :"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    HeaderEdit = Edit(panel, "HeaderEdit", 0, 0, content.offsetMax, QStringLiteral("OFFSET"));
    HeaderEdit->setValue(o.offset);
    Label12 = new QLabel(QStringLiteral("RRI's are recorded in :"), panel);
    Label12->setObjectName(QStringLiteral("Label12"));
    DropDownECGtxt = new QComboBox(panel);
    DropDownECGtxt->setObjectName(QStringLiteral("DropDownECGtxt"));
    for (int i = 1; i <= content.columnItems; ++i) DropDownECGtxt->addItem(QStringLiteral("Column %1").arg(i));
    DropDownECGtxt->setCurrentIndex(std::clamp(o.column, 0, content.columnItems - 1));
    h->addWidget(label1);
    h->addWidget(HeaderEdit);
    h->addStretch(1);
    h->addWidget(Label12);
    h->addWidget(DropDownECGtxt);
    layout()->addWidget(panel);
}

void ConverterDialog::AddButtons(const QString& ok, const QString& cancel) {
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    OkButton->setObjectName(QStringLiteral("OKBtn"));
    OkButton->setDefault(true);
    CancelButton = buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConverterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConverterDialog::reject);
    layout()->addWidget(buttons);
}

void ConverterDialog::SelectDataFormat(int index) {
    if (QAbstractButton* b = formats_ ? formats_->button(index) : nullptr) {
        b->setChecked(true);
        FollowDataFormat();
    }
}

int ConverterDialog::DataFormatIndex() const { return formats_ ? std::max(0, formats_->checkedId()) : 0; }

void ConverterDialog::FollowDataFormat() {
    if (!GainEdit) return;
    // The gain applies to intervals and running times, never to a heart rate.
    const bool heartRate = DataFormatIndex() == shell::convert::kHeartRate;
    GainEdit->setVisible(!heartRate);
    Label2->setVisible(!heartRate);
    Label12->setText(heartRate ? QStringLiteral("HR's are recorded in :") : QStringLiteral("RRI's are recorded in :"));
}

void ConverterDialog::FollowCorrection() {
    const bool on = CheckEct->isChecked();
    Label3->setEnabled(on);
    Label4->setEnabled(on);
    EditEct->setEnabled(on);
}

shell::convert::Options ConverterDialog::Result() const {
    shell::convert::Options o = options_;
    if (RadioGroup1 && RadioGroup1->isVisibleTo(this)) o.dataFormat = DataFormatIndex();
    if (DropDownECGtxt) o.column = DropDownECGtxt->currentIndex();
    if (HeaderEdit) o.offset = static_cast<int>(HeaderEdit->value());
    if (GainEdit && GainEdit->isVisibleTo(this)) o.gain = GainEdit->value();
    if (CheckEct) {
        o.removeEct = CheckEct->isChecked();
        if (EditEct->isValid()) o.maxDRRI = static_cast<int>(EditEct->value());
    }
    return o;
}

void ConverterDialog::accept() {
    for (common_ui::NumericEdit* e : {HeaderEdit, GainEdit, EditEct}) {
        if (e && e->isEnabled() && e->isVisibleTo(this) && !e->Validate()) return;
    }
    QDialog::accept();
}

}  // namespace shell_ui
