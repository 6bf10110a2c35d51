/*
 * Each default set starts from the member initialisers of TDetectorParams and overrides only what
 * differs, so the band limits stay 0.5 and 40 Hz.
 */
#include "prep/shell/detector_params.h"

namespace prep {

TDetectorParams DefaultStdDetectorParams(bool small_animal_edition) {
    TDetectorParams p;
    if (small_animal_edition) {
        p.Zak = 100;
        p.ConTime = 100;
    }
    return p;
}

TDetectorParams DefaultMedNaticDetectorParams() {
    TDetectorParams p;
    p.ConstEvNN = 4;
    p.ConValR = -800;
    p.Zak = 50;
    p.ConTime = 50;
    p.ConstEv = 32;
    p.Scale = 3.0;
    return p;
}

}  // namespace prep
