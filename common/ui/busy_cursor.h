#pragma once
// Shows the busy cursor for the lifetime of the guard (long computations and file writes).

#include <QCursor>
#include <QGuiApplication>

namespace common_ui {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace common_ui
