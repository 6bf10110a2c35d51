#pragma once
// The detector settings: the five detector integers, the amplitude scale and the band-pass limits. The program
// keeps a standard set, one for medNATIC recordings (format code 18) and the set in use.

namespace prep {

struct TDetectorParams {
    int ConstEvNN = 9;       // longest falling edge followed, in samples (an edge holds at most ConstEvNN + 1)
    int ConValR = -1800;     // lowest detector value at which a falling edge may start
    int Zak = 500;           // half-samples since the last beat before an edge without a steep fall counts
    int ConTime = 200;       // half-samples: first-beat distance / lowering of the amplitude reference
    int ConstEv = 64;        // event window in samples from the first falling sample
    double Scale = 1.0;      // amplitude factor applied to every sample before clipping
    double LowFreq = 0.5;    // band-pass lower cut-off, Hz
    double HighFreq = 40.0;  // band-pass upper cut-off, Hz
};

// The "Default" values of the preferences (normal editions; small-animal editions shorten Const RR and Time2).
TDetectorParams DefaultStdDetectorParams(bool small_animal_edition = false);
// The "Default" values for format code 18.
TDetectorParams DefaultMedNaticDetectorParams();

inline constexpr int kMedNaticFormatCode = 18;

struct DetectorParamSets {
    TDetectorParams StdDetectorParams = DefaultStdDetectorParams();
    TDetectorParams MedNaticDetectorParams = DefaultMedNaticDetectorParams();
    TDetectorParams ActiveDetectorParams = DefaultStdDetectorParams();

    // The set a detection run of format `format_code` uses: the medNATIC set for code 18, else the standard one.
    const TDetectorParams& ForFormat(int format_code) const {
        return format_code == kMedNaticFormatCode ? MedNaticDetectorParams : StdDetectorParams;
    }
    // What the format dispatcher does when a source is opened.
    void SelectActive(int format_code) { ActiveDetectorParams = ForFormat(format_code); }
};

}  // namespace prep
