// Where the main window opens: the placement saved in the registry at exit and restored at the next start.
//
// Left and Top are the frame's position (what move() places at the next start), Width and Height the client size
// (what resize() sets). Qt keeps the normal geometry of a maximised window as a client rectangle once the window
// has been shown normal, but as the very frame position given to move() when it opened maximised and never was
// normal; the frame offset of a maximised window differs from a normal one. So the normal place is taken from the
// normal window's own frame offset, and a window that was maximised all along keeps the place it was opened with.

#include "analysis/shell/settings_store.h"
#include "analysis/shell/ui/main_form.h"
#include "common/registry.h"

#include <QMoveEvent>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

namespace shell_ui {

void TMainForm::RestorePlacement() {
    auto read = [this](const char* name) -> std::optional<int> {
        auto v = registry_->ReadString(shell::kProductKey, name);
        if (!v) return std::nullopt;
        bool ok = false;
        const int n = QString::fromStdString(*v).toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    const auto l = read("Left"), t = read("Top"), w = read("Width"), h = read("Height"), s = read(shell::kStateValue);
    if (w && h && *w > 200 && *h > 150) {
        resize(*w, *h);
    } else {
        // The first window shows every tool-bar command: at least as wide as the tool bar, within the screen.
        int width = std::max(1100, SpeedBar_->sizeHint().width() + 24);
        if (const QScreen* screen = this->screen()) width = std::min(width, screen->availableGeometry().width());
        resize(width, 700);
    }
    if (l && t) {
        move(*l, *t);
        restoredPlace_ = QRect(QPoint(*l, *t), size());
    }
    if (s && *s == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    NoteNormalFrame();
}

void TMainForm::NoteNormalFrame() {
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return;
    normalFrameOffset_ = geometry().topLeft() - frameGeometry().topLeft();
}

void TMainForm::SavePlacement() {
    if (!registry_->KeyExists(shell::kProductKey)) return;
    const bool maximised = isMaximized();
    registry_->WriteString(shell::kProductKey, shell::kStateValue, maximised ? "2" : "0");
    NoteNormalFrame();
    QRect place;  // frame position, client size
    if (normalFrameOffset_) {
        const QRect g = maximised && normalGeometry().isValid() ? normalGeometry() : geometry();
        place = QRect(g.topLeft() - *normalFrameOffset_, g.size());
    } else if (restoredPlace_.isValid()) {
        // Maximised since the start: the normal place is still the one it was opened with.
        place = restoredPlace_;
    } else {
        // A window maximised from its first start has a normal place it was never shown at: keep its title bar on
        // the screen for when it is restored.
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        place = g;
        if (const QScreen* screen = this->screen()) {
            const QRect a = screen->availableGeometry();
            place.moveTopLeft(QPoint(std::max(g.x(), a.left()), std::max(g.y(), a.top())));
        }
    }
    registry_->WriteString(shell::kProductKey, "Left", std::to_string(place.x()));
    registry_->WriteString(shell::kProductKey, "Top", std::to_string(place.y()));
    registry_->WriteString(shell::kProductKey, "Width", std::to_string(place.width()));
    registry_->WriteString(shell::kProductKey, "Height", std::to_string(place.height()));
}

}  // namespace shell_ui
