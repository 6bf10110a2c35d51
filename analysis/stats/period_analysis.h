#pragma once
// The statistics computations over the session: a period's beats, the Poincaré figures and the histograms of both
// periods, and the context every export reads.

#include "analysis/shell/session.h"
#include "analysis/stats/histogram.h"
#include "analysis/stats/histogram_text.h"
#include "analysis/stats/poincare.h"
#include "analysis/stats/stat_text.h"

#include <span>

namespace stats {

// The RR intervals of period p (1 AWAKE, 2 SLEEP) as SelectPeriodBeats chooses them.
std::span<const float> PeriodRR(const shell::AnalysisSession& s, int p);

// NafilajSerije's figures of both periods.
shell::OneBased<PoincareResult, 2> PoincareOfPeriods(const shell::AnalysisSession& s);

// Both periods' histograms of quantity q over the drawn range [xMin, xMax] with the class interval of q.
// Throws common::UserError when the class interval does not suit the range.
struct PeriodHistograms {
    HistogramBins bins;
    shell::OneBased<HistogramResult, 2> periods{};
    HistogramFigures Figures(int p) const;
};
PeriodHistograms ComputePeriodHistograms(const shell::AnalysisSession& s, int q, double xMin, double xMax);

// The export context of the session: times on a clock axis when `hms`, `sep` as the locale's separator, the header
// texts T1..T3 of the analysed window formatted with `windowSep` ('.' or the locale's, as each window does).
ExportContext ExportContextOf(const shell::AnalysisSession& s, bool hms, char sep, char windowSep);

}  // namespace stats
