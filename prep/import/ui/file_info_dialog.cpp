/*
 * Builds a modal window that lists label and value pairs in a read-only table above a single OK
 * button. The constructor fills the table first and measures it afterwards, because the window's
 * minimum size comes from the finished row and column sizes. ShowFileInfo wraps construction and
 * the modal run in one call.
 */
#include "prep/import/ui/file_info_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ui/prompt.h"

namespace prep_import_ui {

FileInfoDialog::FileInfoDialog(const QString& title, const std::vector<InfoRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FileInfoForm"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* top = new QVBoxLayout(this);
    table_ = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    table_->setObjectName(QStringLiteral("InfoGrid"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        table_->setItem(r, 0, new QTableWidgetItem(rows[static_cast<std::size_t>(r)].label));
        table_->setItem(r, 1, new QTableWidgetItem(rows[static_cast<std::size_t>(r)].value));
    }
    // The table as large as its rows, so that none hides behind a scroll bar; only a table taller than most of
    // the screen scrolls.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    // Lets the value column take up the slack when the table is wider than its contents, as under
    // the 420 pixel minimum.
    table_->horizontalHeader()->setStretchLastSection(true);
    const int frame = 2 * table_->frameWidth();
    int width = frame, height = frame;
    for (int c = 0; c < table_->columnCount(); ++c) width += table_->columnWidth(c);
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Four fifths of the usable screen area, so 1920 x 1040 gives 1536 x 832; the fixed size
    // serves when no screen is known.
    const QSize room = screen ? screen->availableGeometry().size() * 8 / 10 : QSize(1280, 800);
    // A vertical scroll bar takes its width from the cells, so without this addition it would
    // cover part of the value column.
    if (height > room.height()) width += table_->verticalScrollBar()->sizeHint().width();
    table_->setHorizontalScrollBarPolicy(width > room.width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    table_->setMinimumSize(std::clamp(width, 420, room.width()), std::min(height, room.height()));
    top->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(ok);
    top->addLayout(buttons);
}

void ShowFileInfo(QWidget* parent, const QString& title, const std::vector<InfoRow>& rows) {
    // The dialog lives on the stack, and the result is ignored because the window only informs.
    FileInfoDialog dialog(title, rows, parent);
    common_ui::Prompts().ExecDialog(dialog);
}

}  // namespace prep_import_ui
