#pragma once
// Widths that follow the texts shown. A value box, or a panel of them, has a usual width; that width is a floor of
// its size hints and never an explicit minimum width, which a layout would take instead of what the text needs and
// then squeeze the box below its text (the leading digits of a number lost). So the layout gives such a widget at
// least its usual width and never less than its texts need; when the window cannot hold them, the window's own
// minimum width grows instead, or (ValueLabel) the text is drawn smaller.

#include <QLabel>
#include <QSize>

#include <algorithm>
#include <utility>

namespace common_ui {

template <class Widget>
class AtLeastWide : public Widget {
public:
    template <class... Args>
    explicit AtLeastWide(int usualWidth, Args&&... args) : Widget(std::forward<Args>(args)...), usual_(usualWidth) {}

    QSize minimumSizeHint() const override { return Widened(Widget::minimumSizeHint()); }
    QSize sizeHint() const override { return Widened(Widget::sizeHint()); }

private:
    QSize Widened(QSize s) const {
        s.setWidth(std::max(s.width(), usual_));
        return s;
    }
    int usual_;
};

// A value box: at its usual width or as wide as its text at its font, which is what it asks for. Where the layout
// cannot give it that (the smallest window, long numbers at ten decimals) it draws its text smaller, down to
// kSmallestScale of its font, rather than cutting it; its minimum size is its text at that smallest size.
class ValueLabel : public QLabel {
public:
    static constexpr double kSmallestScale = 0.7;

    ValueLabel(int usualWidth, const QString& text, QWidget* parent = nullptr);
    // At least as wide as `widest` at the label's font (a read-out sized for the widest value it can show keeps its
    // width as its value changes); the usual width given at construction stays the floor.
    void KeepRoomFor(const QString& widest);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The font the text is drawn in at the present width: the label's own, or a smaller size of it.
    QFont DrawnFont() const;
    // The width the text has inside the box (without frame, margins and indent).
    int TextRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont Scaled(double scale) const;
    int Indent() const;
    int Extra() const;  // frame, margins and indent around the text
    const int usualFloor_;
    int usual_;
};

}  // namespace common_ui
