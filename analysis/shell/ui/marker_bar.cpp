/*
 * Shows one event marker as number, time and text in a narrow bar, and formats all markers as
 * lines for a list. A position on the time axis is turned into a marker index, and that index
 * fills the three labels. Bar and list share one time formatter, so they follow the same axis and
 * differ only in milliseconds. The bar keeps no markers: the caller passes them and the axis on
 * each call.
 */
#include "analysis/shell/ui/marker_bar.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/record_dialogs.h"
#include "common/numbers.h"
#include "common/ui/text_width.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace shell_ui {

namespace {
// t is in seconds from the start of the recording. On a clock axis it is added as a fraction of a
// day, so 43200 s adds 0.5; otherwise the axis offset is added and one decimal shown, and
// withMilliseconds has no effect.
QString MarkerTimeText(const shell::TimeAxis& axis, double t, bool withMilliseconds) {
    return axis.hms ? QString::fromStdString(shell::ClockText(axis.recordingStart + t / 86400.0, withMilliseconds))
                    : QString::fromStdString(common::FormatFixed(t + axis.OffsetSeconds(), 1));
}
}  // namespace

MarkerBar::MarkerBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("SpeedBarMar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFixedHeight(28);
    auto* mb = new QHBoxLayout(this);
    mb->setContentsMargins(6, 2, 6, 2);
    auto value = [&](const char* name, int usualWidth) {
        auto* l = new common_ui::AtLeastWide<QLabel>(usualWidth, this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 160));
        l->setPalette(p);
        return l;
    };
    mb->addWidget(new QLabel(QStringLiteral("Event Marker:"), this));
    number_ = value("Label22", 60);
    mb->addWidget(number_);
    mb->addWidget(new QLabel(QStringLiteral("Time: "), this));
    time_ = value("Label24", 80);
    mb->addWidget(time_);
    mb->addWidget(new QLabel(QStringLiteral("Text: "), this));
    text_ = value("Label26", 0);
    // The stretch factor gives the spare width to the text, the one part without a usual width.
    mb->addWidget(text_, 1);
    list_ = new QToolButton(this);
    list_->setObjectName(QStringLiteral("SpeedButton1"));
    list_->setText(QStringLiteral("List of Event Markers"));
    list_->setToolTip(QStringLiteral("List of Event Markers"));
    // The bar only passes the request on; opening the list is left to whoever connects to the
    // signal.
    connect(list_, &QToolButton::clicked, this, &MarkerBar::listRequested);
    mb->addWidget(list_);
}

// An index past the end clears the readout just as a negative one does. The index is zero-based
// but shown from 1: k = 0 of 12 markers reads "1/12".
void MarkerBar::ShowMarker(const shell::EventMarkers& m, const shell::TimeAxis& axis, int k) {
    if (k < 0 || k >= m.EventMarkerCount()) {
        Clear();
        return;
    }
    const auto i = static_cast<std::size_t>(k);
    number_->setText(QStringLiteral("%1/%2").arg(k + 1).arg(m.EventMarkerCount()));
    text_->setText(StoredText(m.EventMarkerLabels[i]));
    time_->setText(MarkerTimeText(axis, m.EventMarkerTimes[i], false));
}

void MarkerBar::ShowMarkerNear(const shell::EventMarkers& m, const shell::TimeAxis& axis, double key) {
    const int k = shell::NearestMarker(m.EventMarkerTimes, axis, key);
    // With no marker found the last readout stays; ShowMarker would clear it.
    if (k >= 0) ShowMarker(m, axis, k);
}

void MarkerBar::Clear() {
    number_->clear();
    time_->clear();
    text_->clear();
}

QStringList MarkerListLines(const shell::EventMarkers& m, const shell::TimeAxis& axis) {
    QStringList lines;
    if (!m.EventMarkersPresent) return lines;
    for (int k = 0; k < m.EventMarkerCount(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Both arguments go into one arg call, so a "%1" inside a marker's text is not taken for a
        // placeholder.
        lines << QStringLiteral("  %1\t-  %2")
                     .arg(MarkerTimeText(axis, m.EventMarkerTimes[i], true), StoredText(m.EventMarkerLabels[i]));
    }
    return lines;
}

QString MarkerListHeading(const shell::TimeAxis& axis) {
    return axis.hms ? QStringLiteral("Time (h:m:s:ms)  -  Text") : QStringLiteral("Time (s)  -  Text");
}

}  // namespace shell_ui
