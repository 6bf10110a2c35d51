#pragma once
// Rational resampling of a recording for the detector evaluation: up-sampling by `up`, an anti-aliasing low-pass
// (Kaiser-windowed sinc, cut-off at 90 % of the lower of the two Nyquist frequencies) and down-sampling by `down`,
// computed polyphase (only the taps that meet an input sample are evaluated).

#include <vector>

namespace detector_eval {

// The samples of `x` taken at `from_rate` resampled to `to_rate` (both in Hz, whole numbers). Output sample n lies
// at time n / to_rate, as input sample i lies at i / from_rate; the filter delay is compensated.
std::vector<double> ResamplePolyphase(const std::vector<double>& x, int from_rate, int to_rate);

}  // namespace detector_eval
