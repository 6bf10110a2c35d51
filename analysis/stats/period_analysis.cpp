/*
 * Connects the session to the statistics functions. PeriodRR cuts a period's beats out of the
 * session, and both the Poincaré and the histogram computations take their input from it. The
 * histograms also need the period results already stored in the session, so those must be up to
 * date first. ExportContextOf gathers the settings and times that the text functions read.
 */
#include "analysis/stats/period_analysis.h"

#include "analysis/shell/period_statistics.h"

namespace stats {

// The span refers to the session's own beat storage, so it must not be used after the session is
// gone or its beats are replaced.
std::span<const float> PeriodRR(const shell::AnalysisSession& s, int p) {
    const shell::PeriodBeats range = shell::SelectPeriodBeats(s.beats, s.periods.PeriodStart[p], s.periods.PeriodEnd[p],
                                                              s.resampled.RecordingDuration);
    // A negative count would turn into a huge size in the casts below, so it is treated like an
    // empty period.
    if (range.Count() <= 0) return {};
    return std::span<const float>(s.beats.BeatRR)
        .subspan(static_cast<std::size_t>(range.First), static_cast<std::size_t>(range.Count()));
}

shell::OneBased<PoincareResult, 2> PoincareOfPeriods(const shell::AnalysisSession& s) {
    return {{ComputePoincare(PeriodRR(s, 1)), ComputePoincare(PeriodRR(s, 2))}};
}

HistogramFigures PeriodHistograms::Figures(int p) const {
    const HistogramResult& r = periods[p];
    return {r.HistMode, r.HistGaussPeak, r.HistVariabilityIndex};
}

PeriodHistograms ComputePeriodHistograms(const shell::AnalysisSession& s, int q, double xMin, double xMax) {
    PeriodHistograms h;
    // Both periods share one set of bins, so their bars can be compared position by position.
    h.bins = MakeHistogramBins(s.statistics.ClassInterval[q], xMin, xMax);
    const auto& res = s.results.PeriodResults;
    for (int p = 1; p <= 2; ++p)
        h.periods[p] = ComputeHistogram(h.bins, PeriodRR(s, p), q, res[shell::ResBeats](p, q),
                                        res[shell::ResMean](p, q), res[shell::ResSD](p, q));
    return h;
}

ExportContext ExportContextOf(const shell::AnalysisSession& s, bool hms, char sep, char windowSep) {
    ExportContext c;
    c.fileName = s.facts.CurrentFileName;
    c.time = {hms, s.facts.RecordingStart};
    c.window = WindowTimeTexts(c.time, s.view.ViewStart, s.view.ViewEnd, windowSep);
    c.longHeader = s.display.TimeFormatActual || s.view.Zoomed;
    c.periodStart = s.periods.PeriodStart;
    c.periodEnd = s.periods.PeriodEnd;
    c.decimalsBasic = s.system.DecimalsBasic;
    c.decimalsExtended = s.system.DecimalsExtended;
    c.sep = sep;
    return c;
}

}  // namespace stats
