#include "prep/import/ui/file_info_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumSize(420, std::min(40 + 24 * static_cast<int>(rows.size()), 600));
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
    FileInfoDialog dialog(title, rows, parent);
    common_ui::Prompts().ExecDialog(dialog);
}

}  // namespace prep_import_ui
