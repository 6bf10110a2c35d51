#pragma once
// Colours as the settings tables store them: red + 256 green + 65536 blue, or a system colour (high bit set,
// low byte = the system colour's number) that is resolved through the widget palette before it is drawn.

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace common_ui {

QColor ColourFromStored(std::int32_t stored, const QPalette& palette);
std::int32_t StoredFromColour(const QColor& colour);

}  // namespace common_ui
