/*
 * Builds a fixed-size modal dialog from the identity texts and memory figures handed to it, and
 * shows it on request. ShowAboutBox takes the memory figures first and passes them to the
 * constructor, which lays everything out once; the figures do not change while the box is open.
 * Logo and Named supply the picture and the labels.
 */
#include "analysis/shell/ui/about_box.h"

#include "common/ui/prompt.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell_ui {

namespace {

// The maker's logo, drawn rather than shipped as a picture file: 159 x 47 pixels.
QPixmap Logo() {
    QPixmap pixmap(159, 47);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(0, 64, 160), 2));
    // The 2-pixel pen is centred on the outline, so the rectangle is inset by 1 on each side;
    // drawn at the very edge, half of the line would be cut off.
    p.drawRoundedRect(QRectF(1, 1, 157, 45), 6, 6);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(24);
    p.setFont(f);
    p.drawText(QRect(0, 0, 159, 47), Qt::AlignCenter, QStringLiteral("tarvolin"));
    return pixmap;
}

// The object name lets a label be found with findChild or a style sheet, so renaming one can break
// such a lookup. The parent owns the label and deletes it.
QLabel* Named(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TAboutBox::TAboutBox(const shell::Identity& identity, const MemoryFigures& memory, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromStdString(identity.ProgramTitle)));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    // Ties the dialog to the layout's size hint: it grows with longer texts, but the user cannot
    // resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->setContentsMargins(24, 18, 24, 14);
    main->setSpacing(6);

    QLabel* image = Named(this, "Image1");
    image->setPixmap(Logo());
    // Must match the pixmap size in Logo, or the picture is cropped or surrounded by empty space.
    image->setFixedSize(159, 47);
    main->addWidget(image, 0, Qt::AlignHCenter);
    main->addSpacing(6);

    QLabel* name = Named(this, "LabelPrgName", QString::fromStdString(identity.ProgramName));
    QFont big(QStringLiteral("Liberation Sans"));
    big.setBold(true);
    // Scales with the dialog's own font: 10 pt gives 22 pt.
    big.setPointSizeF(font().pointSizeF() * 2.2);
    name->setFont(big);
    QPalette red = name->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    name->setPalette(red);
    name->setAlignment(Qt::AlignCenter);
    main->addWidget(name);

    QLabel* version = Named(this, "LabelVer", QString::fromStdString(identity.VersionText));
    version->setAlignment(Qt::AlignCenter);
    main->addWidget(version);

    QLabel* title = Named(this, "LabelPrg", QStringLiteral("Qumo"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    main->addWidget(title);
    main->addSpacing(10);

    auto* mem = new QGridLayout;
    mem->setHorizontalSpacing(12);
    mem->addWidget(Named(this, "Label3", QStringLiteral("Physical memory available: ")), 0, 0);
    mem->addWidget(Named(this, "PhysMem", PhysMemText(memory)), 0, 1, Qt::AlignRight);
    mem->addWidget(Named(this, "Label20", QStringLiteral("Memory in Use:")), 1, 0);
    mem->addWidget(Named(this, "FreeRes", MemoryLoadText(memory)), 1, 1, Qt::AlignRight);
    main->addLayout(mem);
    main->addSpacing(10);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Makes Enter press the button.
    ok->setDefault(true);
    ok->setMinimumWidth(88);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    main->addWidget(ok, 0, Qt::AlignHCenter);
    // Esc closes the box as well (QDialog's reject).
}

void ShowAboutBox(const shell::Identity& identity, QWidget* parent) {
    // Uses the top-level window as parent, so a caller may pass any child widget. The box lives on
    // the stack, so ExecDialog must not return before the dialog is closed.
    TAboutBox box(identity, QueryMemory(), parent ? parent->window() : nullptr);
    common_ui::Prompts().ExecDialog(box);
}

}  // namespace shell_ui
