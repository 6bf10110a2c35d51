#pragma once
// The File Info window of the import dialogs: the header facts of the chosen file as a two-column table.

#include <QDialog>
#include <QString>

#include <vector>

class QTableWidget;

namespace prep_import_ui {

struct InfoRow {
    QString label;
    QString value;
};

class FileInfoDialog : public QDialog {
    Q_OBJECT
public:
    FileInfoDialog(const QString& title, const std::vector<InfoRow>& rows, QWidget* parent = nullptr);
    QTableWidget* Table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};

// Shows the window modally (through the program's prompter, so tests can answer it).
void ShowFileInfo(QWidget* parent, const QString& title, const std::vector<InfoRow>& rows);

}  // namespace prep_import_ui
