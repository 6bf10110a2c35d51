#pragma once
// Reference beat annotations of MIT records (.atr files, the MIT annotation format): 16-bit little-endian words
// whose top 6 bits are the annotation code and low 10 bits the time since the previous annotation in samples,
// with the escape codes SKIP (a 32-bit interval follows), NUM, SUB, CHN (field changes) and AUX (a text follows).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace detector_eval {

struct Annotation {
    std::int64_t sample = 0;  // from the start of the record
    int code = 0;             // MIT annotation code (1 normal beat, 5 PVC, 28 rhythm change, ...)
};

// Every annotation of the file, in file order. Throws common::UserError on a truncated or malformed file.
std::vector<Annotation> ReadMitAnnotations(const std::filesystem::path& atr);

// True for the codes that mark a beat (normal and ectopic QRS complexes): N L R a V F J A S E j / Q B ? e n f r.
// Rhythm changes, noise, artefacts, comments and wave marks are not beats.
bool IsBeatCode(int code);

}  // namespace detector_eval
