#pragma once
// The data editor ("Data Editor", TDataEditorForm): single RR intervals of the loaded recording corrected by
// dragging points of the tachogram up or down. It shows the original and the modified series of the current
// quantity; Accept commits the drags, Undo Last goes back to the last accepted state, Undo All to the state at
// opening, "< Use changes" writes the corrected series into the recording and Cancel leaves the recording as it
// was when the editor opened. The number of beats never changes. It is an analysis page without navigation,
// print or Save As: the page base gives its menu of preference sets, its Help menu and its marker bar.

#include "analysis/shell/beat_edits.h"
#include "analysis/shell/time_axis.h"
#include "analysis/shell/ui/analysis_page.h"

#include <qcustomplot.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace shell_ui {

// The editor's chart: a drag on a shown point of the drag series moves that point vertically; elsewhere the
// left button draws the zoom rectangle.
class EditorChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit EditorChart(QWidget* parent = nullptr) : QCustomPlot(parent) {}
    QCPGraph* dragGraph = nullptr;  // the modified series of the current quantity
    bool dragEnabled = false;       // "Manual" mode and points shown
    int grabPixels = 6;
    // Index of the shown point within the grab distance of a pixel position, or -1.
    int PointAt(const QPointF& pixel) const;

signals:
    void pointDragged(int index, double value, bool finished);
    void mouseMovedTo(double key);
    void rectZoomed();  // after the zoom rectangle has set both ranges

protected:
    void processRectZoom(QRect rect, QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int dragging_ = -1;
};

class TDataEditorForm : public AnalysisPageBase {
    Q_OBJECT
public:
    TDataEditorForm(AnalysisHost& host, QWidget* parent = nullptr);
    ~TDataEditorForm() override;

    // Commands.
    void btCloseClick();   // "< Use changes"
    void btCancelClick();  // "Cancel"
    void SbExitClick();
    void SbUnzoomClick();
    void sbManualClick();
    void sbAutomaticClick();
    void sbAcceptClick();
    void sbUndoLastClick();
    void sbUndoAllClick();
    void sbShowMarClick();
    void Grid1Click();

    // Shows the time window [from, to] (elapsed s), as the zoom rectangle does.
    void ZoomTo(double fromElapsed, double toElapsed);
    // The points of the modified series are shown (visible span <= 60 s), and their values (<= 30 s).
    bool PointsShown() const { return pointsShown_; }
    bool ValuesShown() const { return valuesShown_; }
    // The drag of point k to `value` (of the current quantity), as the mouse does it.
    void DragPoint(int k, double value, bool finished = true);

    const shell::BeatEditor& Editor() const { return editor_; }
    EditorChart* Chart() const { return Chart1; }

    EditorChart* Chart1 = nullptr;
    QCPGraph* Series1 = nullptr;  // "Modified Data", RR
    QCPGraph* Series4 = nullptr;  // "Original Data", RR
    QCPGraph* Series3 = nullptr;  // "Modified Data", HR
    QCPGraph* Series5 = nullptr;  // "Original Data", HR
    QToolButton *btBack = nullptr, *btCancel = nullptr, *SbExit = nullptr, *SbUnzoom = nullptr;
    QToolButton *sbManual = nullptr, *sbAutomatic = nullptr, *sbAccept = nullptr, *sbUndoLast = nullptr,
                *sbUndoAll = nullptr, *sbShowMar = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // the marker bar's list button
    QPlainTextEdit* Memo1 = nullptr;      // the "PROCEDURE" text
    QWidget* SpeedBarMar = nullptr;       // marker bar
    QLabel *MarkerNumber = nullptr, *MarkerText = nullptr, *MarkerTime = nullptr;

protected:
    void Opcija(const shell::PreferenceSet& p) override;
    int PreferencesPage() const override;
    void MarkersChanged() override;
    void ReturnToHost() override;  // the recording is as it was when the editor opened

private:
    void DefinirajSerije();
    void FillSeries();
    void NarisiGraf();
    void NarisiMarkerje();
    void UpdateModeControls();
    void OnMouseMoved(double key);
    void OnPointDragged(int index, double value, bool finished);
    double VisibleSpanSeconds() const;
    void FitValueRoom();
    // The pixels kept free above the highest beat (its point and value label) and below the lowest (its point).
    std::pair<double, double> BeatRoom() const;
    // After a zoom rectangle: the value range widens, as little as it must, so that the beats it shows keep that
    // room (a rectangle started just below the plot's top would cut the highest beat's label). The room follows
    // every later change of the plot's height until the value range is changed otherwise.
    void RoomAroundZoomedBeats();
    void FitZoomRoom();
    void FollowZoomRoom();
    // Places the value labels for the plot as it is laid out: each whole inside the plot and a blank apart from
    // the others; a label that cannot be so is hidden.
    void PlaceValueLabels();

    shell::AnalysisSession& session_;
    shell::BeatEditor editor_;
    shell::TimeAxis axis_;
    int quantity_ = 1;
    QWidget* memoSpacer_ = nullptr;  // fills the place of Memo1 while it is hidden
    bool pointsShown_ = false;
    bool valuesShown_ = false;
    bool showGrid_ = false;
    int pointSize_ = 5;
    QColor pointPen_, pointBrush_;
    std::vector<QCPItemText*> valueMarks_;
    std::vector<int> valueMarkBeats_;  // the beat (index in the drag series) of each value label
    int lastDragged_ = -1;             // the beat dragged last: its label is placed first
    std::vector<QCPItemStraightLine*> markerLines_;
    QCPRange fullKeys_, fullValues_;
    QCPRange beatValues_;      // the automatic value scale: the range of the beats, before the room for the points
    bool autoValues_ = false;  // the value scale is automatic
    struct ZoomRoom {
        QCPRange drawn;   // the value range the zoom rectangle drew
        QCPRange beats;   // the values of the beats inside it
        QCPRange shown;   // that range widened by the room, at
        int height = -1;  // this plot height in pixels
    };
    std::optional<ZoomRoom> zoomRoom_;
    QAction *Grid1 = nullptr, *ShowMarkers1 = nullptr;
};

}  // namespace shell_ui
