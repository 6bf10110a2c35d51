#include "common/ui/colours.h"

namespace common_ui {

QColor ColourFromStored(std::int32_t stored, const QPalette& palette) {
    if (stored >= 0) return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
    // The numbers of the system colours of the settings files, mapped to the nearest palette role.
    switch (stored & 0xFF) {
        case 0:
            return palette.color(QPalette::Window);  // scroll bar
        case 1:
            return palette.color(QPalette::Window);  // desktop
        case 2:
        case 3:
            return palette.color(QPalette::Highlight);  // captions
        case 4:
            return palette.color(QPalette::Window);  // menu
        case 5:
            return palette.color(QPalette::Base);  // window
        case 6:
            return palette.color(QPalette::Dark);  // window frame
        case 7:
            return palette.color(QPalette::Text);  // menu text
        case 8:
            return palette.color(QPalette::WindowText);  // window text
        case 9:
            return palette.color(QPalette::HighlightedText);  // caption text
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);  // button face
        case 16:
            return palette.color(QPalette::Mid);  // button shadow
        case 17:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return palette.color(QPalette::ButtonText);
        case 20:
            return palette.color(QPalette::Light);
        case 21:
            return palette.color(QPalette::Shadow);
        case 22:
            return palette.color(QPalette::Midlight);
        case 23:
            return palette.color(QPalette::ToolTipText);  // info text
        case 24:
            return palette.color(QPalette::ToolTipBase);  // info background
        case 30:
            return palette.color(QPalette::Window);  // menu bar
        default:
            return palette.color(QPalette::Window);
    }
}

std::int32_t StoredFromColour(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

}  // namespace common_ui
