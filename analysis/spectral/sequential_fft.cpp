/*
 * Steps a fixed span across the visible window and runs each segment through a single FftSpectra,
 * giving both periods the same span and keeping the result of period 1.
 */
#include "analysis/spectral/sequential_fft.h"

namespace spectral {

std::vector<SegmentBands> SequentialFft(const shell::ResampledSeries& resampled, double viewStart, double viewEnd,
                                        double segmentLength, const FftOptions& options, const BandTable& bands,
                                        bool fineSampling) {
    BandTable middle = bands;
    middle.BandEnabled[0] = false;
    middle.BandEnabled[4] = false;
    std::vector<SegmentBands> out;
    const double step = segmentLength > 0 ? segmentLength : viewEnd - viewStart;
    if (!(step > 0)) return out;
    FftSpectra spectra;
    // The 1e-9 absorbs rounding in the summed t; a shorter remainder is dropped, so 0 to 700 with
    // step 300 gives two segments.
    for (double t = viewStart; t + step <= viewEnd + 1e-9; t += step) {
        shell::Periods periods;
        periods.PeriodStart[1] = periods.PeriodStart[2] = t;
        periods.PeriodEnd[1] = periods.PeriodEnd[2] = t + step;
        spectra.Prepare(resampled, periods, fineSampling);
        spectra.Compute(options, middle, shell::OneBased<double, 2>{});
        out.push_back(SegmentBands{t, t + step, spectra.Result(1)});
    }
    return out;
}

}  // namespace spectral
