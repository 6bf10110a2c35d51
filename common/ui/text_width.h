#pragma once
// Widths that follow the texts shown. A value box, or a panel of them, has a usual width; that width is a floor of
// its size hints and never an explicit minimum width, which a layout takes instead of what the text needs and then
// squeezes the box below its text (a narrow window showed "30.9159" for 230.9159). So the layout gives such a
// widget at least its usual width and never less than its texts need; when the window cannot hold them, the
// window's own minimum width grows instead.

#include <QSize>

#include <algorithm>
#include <utility>

namespace common_ui {

template <class Widget>
class AtLeastWide : public Widget {
public:
    template <class... Args>
    explicit AtLeastWide(int usualWidth, Args&&... args) : Widget(std::forward<Args>(args)...), usual_(usualWidth) {}

    // A new usual width (a read-out sized for the widest value it can show, so that it does not jump).
    void SetUsualWidth(int usualWidth) {
        usual_ = usualWidth;
        this->updateGeometry();
    }

    QSize minimumSizeHint() const override { return Widened(Widget::minimumSizeHint()); }
    QSize sizeHint() const override { return Widened(Widget::sizeHint()); }

private:
    QSize Widened(QSize s) const {
        s.setWidth(std::max(s.width(), usual_));
        return s;
    }
    int usual_;
};

}  // namespace common_ui
