#pragma once
// The About box: the program's name and version and the computer's memory figures. Every window opens it through
// ShowAboutBox, a blocking call that returns when the box is closed with OK or Esc.

#include "analysis/shell/session.h"
#include "analysis/shell/ui/system_memory.h"

#include <QDialog>

namespace shell_ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const shell::Identity& identity, const MemoryFigures& memory, QWidget* parent = nullptr);
};

// Shows a fresh About box modally (centred on `parent`'s window, or on the screen) and frees it when closed.
void ShowAboutBox(const shell::Identity& identity, QWidget* parent = nullptr);

}  // namespace shell_ui
