/*
 * Decodes the stored text of patient records and marker lists and builds the two modal dialogs
 * that show it. StoredText turns bytes into text, trying UTF-8 first and then Latin-1, and
 * PatientFieldBytes goes the other way. It decodes the stored bytes again to see whether the user
 * changed anything, so the field must have been filled through the same PatientFieldText. The
 * marker dialog is read-only and is built empty; SetLines measures the lines and then fills it.
 */
#include "analysis/shell/ui/record_dialogs.h"

#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>

namespace shell_ui {

QString StoredText(const std::string& stored) {
    // Stateless makes a multi-byte sequence cut off at the end of the text count as an error
    // instead of being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString, so the type must be spelled out
    // here and hasError() asked only afterwards.
    const QString text = utf8(QByteArrayView(stored.data(), static_cast<qsizetype>(stored.size())));
    if (!utf8.hasError()) return text;
    // Latin-1 gives each byte one character and cannot fail. The bytes 4D FC 6C are not valid
    // UTF-8, because FC starts no sequence, and become "Mül" here.
    return QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size()));
}

QString PatientFieldText(const std::string& stored) { return StoredText(stored); }

std::string PatientFieldBytes(const QString& edited, const std::string& stored) {
    // An unchanged "Mül" stored as three Latin-1 bytes stays those three bytes. Edited to "Müll"
    // it is written as UTF-8, five bytes, which StoredText reads back through its first branch.
    if (edited == PatientFieldText(stored)) return stored;
    return edited.toStdString();
}

PatientDialog::PatientDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PatientDlgForm"));
    setWindowTitle(QStringLiteral("Patient Record"));
    setModal(true);
    // The last three captions are empty, so rows 9 to 12 read as one note of four lines.
    static const char* labels[] = {"Patient Name:", "ID:",        "Date of Birth:", "Weight:", "Height:", "Sex:",
                                   "Physician:",    "Assistant:", "Note:",          "",        "",        ""};
    auto* form = new QFormLayout;
    QPalette info = palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    for (int i = 0; i < 12; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setPalette(info);
        e->setMinimumWidth(320);
        // Index 8 is Edit9, the first note line; the four note fields go without a frame.
        if (i >= 8) e->setFrame(false);
        edits[static_cast<std::size_t>(i)] = e;
        form->addRow(QString::fromLatin1(labels[i]), e);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MarkerDialog::MarkerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MarkerDlgForm"));
    setWindowTitle(QStringLiteral("List of Event Markers"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabStopDistance(80);
    QPalette info = Memo1->palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    Memo1->setPalette(info);
    Memo1->setMinimumSize(520, 300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Memo1);
    v->addWidget(buttons);
}

void MarkerDialog::SetLines(const QStringList& lines) {
    const QFontMetricsF fm(Memo1->font());
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line.section(QLatin1Char('\t'), 0, 0)));
    // The tab stop is one distance for the whole memo, so it must clear the widest first column by
    // four spaces. With a widest time of 95 pixels and spaces of 16 together it becomes 111; short
    // times keep the minimum of 80.
    Memo1->setTabStopDistance(std::max(80.0, widest + fm.horizontalAdvance(QStringLiteral("    "))));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace shell_ui
