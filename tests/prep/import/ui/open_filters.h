#pragma once
// Positions of the formats in the filter list of RRQumo's Open dialog, as the import window tests choose them:
// taken from the format table, whose order the FormatTable tests check against the captions.

#include "prep/import/formats.h"

namespace open_filters {
inline int Of(importer::FormatCode code) { return importer::FilterIndexOf(code).value_or(0); }
}  // namespace open_filters

inline const int kAcqFilter = open_filters::Of(importer::kFormatAcqKnowledge);  // "AcqKnowledge format (*.ACQ)"
inline const int kAdcFilter = open_filters::Of(importer::kFormatMultichannelAdc);
inline const int kBinaryFilter = open_filters::Of(importer::kFormatBinary);  // "Binary format - single channel files"
inline const int kCsvFilter = open_filters::Of(importer::kFormatCardiaxCsv);
inline const int kWdqFilter = open_filters::Of(importer::kFormatWinDaq);  // "CODAS format - WinDAQ files (*.WDQ)"
inline const int kCustoMedFilter = open_filters::Of(importer::kFormatCustoMed);
inline const int kRawFilter = open_filters::Of(importer::kFormatDataTranslation);  // "Data Translation(TM) format"
inline const int kDsiAsciiFilter = open_filters::Of(importer::kFormatDsiAscii);
inline const int kDsiRawFilter = open_filters::Of(importer::kFormatDsiRaw);
inline const int kDynaFilter = open_filters::Of(importer::kFormatDynaVision);
inline const int kEmblaFilter = open_filters::Of(importer::kFormatEmbla);
inline const int kEdfFilter = open_filters::Of(importer::kFormatEdf);  // "European Data Format - EDF/EDF+"
inline const int kMitFilter = open_filters::Of(importer::kFormatMit);  // "MIT format (*.HEA/*.DAT)"
inline const int kMortaraFilter = open_filters::Of(importer::kFormatMortara);
inline const int kSonFilter = open_filters::Of(importer::kFormatSon);
inline const int kWavFilter = open_filters::Of(importer::kFormatStethWav);
inline const int kTextFilter = open_filters::Of(importer::kFormatText);  // "Text format (*.TXT)"
inline const int kCvaFilter = open_filters::Of(importer::kFormatVagus);
inline const int kVitaportFilter = open_filters::Of(importer::kFormatVitaport);
