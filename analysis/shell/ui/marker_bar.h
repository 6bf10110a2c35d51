#pragma once
// The event-marker bar (SpeedBarMar) of the tachogram and of the analysis pages: the marker nearest to the mouse
// as "k/n", its time and its text, and the button of the marker list. One look and one height wherever it is shown.

#include "analysis/shell/session.h"
#include "analysis/shell/time_axis.h"

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

namespace shell_ui {

class MarkerBar : public QFrame {
    Q_OBJECT
public:
    explicit MarkerBar(QWidget* parent = nullptr);

    // Shows marker k (0-based) of `markers`; a negative k clears the readout.
    void ShowMarker(const shell::EventMarkers& markers, const shell::TimeAxis& axis, int k);
    // Shows the marker nearest to the axis value `key`.
    void ShowMarkerNear(const shell::EventMarkers& markers, const shell::TimeAxis& axis, double key);
    void Clear();

    QLabel* Number() const { return number_; }  // Label22
    QLabel* Time() const { return time_; }      // Label24
    QLabel* Text() const { return text_; }      // Label26
    QToolButton* ListButton() const { return list_; }

signals:
    void listRequested();

private:
    QLabel* number_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* text_ = nullptr;
    QToolButton* list_ = nullptr;
};

// The lines of the marker list ("  <time>\t-  <text>"), times as the axis shows them.
QStringList MarkerListLines(const shell::EventMarkers& markers, const shell::TimeAxis& axis);
// The heading of the marker list for the axis.
QString MarkerListHeading(const shell::TimeAxis& axis);

}  // namespace shell_ui
