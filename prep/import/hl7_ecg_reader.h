#pragma once
// HL7 annotated ECG documents (the XML of Mortara holter exports): the first sequence set's sample interval
// (<increment value="0.002" unit="s"/> of its time sequence) and one channel per lead sequence, each a
// <code code="MDC_ECG_LEAD_x"/>, <origin/> and <scale/> (physical = origin + value x scale, in their unit) and the
// values as a blank-separated integer list in <digits>. The document is read into memory (at most 512 MB).

#include <filesystem>
#include <memory>

#include "prep/import/acquisition_reader.h"

namespace importer {

// Throws ImportError: kNotThisFormat without an AnnotatedECG element or lead sequences, kBadValue for an
// increment that is not a positive number, a scale or origin that is not a number, kUnsupportedVariant when the
// leads differ in length or the document is too large.
std::unique_ptr<AcquisitionReader> OpenHl7Ecg(const std::filesystem::path& file);

}  // namespace importer
