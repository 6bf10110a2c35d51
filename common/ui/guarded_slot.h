#pragma once
// A window's member function made into a Qt slot that no exception leaves: a failure is shown to the user as an
// error box over the window, and the window carries on.

#include "common/ui/prompt.h"

#include <QString>

#include <exception>
#include <functional>

namespace common_ui {

template <class Window, class Slot>
auto GuardedSlot(Window* window, Slot slot) {
    return [window, slot] {
        try {
            std::invoke(slot, window);
        } catch (const std::exception& e) {
            ShowError(window, QString::fromUtf8(e.what()));
        }
    };
}

}  // namespace common_ui
