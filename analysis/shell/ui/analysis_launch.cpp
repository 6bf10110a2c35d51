#include "analysis/shell/ui/analysis_launch.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/main_window_state.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QVariant>
#include <QWidget>

#include <exception>
#include <optional>

namespace shell_ui {

namespace {

constexpr const char* kAnalysisKindProperty = "analysisKind";

// A shown page that asks to leave is deleted once its handler has returned.
void Release(QWidget* page) {
    if (!page) return;
    page->setProperty(kAnalysisKindProperty, QVariant());
    page->hide();
    page->deleteLater();
}

// PreveriIzracun with its message: true when the periods are accepted and their results stand.
bool CheckPeriods(AnalysisHost& host) {
    QWidget* parent = host.HostWidget();
    try {
        common_ui::BusyCursor busy;
        // The data range of the displayed quantity, which the histogram reads (kept whatever the scale mode).
        shell::AnalysisSession& s = host.Session();
        if (s.resampled.ResampledCount > 0) {
            const shell::SeriesRange r = shell::TachogramRange(s.resampled, shell::TimeAxis{});
            const int q = s.display.Quantity == 2 ? 2 : 1;
            host.DisplayState().QuantityMin[q] = q == 1 ? r.rrMin : r.hrMin;
            host.DisplayState().QuantityMax[q] = q == 1 ? r.rrMax : r.hrMax;
        }
        const shell::PeriodCheckOutcome outcome = shell::PreveriIzracun(host.Session(), host.CheckCache());
        if (outcome.Ok()) return true;
        common_ui::Prompts().Beep();
        common_ui::ShowError(parent, QString::fromStdString(outcome.Message));
    } catch (const std::exception& e) {
        // A failure inside the statistics ends the command with its message; the cache is not updated.
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

// ARClick / FFT1Click: both periods need 64 resampled samples; each short period is reported on its own.
bool CheckSpectralLength(AnalysisHost& host) {
    const std::vector<std::string> messages = shell::SpectralLengthMessages(host.Session());
    for (const std::string& m : messages) {
        common_ui::Prompts().Beep();
        common_ui::Prompts().Message(host.HostWidget(), common_ui::Icon::Warning, QString::fromStdString(m),
                                     common_ui::Ok);
    }
    return messages.empty();
}

}  // namespace

QWidget* LaunchAnalysis(AnalysisHost& host, AnalysisKind kind) {
    QWidget* parent = host.HostWidget();
    try {
        const AnalysisPageRow* row = host.Pages().Find(kind);
        if (!row) return nullptr;
        if (row->spectralLengthTest && !CheckSpectralLength(host)) return nullptr;
        if (row->periodCheck && !CheckPeriods(host)) return nullptr;

        if (!row->factory) {
            common_ui::Inform(parent, row->caption + QStringLiteral(" is not available in this version."));
            return nullptr;
        }
        QWidget* page = nullptr;
        {
            common_ui::BusyCursor busy;
            page = row->factory(host);
        }
        if (!page) return nullptr;
        page->setProperty(kAnalysisKindProperty, static_cast<int>(kind));
        if (page->windowTitle().isEmpty()) page->setWindowTitle(row->caption);
        host.ShowAnalysisPage(page, row->hidesMarkerBar);
        return page;
    } catch (const std::exception& e) {
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QWidget* NavigateToAnalysis(AnalysisHost& host, AnalysisKind kind, QWidget* from) {
    QWidget* page = LaunchAnalysis(host, kind);
    if (page && page != from) Release(from);
    return page;
}

void ReturnToTachogram(AnalysisHost& host, QWidget* from) {
    host.ReturnToTachogram();
    Release(from);
}

}  // namespace shell_ui
