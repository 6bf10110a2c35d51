#pragma once
// The report dialog's computation (TReportForm): FFT band powers of the visible part of the tachogram, for the
// whole visible window or segment by segment, through the same computation as the FFT window. Only the VLF, LF
// and HF bands of the band table take part. No command of the program shows the dialog, so nothing reads these
// results yet.

#include "analysis/shell/session.h"
#include "analysis/spectral/fft_spectrum.h"

#include <vector>

namespace spectral {

struct SegmentBands {
    double start = 0, end = 0;  // elapsed s
    FftPeriodResult result;     // `valid` false (with its message) for a segment too short for a spectrum
};

// Segments of `segmentLength` seconds from viewStart while they end by viewEnd; a length of 0 or less: the whole
// visible window as one segment.
std::vector<SegmentBands> SequentialFft(const shell::ResampledSeries& resampled, double viewStart, double viewEnd,
                                        double segmentLength, const FftOptions& options, const BandTable& bands,
                                        bool fineSampling);

}  // namespace spectral
