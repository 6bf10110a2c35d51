#pragma once
// FormatCode: the number of an acquisition format, 1 .. kFormatCount. It is what [General] "default format"
// stores and what the work records carry as an int (PrepSession, ConvertedEcg), so the enumeration is unscoped
// over int and compares with those fields directly. The format table (formats.h) holds one row per code, in code
// order; codes are never renumbered, a new format takes the next one.

namespace importer {

enum FormatCode : int {
    kFormatMultichannelAdc = 1,  // multichannel binary ADC files (*.CHx), split by the file separator
    kFormatBinary = 2,           // single-channel binary files, the user's extension
    kFormatVitaport = 3,         // *.VPD
    kFormatEdf = 4,              // EDF/EDF+ (*.EDF)
    kFormatText = 5,             // text files, the user's extension
    kFormatEmbla = 6,            // *.EBM
    kFormatDataTranslation = 7,  // Data Translation raw (*.RAW)
    kFormatAcqKnowledge = 8,     // *.ACQ
    kFormatCardiaxCsv = 9,       // *.CSV
    kFormatEdf90 = 10,           // EDF90 (*.REC)
    kFormatWinDaq = 11,          // CODAS/WinDAQ (*.WDQ)
    kFormatMit = 12,             // MIT/PhysioNet header (*.HEA) and data file
    kFormatVagus = 13,           // *.CVA
    kFormatSon = 14,             // CED SON (*.SMR)
    kFormatPoly5 = 15,           // Poly5/TMS32 (*.S00, *.POLY5)
    kFormatDataquest = 16,       // Dataquest A.R.T. (*.*)
    kFormatDynaVision = 17,      // Dyna-Vision XML
    kFormatMedNatic = 18,        // med-NATIC Physio-Logger text
    kFormatDsiRaw = 19,          // DSI-Ponemah raw (*.RAW)
    kFormatDsiAscii = 20,        // DSI-Ponemah ASCII
    kFormatStethWav = 21,        // Stethographics heart-sound WAV
    kFormatMortara = 22,         // Mortara holter HL7 XML
    kFormatCustoMed = 23,        // Custo med ECG binary (*.BIN)
    kFormatEnd,                  // one past the last code
};

// How many formats the program reads.
inline constexpr int kFormatCount = kFormatEnd - 1;

}  // namespace importer
