#include "analysis/shell/ui/analysis_launch.h"

#include "analysis/shell/tachogram_view.h"
#include "analysis/shell/ui/main_window_state.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QWidget>

#include <exception>
#include <optional>

namespace shell_ui {

namespace {

int Slot(AnalysisKind kind) { return static_cast<int>(kind); }

// A shown page that asks to leave is deleted once its handler has returned.
void Release(QWidget* page) {
    if (!page) return;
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
        common_ui::Prompts().Message(host.HostWidget(), common_ui::Icon::Warning, QStringLiteral("Warning"),
                                     QString::fromStdString(m), common_ui::Ok);
    }
    return messages.empty();
}

}  // namespace

QString AnalysisTitle(AnalysisKind kind) {
    switch (kind) {
        case AnalysisKind::Statistics:
            return QStringLiteral("Statistics");
        case AnalysisKind::Segmented:
            return QStringLiteral("Segmented Statistics");
        case AnalysisKind::Histogram:
            return QStringLiteral("Histogram");
        case AnalysisKind::Poincare:
            return QStringLiteral("Poincare Plot");
        case AnalysisKind::Autoregressive:
            return QStringLiteral("Autoregressive Spectrum");
        case AnalysisKind::FFT:
            return QStringLiteral("FFT Spectrum");
        case AnalysisKind::DataEditor:
            return QStringLiteral("Data Editor");
    }
    return {};
}

AnalysisRegistry& AnalysisRegistry::Instance() {
    static AnalysisRegistry registry;
    return registry;
}

void AnalysisRegistry::Register(AnalysisKind kind, AnalysisFactory factory) {
    factories_[Slot(kind)] = std::move(factory);
}

void AnalysisRegistry::Unregister(AnalysisKind kind) { factories_[Slot(kind)] = nullptr; }

const AnalysisFactory* AnalysisRegistry::Find(AnalysisKind kind) const {
    const AnalysisFactory& f = factories_[Slot(kind)];
    return f ? &f : nullptr;
}

QWidget* LaunchAnalysis(AnalysisHost& host, AnalysisKind kind) {
    QWidget* parent = host.HostWidget();
    try {
        if (kind == AnalysisKind::Autoregressive || kind == AnalysisKind::FFT) {
            if (!CheckSpectralLength(host)) return nullptr;
        }
        // The data editor needs no period check.
        if (kind != AnalysisKind::DataEditor && !CheckPeriods(host)) return nullptr;

        const AnalysisFactory* factory = AnalysisRegistry::Instance().Find(kind);
        if (!factory) {
            common_ui::Inform(parent, AnalysisTitle(kind) + QStringLiteral(" is not available in this version."));
            return nullptr;
        }
        QWidget* page = nullptr;
        {
            common_ui::BusyCursor busy;
            page = (*factory)(host);
        }
        if (!page) return nullptr;
        host.ShowAnalysisPage(page, kind != AnalysisKind::Statistics);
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
