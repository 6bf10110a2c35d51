#include "prep/import/formats.h"

#include <algorithm>

#include "common/strings.h"
#include "prep/import/acq_reader.h"
#include "prep/import/binary_reader.h"
#include "prep/import/cva_reader.h"
#include "prep/import/dyna_reader.h"
#include "prep/import/edf_reader.h"
#include "prep/import/hl7_ecg_reader.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/mit_record.h"
#include "prep/import/recognition.h"
#include "prep/import/son_reader.h"
#include "prep/import/text_recording.h"
#include "prep/import/windaq_reader.h"

namespace importer {

namespace {

std::unique_ptr<AcquisitionReader> OpenBinary(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenSingleChannelBinary(file, o.rate);
}

// Data Translation raw: the header is skipped byte-exact (an odd header size does not shift the samples).
std::unique_ptr<AcquisitionReader> OpenDataTranslation(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenInterleavedInt16(file, o.offset, o.channelCount, o.rate);
}

std::unique_ptr<AcquisitionReader> OpenCsv(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenCardiaxCsv(file, o.recognition ? o.recognition->columnCount : 1, o.rate);
}

std::unique_ptr<AcquisitionReader> OpenEdfFile(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenEdf(file);
}

std::unique_ptr<AcquisitionReader> OpenMortara(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenHl7Ecg(file);
}

std::unique_ptr<AcquisitionReader> OpenAcqFile(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenAcq(file);
}

std::unique_ptr<AcquisitionReader> OpenWdqFile(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenWdq(file);
}

std::unique_ptr<AcquisitionReader> OpenMit(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenMitReader(MitRecord::Open(file));
}

std::unique_ptr<AcquisitionReader> OpenCvaFile(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenCva(file);
}

std::unique_ptr<AcquisitionReader> OpenSonFile(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenSon(file);
}

// The baseline of the import settings comes in as the offset.
std::unique_ptr<AcquisitionReader> OpenDynaFile(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenDynaVision(file, static_cast<int>(o.offset));
}

using D = DialogKind;

// clang-format off
constexpr FormatInfo kFormats[kFormatCount] = {
    {1, 2, "Binary format - multichannel files (*.CHx)", "*.CH*", "Binary format - multichannel files (*.CHx)", "w1",
     "", "a multichannel binary format", {"ECG-ADC_example.ch2", "ECG-ADC_L_example.zip", "", ""}, false,
     D::kFileSeparator, nullptr, nullptr},
    {2, 3, "Binary format - single channel files (*.", "*.", "Binary format - single channel  files (*.BFD)", "w2",
     "BIN Format", "a single channel binary format",
     {"ECG-OneCHbinary_example.bfd", "ECG-OneCHbinary_L_example.BFD", "SAECG-OneCHbinary_example.bfd", ""}, false,
     D::kBinary, RecognizeSingleChannelBinary, OpenBinary},
    {3, 23, "Vitaport\u2122 format (*.VPD)", "*.VPD", "Vitaport\u2122 format (*.VPD)", "w7", "Vitaport",
     "a Vitaport\u2122 format", {"ECG-Vitaport_example.VPD", "ECG-Vitaport_L_example.VPD", "", ""}, false,
     D::kVitaport, RecognizeVitaport, nullptr},
    {4, 13, "European Data Format - EDF/EDF+ (*.EDF)", "*.EDF", "European Data Format - EDF/EDF+ (*.EDF)", "w5",
     "Europe", "an European Data Format (EDF/EDF+)",
     {"ECG-EDF_example.edf", "ECG-EDF_L_example.edf", "SAECG-EDF_example.edf", ""}, true, D::kEdf, RecognizeEdf,
     OpenEdfFile},
    {5, 21, "Text format (*.", "*.", "Text format (*.TXT)", "w6", "Text Format", "a TEXT format",
     {"ECG-TXT_example.txt", "ECG-TXT_L_example.txt", "SAECG-TXT_example.txt", ""}, false, D::kText, nullptr,
     nullptr},
    {6, 12, "Embla format (*.EBM)", "*.EBM", "Embla format (*.EBM)", "w4", "Embla", "an EMBLA\u2122 format",
     {"ECG-EMBLA_example.ebm", "ECG-EMBLA_L_example.zip", "", ""}, false, D::kVitaport, RecognizeEmbla, nullptr},
    {7, 7, "Data Translation\u2122 format (*.RAW)", "*.RAW", "Data Translation\u2122 format (*.RAW)", "w3",
     "RAW Format", "a Data Translation\u2122 format",
     {"ECG-DataTranslation_example.zip", "ECG-DataTranslation_L_example.zip", "", ""}, false, D::kDataTranslation,
     RecognizeDataTranslation, OpenDataTranslation},
    {8, 1, "AcqKnowledge\u2122 format (*.ACQ)", "*.ACQ", "AcqKnowledge\u2122 format (*.ACQ)", "w0",
     "AcqKnowledge Format", "an AcqKnowledge\u2122 (ver.<4.0) format",
     {"ECG-ACQ_example.acq", "ECG-ACQ_L_example.acq", "SAECG-ACQ_example.acq", "SAECG-ACQ_L_example.acq"}, false,
     D::kAcqKnowledge, RecognizeAcqKnowledge, OpenAcqFile},
    {9, 4, "Cardiax\u2122 format - CSV files (*.CSV)", "*.CSV", "Cardiax\u2122 format - CSV files (*.CSV)", "w8",
     "CSV Format", "a Cardiax\u2122 CSV format", {"ECG-Cardiax_example.CSV", "", "", ""}, false, D::kCardiaxCsv,
     RecognizeCardiaxCsv, OpenCsv},
    {10, 14, "European Data Format - EDF90 (*.REC)", "*.REC", "European Data Format - EDF90 (*.REC)", "w9",
     "Europe", "an European Data Format (EDF90)", {"", "", "", ""}, false, D::kEdf, RecognizeEdf, OpenEdfFile},
    {11, 5, "CODAS format - WinDAQ\u2122 files (*.WDQ)", "*.WDQ", "CODAS format - WinDAQ\u2122 files (*.WDQ)",
     "w10", "CODAS Format", "a CODAS\u2122 WinDAQ\u2122 format",
     {"ECG-CODAS-WDQ_example.wdq", "ECG-CODAS-WDQ_L_example.WDQ", "", ""}, true, D::kWinDaq, RecognizeWinDaq,
     OpenWdqFile},
    {12, 16, "MIT format (*.HEA/*.DAT)", "*.HEA", "MIT format (*.HEA/*.DAT)", "w11", "MIT Format",
     "an MIT format", {"ECG-MIT_example.hea", "ECG-MIT_L_example.hea", "SAECG-MIT_example.HEA",
     "SAECG-MIT_L_example.hea"}, false, D::kMit, RecognizeMit, OpenMit},
    {13, 22, "VAGUS\u2122 format - (*.CVA)", "*.CVA", "VAGUS\u2122 format (*.CVA)", "w12", "VAGUS Format",
     "a VAGUS\u2122 2100 format", {"ECG-VAGUS_example.cva", "ECG-Vagus_L_example.zip", "", ""}, false, D::kVagus,
     RecognizeVagus, OpenCvaFile},
    {14, 19, "SON\u2122 format - CED\u2122 files (*.SMR)", "*.SMR", "SON\u2122 format - CED\u2122 files (*.SMR)",
     "w13", "SON Format", "a SON\u2122 format",
     {"ECG-SON_example.SMR", "ECG-SON_L_example.SMR", "SAECG-SON_example.SMR", "SAECG-SON_L_example.zip"}, true,
     D::kSon, RecognizeSon, OpenSonFile},
    {15, 18, "Poly5/TMS32\u2122 format (*.S00, *.POLY5)", "*.S00; *.POLY5",
     "Poly5/TMS32\u2122 format (*.S00, *.POLY5)", "w14", "Poly5/TMS Format", "a Poly5/TMS32\u2122 format",
     {"ECG-Poly5_example.S00", "", "", ""}, true, D::kPoly5, RecognizePoly5, nullptr},
    {16, 8, "Dataquest A.R.T.\u2122 format (*.*)", "*.*", "Dataquest A.R.T.\u2122 format (*.*)", "w15",
     "Dataquest Format", "a Dataquest\u2122 A.R.T. format",
     {"", "", "SAECG-DataQuest_example.101", "SAECG-DataQuest_L_example.101"}, true, D::kDataquest,
     RecognizeDataquest, nullptr},
    {17, 11, "Dyna-Vision\u2122 format (*.XML)", "*.XML", "Dyna-Vision\u2122 format (*.XML)", "w16",
     "DynaVision Format", "a Dyna-Vision\u2122 XML format",
     {"ECG-DynaVision_example.zip", "ECG-DynaVision_L_example.zip", "", ""}, false, D::kDynaVision,
     RecognizeDynaVision, OpenDynaFile},
    {18, 15, "med-NATIC\u2122 Physio-Logger\u2122 format (*.TXT)", "*.TXT",
     "med-NATIC\u2122 Physio-Logger\u2122 format (*.TXT)", "w17", "medNATIC Format", "a medNATIC\u2122 TXT format",
     {"ECG-medNATIC_example.zip", "ECG-medNATIC_L_example.zip", "", ""}, true, D::kMedNatic, RecognizeMedNatic,
     nullptr},
    {19, 10, "DSI-Ponemah\u2122 format (*.RAW)", "*.RAW", "DSI-Ponemah\u2122 format (*.RAW)", "w18",
     "DSI Ponemah Format", "an DSI-Ponemah\u2122 RAW format",
     {"ECG-DSI-Ponemah_example.RAW", "ECG-DSI-Ponemah_L_example.zip", "", ""}, true, D::kDsiRaw, RecognizeDsiRaw,
     nullptr},
    {20, 9, "DSI-Ponemah\u2122 format (*.ASCII)", "*.ASCII", "DSI-Ponemah\u2122 format (*.ASCII)", "w19",
     "DSIA Ponemah Format", "an DSI-Ponemah\u2122 ASCII format",
     {"ECG-DSI-PonemahASCII_example.zip", "", "SAECG-DSI-PonemahASCII_example.zip",
      "SAECG-DSI-PonemahASCII_L_example.zip"}, false, D::kDsiAscii, RecognizeDsiAscii, nullptr},
    {21, 20, "Stethographics\u2122 files (*.WAV)", "*.WAV", "Stethographics\u2122 files (*.WAV)", "w20",
     "WAV Format", "a WAV format", {"Steth-WAV_example.WAV", "", "", ""}, false, D::kStethWav, RecognizeStethWav,
     nullptr},
    {22, 17, "Mortara\u2122 holter format (*.XML)", "*.XML", "Mortara\u2122 holter format (*.XML)", "w21",
     "Mortara Format", "a Mortara\u2122 holter format", {"ECG-Mortara_example.zip", "ECG-Mortara_example.zip", "",
     ""}, false, D::kMortara, RecognizeMortara, OpenMortara},
    {23, 6, "Custo med ECG binary format (*.BIN)", "*.BIN", "Custo med ECG binary format (*.BIN)", "w22",
     "Custo med Format", "a Custo med\u2122 format", {"ECG-Custo_med_example.zip", "", "", ""}, false,
     D::kCustoMed, RecognizeCustoMed, nullptr},
};
// clang-format on

}  // namespace

std::span<const FormatInfo> Formats() { return kFormats; }

const FormatInfo* FindFormat(int code) {
    if (code < 1 || code > kFormatCount) return nullptr;
    return &kFormats[code - 1];
}

std::vector<const FormatInfo*> FormatsInFilterOrder() {
    std::vector<const FormatInfo*> out;
    for (const FormatInfo& f : kFormats) out.push_back(&f);
    std::sort(out.begin(), out.end(),
              [](const FormatInfo* a, const FormatInfo* b) { return a->filterIndex < b->filterIndex; });
    return out;
}

std::string FilterEntry(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension) {
    // The single-channel binary and text entries carry the user's extension: upper-cased in the description,
    // as stored in the pattern.
    if (f.code == 2 || f.code == 5) {
        const std::string& ext = f.code == 2 ? ecgExtension : txtExtension;
        return std::string(f.description) + common::UpperText(ext) + ")|" + f.pattern + ext;
    }
    return std::string(f.description) + "|" + f.pattern;
}

std::string OpenFilterText(const std::string& ecgExtension, const std::string& txtExtension) {
    std::string text;
    for (const FormatInfo* f : FormatsInFilterOrder()) {
        if (!text.empty()) text += '|';
        text += FilterEntry(*f, ecgExtension, txtExtension);
    }
    return text;
}

std::optional<int> CodeOfFilterIndex(int filterIndex) {
    for (const FormatInfo& f : kFormats)
        if (f.filterIndex == filterIndex) return f.code;
    return std::nullopt;
}

}  // namespace importer
