#pragma once
// The File menu's "Default Input Format" items (w0 .. w22): one per format in the order of the Open dialog's
// filter, with the format table's captions; the checked item is the default input format. Choosing an item makes
// its format the default and opens the Open dialog with it.

class QMenu;

namespace prep_ui {
class TMainForm;
}

namespace prep_import_ui {

// Adds the submenu to `file` and checks the item of [General] "default format".
void BuildDefaultFormatMenu(prep_ui::TMainForm& form, QMenu& file);

// Vrstavhoda: checks the item of `code` and stores the code as the default input format.
void Vrstavhoda(prep_ui::TMainForm& form, int code);

}  // namespace prep_import_ui
