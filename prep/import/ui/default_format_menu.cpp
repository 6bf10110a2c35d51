/*
 * Builds the submenu of input formats and keeps its check mark and the stored default format in
 * step. The items are found again by the object names given to them when the menu is built, so
 * those names must stay equal to the format table's.
 */
#include "prep/import/ui/default_format_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "common/ui/guarded_slot.h"
#include "prep/import/formats.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

namespace {

// The caption of a format's item, naming the extension in use where the row's extension rule says so.
QString Caption(const importer::FormatInfo& f, const prep::PrepSettings& s) {
    return QString::fromStdString(importer::MenuCaption(f, s.EcgExtension, s.TxtExtension));
}

// Null for an unknown code and also while the menu has no item of that name.
QAction* ItemOf(prep_ui::TMainForm& form, int code) {
    const importer::FormatInfo* f = importer::FindFormat(code);
    return f ? form.findChild<QAction*>(QString::fromLatin1(f->menuName)) : nullptr;
}

}  // namespace

void BuildDefaultFormatMenu(prep_ui::TMainForm& form, QMenu& file) {
    QMenu* menu = file.addMenu(QStringLiteral("Default Input Format"));
    menu->menuAction()->setObjectName(QStringLiteral("DefaultInputFormat1"));
    // An action group is exclusive by default, so checking one item unchecks the one before.
    auto* group = new QActionGroup(menu);
    for (const importer::FormatInfo* f : importer::FormatsInFilterOrder()) {
        QAction* a = menu->addAction(Caption(*f, form.Session().settings));
        a->setObjectName(QString::fromLatin1(f->menuName));
        a->setCheckable(true);
        group->addAction(a);
        const int code = f->code;
        // The triggered signal comes from a user's choice and not from setChecked, so checking an
        // item in code opens no dialog.
        QObject::connect(a, &QAction::triggered, &form, common_ui::GuardedSlot(&form, [code](prep_ui::TMainForm* w) {
                             Vrstavhoda(*w, code);
                             w->Open1Click();
                         }));
    }
    const int code = form.Session().settings.FormatCode;
    // An unknown stored code checks the binary format's item but leaves the setting as it is.
    if (QAction* a = ItemOf(form, importer::FindFormat(code) ? code : importer::kFormatBinary)) a->setChecked(true);
}

void Vrstavhoda(prep_ui::TMainForm& form, int code) {
    if (!importer::FindFormat(code)) return;
    if (QAction* a = ItemOf(form, code)) a->setChecked(true);
    form.Session().settings.FormatCode = code;
    form.Settings().WriteDefaultFormat();
}

}  // namespace prep_import_ui
