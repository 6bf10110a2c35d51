// The data editor on the main window: drags, Accept, Undo, "< Use changes" and Cancel as the recording sees them,
// the visibility rules of the points, and a picture of the editor for a person to look at.

#include "main_form_fixture.h"

#include "analysis/shell/ui/data_editor_form.h"
#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/shell/ui/record_dialogs.h"

#include <QAction>
#include <QMouseEvent>
#include <QToolButton>

namespace qumo_test {
namespace {

class DataEditorTest : public LaunchedMainFormTest {
protected:
    shell_ui::TDataEditorForm* OpenEditor() {
        form->action(QStringLiteral("DataEditor1"))->trigger();
        QApplication::processEvents();
        auto* editor = form->findChild<shell_ui::TDataEditorForm*>();
        if (editor) {
            editor->Chart1->replot();
            QApplication::processEvents();
        }
        return editor;
    }

    static void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Drags beat k with the mouse from its point to the pixel row of `value`.
    static void MouseDrag(shell_ui::TDataEditorForm* ed, int k, double value) {
        shell_ui::EditorChart* c = ed->Chart1;
        auto it = c->dragGraph->data()->constBegin() + k;
        const QPointF from(c->xAxis->coordToPixel(it->key), c->yAxis->coordToPixel(it->value));
        const QPointF to(from.x(), c->yAxis->coordToPixel(value));
        Mouse(c, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The beat with the longest interval.
    std::size_t HighestBeat() {
        const std::vector<float>& rr = S().beats.BeatRR;
        const auto count = static_cast<std::ptrdiff_t>(S().beats.BeatCount + 1);
        return static_cast<std::size_t>(std::max_element(rr.begin(), rr.begin() + count) - rr.begin());
    }

    // Zooms to 28 s around beat `high`, then drags a zoom rectangle from a few pixels below the plot's top (below
    // the beat's label, above its point) down to near the bottom, around the beat: from `left` of the way from
    // the beat to the plot's left edge to `right` of the way to its right edge.
    void ZoomRectangleFromJustBelowTheTop(shell_ui::TDataEditorForm* ed, std::size_t high, double left = 0.4,
                                          double right = 0.4) {
        shell_ui::EditorChart* c = ed->Chart1;
        const double t = S().beats.BeatTime[high];
        ed->ZoomTo(t - 14, t + 14);
        c->replot();
        QApplication::processEvents();
        const QRect before = c->axisRect()->rect();
        const double x = c->xAxis->coordToPixel(c->dragGraph->data()->at(static_cast<int>(high))->key);
        const double top = before.top() + 10;  // between the label's top and the point
        ASSERT_GT(c->yAxis->coordToPixel(S().beats.BeatRR[high]), top + 6);
        const QPointF from(x - left * (x - before.left()), top);
        const QPointF to(x + right * (before.right() - x), before.bottom() - 2);
        Mouse(c, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(c, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        c->replot();
        QApplication::processEvents();
        ASSERT_LT(c->xAxis->range().size(), 28 * 0.9);  // the rectangle zoomed
        ASSERT_TRUE(ed->ValuesShown());
    }

    // The value label of the drag series' point k, or nullptr.
    static const QCPItemText* LabelOf(const shell_ui::EditorChart* c, int k) {
        const double key = c->dragGraph->data()->at(k)->key;
        for (int i = 0; i < c->itemCount(); ++i) {
            auto* text = qobject_cast<QCPItemText*>(c->item(i));
            if (text && text->position->coords().x() == key) return text;
        }
        return nullptr;
    }

    // Beat `high`'s point and its whole value label lie inside the plot, and the legend covers neither.
    static void ExpectHighestBeatWhole(shell_ui::TDataEditorForm* ed, std::size_t high) {
        shell_ui::EditorChart* c = ed->Chart1;
        const QRect plot = c->axisRect()->rect();
        const QCPGraphData& beat = *c->dragGraph->data()->at(static_cast<int>(high));
        const QPointF centre(c->xAxis->coordToPixel(beat.key), c->yAxis->coordToPixel(beat.value));
        const double radius = c->dragGraph->scatterStyle().size() / 2.0;
        const QRectF point(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
        EXPECT_GT(point.top(), plot.top());
        EXPECT_LT(point.bottom(), plot.bottom());
        const QCPItemText* label = LabelOf(c, static_cast<int>(high));
        ASSERT_NE(label, nullptr);
        const QRectF labelRect(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
        EXPECT_GE(labelRect.top(), plot.top());
        ASSERT_TRUE(c->legend->visible());
        const QRectF legend(c->legend->outerRect());
        EXPECT_FALSE(legend.intersects(point)) << "legend over the point";
        EXPECT_FALSE(legend.intersects(labelRect)) << "legend over the label";
    }

    // The text rectangle of a value label in pixels, as the last replot placed it (its box without the padding).
    static QRectF TextRect(const QCPItemText* label) {
        const QMargins pad = label->padding();
        return QRectF(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition())
            .adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom());
    }

    // Every value label shown lies whole inside the plot, and no two come nearer than a blank on a line (nor
    // overlap at all). Returns how many are shown.
    static int ExpectShownLabelsWholeAndApart(const shell_ui::EditorChart* c) {
        const QRectF plot(c->axisRect()->rect());
        std::vector<std::pair<QString, QRectF>> shown;
        for (int i = 0; i < c->itemCount(); ++i) {
            auto* label = qobject_cast<QCPItemText*>(c->item(i));
            if (!label || !label->visible()) continue;
            const QRectF text = TextRect(label);
            EXPECT_TRUE(plot.contains(text))
                << "\"" << label->text().toStdString() << "\" at " << text.left() << ".." << text.right() << " x "
                << text.top() << ".." << text.bottom() << " outside the plot " << plot.left() << ".." << plot.right()
                << " x " << plot.top() << ".." << plot.bottom();
            for (const auto& [other, rect] : shown) {
                const double blank = QFontMetricsF(label->font()).horizontalAdvance(QLatin1Char(' '));
                EXPECT_FALSE(text.adjusted(-blank, 0, blank, 0).intersects(rect))
                    << "\"" << label->text().toStdString() << "\" and \"" << other.toStdString() << "\" run together";
            }
            shown.emplace_back(label->text(), text);
        }
        return static_cast<int>(shown.size());
    }

    // The main window at `size`, or as small as it goes for 1 x 1; then its layout and the chart's queued replot.
    void ResizeTo(QSize size) {
        if (size == QSize(1, 1)) {
            ShrinkToSmallest();
        } else {
            form->resize(size);
        }
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    // Waits for the closed editor to be freed.
    void Settle() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

TEST_F(DataEditorTest, MouseDragAcceptAndUseChangesWriteTheRecording) {
    const std::vector<float> rrBefore = S().beats.BeatRR;
    const std::vector<float> timeBefore = S().beats.BeatTime;
    const std::uint64_t revision = S().Revision;
    const int k = 1000;
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_FALSE(Chart()->isVisible());          // the tachogram face is replaced by the editor
    EXPECT_FALSE(form->menuBar()->isVisible());  // and the editor's menu replaces the main menu
    EXPECT_EQ(ed->Series1->dataCount(), S().beats.BeatCount + 1);

    const double t = timeBefore[static_cast<std::size_t>(k)];
    ed->ZoomTo(t - 20, t + 20);
    ASSERT_TRUE(ed->PointsShown());
    ed->Chart1->replot();
    const double target = rrBefore[static_cast<std::size_t>(k)] + 250.0;
    MouseDrag(ed, k, target);
    const double dragged = ed->Editor().Modified()[static_cast<std::size_t>(k)];
    EXPECT_NEAR(dragged, target, 5.0);  // one pixel row
    EXPECT_DOUBLE_EQ((ed->Series1->data()->constBegin() + k)->value, dragged);
    EXPECT_EQ(S().beats.BeatRR[static_cast<std::size_t>(k)], rrBefore[static_cast<std::size_t>(k)]);

    ed->sbAccept->click();
    EXPECT_DOUBLE_EQ((ed->Series4->data()->constBegin() + k)->value, dragged);  // "Original Data" follows Accept
    const double shift = (dragged - rrBefore[static_cast<std::size_t>(k)]) / 1000.0;
    EXPECT_NEAR((ed->Series1->data()->constBegin() + k + 1)->key - timeBefore[static_cast<std::size_t>(k + 1)], shift,
                1e-3);

    ed->btBack->click();
    Settle();
    EXPECT_EQ(form->findChild<shell_ui::TDataEditorForm*>(), nullptr);
    EXPECT_TRUE(Chart()->isVisible());
    EXPECT_TRUE(form->menuBar()->isVisible());
    EXPECT_FLOAT_EQ(S().beats.BeatRR[static_cast<std::size_t>(k)], static_cast<float>(dragged));
    EXPECT_NEAR(S().beats.BeatTime.back() - timeBefore.back(), shift, 1e-2);
    EXPECT_TRUE(S().facts.DataEdited);
    EXPECT_EQ(S().Revision, revision + 1);
    EXPECT_EQ(S().beats.BeatRR.size(), rrBefore.size());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DataEditorTest, HeartRateDragUndoAndVisibilityRules) {
    form->ShowHRClick();
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->Series3->visible());
    EXPECT_FALSE(ed->Series1->visible());
    EXPECT_EQ(ed->Chart1->yAxis->label(), QStringLiteral("Heart Rate (bpm)"));

    const double t = S().beats.BeatTime[500];
    ed->ZoomTo(t, t + 90);
    EXPECT_FALSE(ed->PointsShown());
    ed->ZoomTo(t, t + 45);
    EXPECT_TRUE(ed->PointsShown());
    EXPECT_FALSE(ed->ValuesShown());
    ed->ZoomTo(t, t + 20);
    EXPECT_TRUE(ed->ValuesShown());

    ed->DragPoint(505, 50.0);
    ed->sbAccept->click();
    EXPECT_DOUBLE_EQ(ed->Editor().Modified()[505], 1200.0);
    ed->DragPoint(506, 40.0);
    EXPECT_TRUE(ed->sbUndoLast->isEnabled());
    ed->sbUndoLast->click();
    EXPECT_DOUBLE_EQ(ed->Editor().Modified()[505], 1200.0);
    EXPECT_DOUBLE_EQ(ed->Editor().Modified()[506], S().beats.BeatRR[506]);
    ed->sbUndoAll->click();
    EXPECT_FALSE(ed->Editor().Changed());

    // Automatic mode hides the procedure and the edit buttons and stops the drag.
    ed->sbAutomatic->click();
    EXPECT_FALSE(ed->sbAccept->isVisible());
    EXPECT_FALSE(ed->Memo1->isVisible());
    EXPECT_FALSE(ed->Chart1->dragEnabled);
    ed->sbManual->click();
    EXPECT_TRUE(ed->sbAccept->isVisible());

    ed->SbUnzoomClick();
    EXPECT_NEAR(ed->Chart1->xAxis->range().upper, S().beats.BeatTime.back(), 1e-3);
    EXPECT_FALSE(ed->PointsShown());

    ed->DragPoint(505, 50.0);
    ed->btBack->click();
    Settle();
    EXPECT_FLOAT_EQ(S().beats.BeatRR[505], 1200.0f);
}

// Cancel leaves the recording as it was when the editor opened: changes used earlier stay, and so does
// DataEdited. (Reloading the file on Cancel dropped them.)
TEST_F(DataEditorTest, CancelKeepsEarlierChangesAndDataEdited) {
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    ed->DragPoint(300, 1300.0);
    ed->btBack->click();
    Settle();
    ASSERT_FLOAT_EQ(S().beats.BeatRR[300], 1300.0f);
    const std::vector<float> rr = S().beats.BeatRR;
    const std::vector<float> time = S().beats.BeatTime;
    const std::vector<float> resampled = S().resampled.ResampledRR;
    const std::uint64_t revision = S().Revision;

    ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    ed->DragPoint(400, 1500.0);
    ed->sbAccept->click();
    ed->btCancel->click();
    Settle();
    EXPECT_EQ(form->findChild<shell_ui::TDataEditorForm*>(), nullptr);
    EXPECT_TRUE(Chart()->isVisible());
    EXPECT_EQ(S().beats.BeatRR, rr);
    EXPECT_EQ(S().beats.BeatTime, time);
    EXPECT_EQ(S().resampled.ResampledRR, resampled);
    EXPECT_TRUE(S().facts.DataEdited);
    EXPECT_EQ(S().Revision, revision);
}

// Markers switched on in the editor: after Cancel and after "< Use changes" the main window's bar, marker lines,
// menu check and button all show them; switched off again, all four are off.
TEST_F(DataEditorTest, MarkerDisplayAgreesAfterTheEditor) {
    if (S().markers.EventMarkersShown) form->action(QStringLiteral("ShowMarkers1"))->trigger();
    ASSERT_FALSE(S().markers.EventMarkersShown);
    auto* button = form->findChild<QToolButton*>(QStringLiteral("sbShowMar"));
    ASSERT_NE(button, nullptr);
    for (const bool useChanges : {false, true, false}) {
        shell_ui::TDataEditorForm* ed = OpenEditor();
        ASSERT_NE(ed, nullptr);
        ed->sbShowMar->click();
        (useChanges ? ed->btBack : ed->btCancel)->click();
        Settle();
        const bool on = S().markers.EventMarkersShown;
        SCOPED_TRACE(on ? "shown" : "hidden");
        EXPECT_EQ(form->MarkerBar()->isVisible(), on);
        EXPECT_EQ(Chart()->markerGraph()->visible(), on);
        EXPECT_EQ(Chart()->markerGraph()->dataCount(), on ? 6 : Chart()->markerGraph()->dataCount());
        EXPECT_EQ(form->action(QStringLiteral("ShowMarkers1"))->isChecked(), on);
        EXPECT_EQ(button->isChecked(), on);
    }
}

// The automatic value axis spans the beats the editor shows, the outliers included; in Automatic mode the Manual
// and Automatic buttons stay where they were.
TEST_F(DataEditorTest, ValueAxisSpansTheBeatsAndModeButtonsStayTogether) {
    ASSERT_TRUE(form->State().AutoScale);
    S().beats.BeatRR[500] = 2600.0f;  // outliers the smoothed tachogram does not reach
    S().beats.BeatRR[900] = 240.0f;
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    const QCPRange values = ed->Chart1->yAxis->range();
    EXPECT_LE(values.lower, 240.0);
    EXPECT_GE(values.upper, 2600.0);
    EXPECT_LT(values.size(), 2 * (2600.0 - 240.0));

    const int gap = ed->sbAutomatic->y() - ed->sbManual->y();
    ed->sbAutomatic->click();
    QApplication::processEvents();
    EXPECT_FALSE(ed->Memo1->isVisible());
    EXPECT_EQ(ed->sbAutomatic->y() - ed->sbManual->y(), gap);
    ed->btCancel->click();
    Settle();
}

// On the automatic scale no beat lies on the frame: at a small and at a large window, the highest beat's point and
// its value label and the lowest beat's point stand inside the plot.
TEST_F(DataEditorTest, ExtremeBeatsAndTheTopValueLabelStayInsideThePlot) {
    ASSERT_TRUE(form->State().AutoScale);
    const std::vector<float>& rr = S().beats.BeatRR;
    const std::vector<float>& bt = S().beats.BeatTime;
    const auto count = static_cast<std::ptrdiff_t>(S().beats.BeatCount + 1);
    const auto high = std::max_element(rr.begin(), rr.begin() + count) - rr.begin();
    const auto low = std::min_element(rr.begin(), rr.begin() + count) - rr.begin();
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    shell_ui::EditorChart* c = ed->Chart1;
    for (const QSize size : {QSize(1150, 640), QSize(1600, 1150)}) {
        SCOPED_TRACE(size.height());
        form->resize(size);
        QApplication::processEvents();
        for (const auto k : {high, low}) {
            const double t = bt[static_cast<std::size_t>(k)];
            ed->ZoomTo(t - 10, t + 10);
            c->replot();
            QApplication::processEvents();  // a queued replot with the room for this height
            ASSERT_TRUE(ed->ValuesShown());
            const QRect plot = c->axisRect()->rect();
            const double y = c->yAxis->coordToPixel(rr[static_cast<std::size_t>(k)]);
            const double radius = (c->dragGraph->scatterStyle().size() + 1) / 2.0;
            EXPECT_GT(y - radius, plot.top());
            EXPECT_LT(y + radius, plot.bottom());
            if (k != high) continue;
            // The value label above the highest point is whole.
            const QCPItemText* label = LabelOf(c, static_cast<int>(k));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->top->pixelPosition().y(), plot.top());
        }
    }
    ed->btCancel->click();
    Settle();
}

// At the smallest window a zoom rectangle started a few pixels below the plot's top (the highest beat's point
// inside it, its value label above it) leaves the point and the whole label inside the plot: the value range
// widens as much as they need.
TEST_F(DataEditorTest, AZoomRectangleFromJustBelowTheTopKeepsTheHighestLabelWhole) {
    ASSERT_TRUE(form->State().AutoScale);
    const std::size_t high = HighestBeat();
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    ShrinkToSmallest();
    ZoomRectangleFromJustBelowTheTop(ed, high);
    ExpectHighestBeatWhole(ed, high);
    ed->btCancel->click();
    Settle();
}

// The room a zoom rectangle made follows every later size of the window: made at full size with the highest beat
// near the right edge (under the plot's top-right corner), the beat's point and label stay whole and clear of the
// legend at a half-size window and at the smallest one, and the full size gets back the range it had.
TEST_F(DataEditorTest, TheRoomOfAZoomRectangleFollowsEveryResize) {
    ASSERT_TRUE(form->State().AutoScale);
    const std::size_t high = HighestBeat();
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    form->resize(1400, 900);
    QApplication::processEvents();
    ZoomRectangleFromJustBelowTheTop(ed, high, 0.8, 0.1);
    const shell_ui::EditorChart* c = ed->Chart1;
    const QCPRange keys = c->xAxis->range();
    ASSERT_GT(c->dragGraph->data()->at(static_cast<int>(high))->key, keys.lower + 0.8 * keys.size());
    ExpectHighestBeatWhole(ed, high);
    const QCPRange atFullSize = ed->Chart1->yAxis->range();
    for (const QSize size : {QSize(700, 450), QSize(1, 1), QSize(1400, 900)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        ResizeTo(size);
        ed->Chart1->replot();
        ExpectHighestBeatWhole(ed, high);
    }
    EXPECT_EQ(ed->Chart1->yAxis->range(), atFullSize);
    ed->btCancel->click();
    Settle();
}

// Over a stretch of dense beats, every value label shown lies whole inside the plot and apart from the others, at
// a large window, at the smallest one and at full screen, with 10 decimals set; at the large sizes every beat keeps
// its label. (At the smallest window a label at the left edge lost its first digit and neighbours ran together.)
TEST_F(DataEditorTest, ValueLabelsStayWholeAndApartAtEverySize) {
    S().system.DecimalsBasic = S().system.DecimalsExtended = 10;
    for (const bool hr : {true, false}) {
        SCOPED_TRACE(hr ? "HR" : "RR");
        hr ? form->ShowHRClick() : form->ShowRRClick();
        shell_ui::TDataEditorForm* ed = OpenEditor();
        ASSERT_NE(ed, nullptr);
        shell_ui::EditorChart* c = ed->Chart1;
        form->resize(1400, 900);
        QApplication::processEvents();
        ed->ZoomTo(83, 100);
        ASSERT_TRUE(ed->ValuesShown());
        const int beats =
            static_cast<int>(std::count_if(c->dragGraph->data()->constBegin(), c->dragGraph->data()->constEnd(),
                                           [&](const QCPGraphData& d) { return c->xAxis->range().contains(d.key); }));
        ASSERT_GT(beats, 15);
        for (const QSize size : {QSize(1400, 900), QSize(1, 1), QSize(1920, 1200)}) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
            ResizeTo(size);
            c->replot();
            const int shown = ExpectShownLabelsWholeAndApart(c);
            if (size.width() == 1) {
                EXPECT_GE(shown, 3);
            } else {
                EXPECT_EQ(shown, beats);
            }
        }
        ed->btCancel->click();
        Settle();
    }
}

// The highest beat of a zoom dragged with the mouse up to the plot's top row, or beyond it, keeps its whole value
// label in view, at a large, a half-size and the smallest window; the other labels stay whole and apart. (Above
// its point the label lay beyond the plot's top: hidden at a large window, cut at a half-size one.)
TEST_F(DataEditorTest, ADraggedBeatKeepsItsLabelInView) {
    form->ShowHRClick();
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    shell_ui::EditorChart* c = ed->Chart1;
    for (const QSize size : {QSize(1400, 900), QSize(700, 450), QSize(1, 1)}) {
        for (const int beyond : {0, 30}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << " x " << size.height() << ", " << beyond << " pixels above the top");
            ed->sbUndoAll->click();
            ResizeTo(size);
            ed->ZoomTo(83, 100);
            c->replot();
            QApplication::processEvents();
            ASSERT_TRUE(ed->ValuesShown());
            const auto data = c->dragGraph->data();
            auto high = data->findBegin(c->xAxis->range().lower, false);
            for (auto it = high; it != data->findEnd(c->xAxis->range().upper, false); ++it)
                if (it->value > high->value) high = it;
            const int k = static_cast<int>(high - data->constBegin());
            const double target = c->yAxis->pixelToCoord(c->axisRect()->top() - beyond);
            MouseDrag(ed, k, target);
            ASSERT_NEAR(c->dragGraph->data()->at(k)->value, target, 0.5);  // the mouse moved the beat
            c->replot();
            QApplication::processEvents();
            const QCPItemText* label = LabelOf(c, k);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->visible());
            EXPECT_EQ(label->text(),
                      QString::fromStdString(common::FormatFixed(c->dragGraph->data()->at(k)->value, 1)));
            EXPECT_TRUE(QRectF(c->axisRect()->rect()).contains(TextRect(label)));
            ExpectShownLabelsWholeAndApart(c);
        }
    }
    ed->btCancel->click();
    Settle();
}

TEST_F(DataEditorTest, MarkersAndPicture) {
    shell_ui::TDataEditorForm* ed = OpenEditor();
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(S().markers.EventMarkersPresent);
    const bool shown = S().markers.EventMarkersShown;
    ed->sbShowMar->click();
    EXPECT_EQ(S().markers.EventMarkersShown, !shown);
    EXPECT_EQ(ed->SpeedBarMar->isVisible(), !shown);
    if (shown) ed->sbShowMar->click();
    EXPECT_TRUE(ed->SpeedBarMar->isVisible());

    prompts.dialogs.push_back([](QDialog& d) {
        auto* list = qobject_cast<shell_ui::MarkerDialog*>(&d);
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_EQ(list->Label1->text(), QStringLiteral("Time (s)  -  Text"));
            EXPECT_EQ(list->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 6);
            EXPECT_TRUE(list->Memo1->toPlainText().startsWith(QStringLiteral("  ")));
        }
        return int(QDialog::Accepted);
    });
    ed->SpeedButton1->click();
    EXPECT_EQ(prompts.dialogsRun, 1);

    // A window of 28 s around a marker with one dragged beat, for a person to look at.
    const double m = S().markers.EventMarkerTimes[1];
    const auto& bt = S().beats.BeatTime;
    const auto k = static_cast<int>(std::lower_bound(bt.begin(), bt.end(), static_cast<float>(m)) - bt.begin());
    ed->ZoomTo(m - 14, m + 14);
    EXPECT_TRUE(ed->ValuesShown());
    EXPECT_FALSE(ed->MarkerText->text().isEmpty());
    ed->DragPoint(k + 3, S().beats.BeatRR[static_cast<std::size_t>(k + 3)] + 200.0);
    ed->Chart1->replot();
    QApplication::processEvents();
    const QString path = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/data_editor.png");
    EXPECT_TRUE(form->grab().save(path));
    ed->btCancel->click();
    Settle();
}

}  // namespace
}  // namespace qumo_test
