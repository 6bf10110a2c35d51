/*
 * Drives the spectrum pages through the menu actions and events of a real main window. Setup
 * installs the launcher and both pages before the recording starts. Each test then opens a page,
 * works it, and reads the outcome from the page's widgets or the session settings. A page has to
 * be left before another of its type is opened, because pages are looked up by type under the
 * form.
 */
#pragma once
// The main window on the example recording with both spectrum pages installed and the periods placed, the
// messages of the start forgotten.

#include "analysis/spectral/ui/ar_form.h"
#include "analysis/spectral/ui/fft_form.h"
#include "tests/analysis/shell/ui/main_form_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace qumo_test {

class SpectralPageTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        shell_ui::InstallAnalysisLaunch(parts);
        spectral_ui::InstallFftPage(parts.pages);
        spectral_ui::InstallARPage(parts.pages);
        StartWithRecording();
        SetPeriods(600, 6000, 14000, 20000);
        // Tests can now count messages from zero.
        prompts.messages.clear();
    }

    void SetPeriods(double a0, double a1, double s0, double s1) {
        MainFormTest::SetPeriods(a0, a1, s0, s1);
        S().periods.PeriodsPlaced = true;
    }

    // Returns null if no such page exists after the action, so callers assert on the result first.
    spectral_ui::TFFTAnForm* OpenFft() {
        form->action(QStringLiteral("FFT1"))->trigger();
        QApplication::processEvents();
        return form->findChild<spectral_ui::TFFTAnForm*>();
    }
    spectral_ui::TARAnForm* OpenAR() {
        form->action(QStringLiteral("AR1"))->trigger();
        QApplication::processEvents();
        return form->findChild<spectral_ui::TARAnForm*>();
    }
    // Leaves a page for the tachogram and lets it free itself.
    void Leave(shell_ui::AnalysisPageBase* page) {
        page->TachogramClick();
        QApplication::processEvents();
        // processEvents does not reliably deliver deferred deletes, so they are flushed here; the
        // caller's page pointer may dangle afterwards.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The mouse moved to the middle of the chart's plot.
    static void MouseToTheMiddle(spectral_ui::SpectrumChart* chart) {
        // Replotting brings the layout up to date, so the centre is taken from the current plot
        // rectangle.
        chart->replot();
        const QPointF inside = chart->axisRect()->rect().center();
        QMouseEvent move(QEvent::MouseMove, inside, chart->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
    }
    template <class T>
    static T* Child(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    static QString Cell(QTableWidget* t, int row, int column) {
        const QTableWidgetItem* item = t->item(row, column);
        // A missing item and an empty cell both read as an empty string.
        return item ? item->text() : QString();
    }
    int Common(int index) const {
        return shell::pref::Get(form->Session().settings.CommonSettings, shell::pref::CommonIntKey{index});
    }
};

}  // namespace qumo_test
