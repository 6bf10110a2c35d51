/*
 * Sizes a label by its text and, when the layout grants too little width, paints that text in a
 * reduced font. The size hints and the painting share one allowance for margins and indent, so a
 * box at its minimum width still holds its text at the smallest scale. The font is worked out
 * afresh from the current width on each paint.
 */
#include "common/ui/text_width.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace common_ui {

ValueLabel::ValueLabel(int usualWidth, const QString& text, QWidget* parent)
    : QLabel(text, parent), usualFloor_(usualWidth), usual_(usualWidth) {}

void ValueLabel::KeepRoomFor(const QString& widest) {
    // Starts from the construction floor, not the present value, so a narrower text can shrink it
    // again: floor 60, text 70 and extra 6 give 76; a later text of 40 gives 60.
    usual_ = std::max(usualFloor_, fontMetrics().horizontalAdvance(widest) + Extra());
    updateGeometry();
}

QFont ValueLabel::Scaled(double scale) const {
    // A font sized in pixels reports a point size of -1, hence the second branch; Qt needs a pixel
    // size above zero.
    QFont f = font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * scale);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
    return f;
}

int ValueLabel::Indent() const {
    if (indent() >= 0) return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

int ValueLabel::Extra() const {
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin() + Indent();
}

int ValueLabel::TextRoom() const { return contentsRect().width() - 2 * margin() - Indent(); }

QSize ValueLabel::sizeHint() const {
    QSize s = QLabel::sizeHint();
    s.setWidth(std::max(s.width(), usual_));
    return s;
}

QSize ValueLabel::minimumSizeHint() const {
    QSize s = QLabel::minimumSizeHint();
    const int smallest = QFontMetrics(Scaled(kSmallestScale)).horizontalAdvance(text()) + Extra();
    // Rounded up, so a usual width of 75 gives 53.
    s.setWidth(std::max(smallest, static_cast<int>(std::ceil(usual_ * kSmallestScale))));
    return s;
}

QFont ValueLabel::DrawnFont() const {
    const int room = TextRoom();
    if (fontMetrics().horizontalAdvance(text()) <= room) return font();
    // The largest size, in steps of 5 % of the font, whose text fits the room; never below the smallest.
    for (double scale = 0.95; scale > kSmallestScale; scale -= 0.05) {
        const QFont f = Scaled(scale);
        if (QFontMetrics(f).horizontalAdvance(text()) <= room) return f;
    }
    return Scaled(kSmallestScale);
}

void ValueLabel::paintEvent(QPaintEvent* event) {
    const QFont drawn = DrawnFont();
    if (drawn == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // Bypasses QLabel::paintEvent, which would draw the text again at full size.
    QFrame::paintEvent(event);  // the frame
    QPainter p(this);
    p.setFont(drawn);
    p.setPen(palette().color(foregroundRole()));
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (alignment() & Qt::AlignRight)
        r.setRight(r.right() - Indent());
    else if (alignment() & Qt::AlignLeft)
        r.setLeft(r.left() + Indent());
    p.drawText(r, static_cast<int>(alignment()), text());
}

}  // namespace common_ui
