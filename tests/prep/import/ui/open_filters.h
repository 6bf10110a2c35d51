#pragma once
// Positions of the formats in the filter list of RRQumo's Open dialog, as the import window tests choose them.

inline constexpr int kAcqFilter = 1;  // "AcqKnowledge format (*.ACQ)"
inline constexpr int kAdcFilter = 2;
inline constexpr int kBinaryFilter = 3;  // "Binary format - single channel files"
inline constexpr int kCsvFilter = 4;
inline constexpr int kWdqFilter = 5;  // "CODAS format - WinDAQ files (*.WDQ)"
inline constexpr int kCustoMedFilter = 6;
inline constexpr int kRawFilter = 7;  // "Data Translation(TM) format (*.RAW)"
inline constexpr int kDsiAsciiFilter = 9;
inline constexpr int kDsiRawFilter = 10;
inline constexpr int kDynaFilter = 11;
inline constexpr int kEmblaFilter = 12;
inline constexpr int kEdfFilter = 13;  // "European Data Format - EDF/EDF+"
inline constexpr int kMitFilter = 16;  // "MIT format (*.HEA/*.DAT)"
inline constexpr int kMortaraFilter = 17;
inline constexpr int kSonFilter = 19;
inline constexpr int kWavFilter = 20;
inline constexpr int kTextFilter = 21;  // "Text format (*.TXT)"
inline constexpr int kCvaFilter = 22;
inline constexpr int kVitaportFilter = 23;
