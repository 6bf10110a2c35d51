/*
 * Holds the built-in format rows as compile-time data and copies them into one table that can
 * change at run time. Small adapters give the format readers a common signature, so a row can name
 * its reader as a plain function pointer. Lookup by code is direct indexing, which works because
 * codes run from 1 without gaps; the static asserts check this for the built-in rows and AddFormat
 * keeps it for later ones. The filter functions sort pointers to the rows afresh on each call, so
 * filter positions follow the table's present contents and are not codes.
 */
#include "prep/import/formats.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>

#include "common/strings.h"
#include "prep/import/acq_reader.h"
#include "prep/import/binary_reader.h"
#include "prep/import/custo_med_reader.h"
#include "prep/import/cva_reader.h"
#include "prep/import/dataquest_reader.h"
#include "prep/import/dsi_ascii_reader.h"
#include "prep/import/dsi_raw_reader.h"
#include "prep/import/dyna_reader.h"
#include "prep/import/edf_reader.h"
#include "prep/import/hl7_ecg_reader.h"
#include "prep/import/import_settings.h"
#include "prep/import/interleaved_reader.h"
#include "prep/import/mednatic_reader.h"
#include "prep/import/mit_record.h"
#include "prep/import/poly5_reader.h"
#include "prep/import/recognition.h"
#include "prep/import/son_reader.h"
#include "prep/import/text_recording.h"
#include "prep/import/vitaport_reader.h"
#include "prep/import/windaq_reader.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/detector_params.h"

namespace importer {

namespace {

// Like the other adapters here, this fits a reader's own parameter list to OpenReaderFn, so that a
// table row can hold its address.
std::unique_ptr<AcquisitionReader> OpenBinary(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenSingleChannelBinary(file, o.rate);
}

// Data Translation raw: the header is skipped byte-exact (an odd header size does not shift the samples).
std::unique_ptr<AcquisitionReader> OpenDataTranslation(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenInterleavedInt16(file, o.offset, o.channelCount, o.rate);
}

// The column count is known only from the recognition test. When the options carry no recognition,
// the file is opened as a single column instead of dereferencing a null pointer.
std::unique_ptr<AcquisitionReader> OpenCsv(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenCardiaxCsv(file, o.recognition ? o.recognition->columnCount : 1, o.rate);
}

// Serves both the EDF and the EDF90 row, since the two share one layout. The byte order is left at
// OpenEdf's default, little-endian; a caller that needs the big order has to call OpenEdf
// directly, because ReaderOptions has no field for it.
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

// Works in two steps: the record is opened from the selected header file first, and the reader is
// then built on that record. An exception from the first step means no reader is created.
std::unique_ptr<AcquisitionReader> OpenMit(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenMitReader(MitRecord::Open(file));
}

// Here the sample format and the rate come from the import settings. The reader takes a
// whole-number rate, so the cast drops any fraction: 256.7 becomes 256.
std::unique_ptr<AcquisitionReader> OpenVitaportFile(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenVitaport(file, o.offset, o.dataFormat, static_cast<int>(o.rate));
}

// The rate is cut to a whole number, as for Vitaport, but no sample format is passed; this is why
// kEmblaKeys has no kKeyDataFormat.
std::unique_ptr<AcquisitionReader> OpenEmblaFile(const std::filesystem::path& file, const ReaderOptions& o) {
    return OpenEmbla(file, o.offset, static_cast<int>(o.rate));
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

// The codes the detection run and the detector settings know by their role (prep/shell sits below this table).
static_assert(prep::kFormatMultichannelAdc == kFormatMultichannelAdc);
static_assert(prep::kFormatBinary == kFormatBinary);
// The two sides name the same code, 21, under different names. If either constant is changed
// alone, the build stops here instead of the detection run treating another format as this one.
static_assert(prep::kFormatRrListOnly == kFormatStethWav);
static_assert(prep::kMedNaticFormatCode == kFormatMedNatic);

// The keys the import windows write on "Continue".
constexpr unsigned kChannelDialog =
    kKeyDeleteSource | kKeyEcgChannel | kKeyEcgGain | kKeyZeroAdj | kKeyInvert | kKeyFilter;
// The keys of kOneChannelKeys plus sampling rate and offset. There is no channel key, as such a
// file holds a single channel.
constexpr unsigned kBinaryKeys =
    kKeyDeleteSource | kKeySamplingRate | kKeyOffset | kKeyEcgGain | kKeyZeroAdj | kKeyInvert | kKeyFilter;
// Unlike kChannelDialog, this set has no delete-source, zero adjustment or invert key. A bit added
// here must have a matching control in the window, because the same mask says what is written on
// "Continue" and read on "Back".
constexpr unsigned kVitaportKeys =
    kKeySourceDir | kKeySamplingRate | kKeyOffset | kKeyEcgGain | kKeyDataFormat | kKeyFilter;
// The Vitaport set without the data format.
constexpr unsigned kEmblaKeys = kKeySourceDir | kKeySamplingRate | kKeyOffset | kKeyEcgGain | kKeyFilter;
// All of kChannelDialog, plus the source directory, sampling rate and offset.
constexpr unsigned kTextKeys = kKeyDeleteSource | kKeySourceDir | kKeySamplingRate | kKeyOffset | kKeyEcgChannel |
                               kKeyEcgGain | kKeyZeroAdj | kKeyInvert | kKeyFilter;
// The only set with the channel count: OpenDataTranslation hands that number to the interleaved
// reader, which needs it to tell the channels apart.
constexpr unsigned kRawKeys =
    kKeyDeleteSource | kKeySamplingRate | kKeyChannelCount | kKeyOffset | kKeyEcgChannel | kKeyEcgGain | kKeyFilter;
// kChannelDialog plus the sampling rate, which OpenCsv takes from the options.
constexpr unsigned kCsvKeys =
    kKeyDeleteSource | kKeySamplingRate | kKeyEcgChannel | kKeyEcgGain | kKeyZeroAdj | kKeyInvert | kKeyFilter;
// kChannelDialog without the channel choice.
constexpr unsigned kOneChannelKeys = kKeyDeleteSource | kKeyEcgGain | kKeyZeroAdj | kKeyInvert | kKeyFilter;
constexpr unsigned kWavKeys = kKeyDeleteSource | kKeySmooth;

using X = ExtensionRule;

// clang-format off
constexpr FormatInfo kBuiltIn[] = {
    {kFormatMultichannelAdc, "Binary format - multichannel files (*.CHx)", "*.CH*", X::kPattern,
     "Binary format - multichannel files (*.CHx)", "w1", "", 0, "a multichannel binary format",
     {"ECG-ADC_example.ch2", "ECG-ADC_L_example.zip", "", ""}, false, nullptr, nullptr},
    {kFormatBinary, "Binary format - single channel files (*.", "*.", X::kEcgExtension,
     "Binary format - single channel  files (*.BFD)", "w2", "BIN Format", kBinaryKeys,
     "a single channel binary format",
     {"ECG-OneCHbinary_example.bfd", "ECG-OneCHbinary_L_example.BFD", "SAECG-OneCHbinary_example.bfd", ""}, false,
     RecognizeSingleChannelBinary, OpenBinary},
    {kFormatVitaport, "Vitaport\u2122 format (*.VPD)", "*.VPD", X::kPattern, "Vitaport\u2122 format (*.VPD)", "w7",
     "Vitaport", kVitaportKeys, "a Vitaport\u2122 format", {"ECG-Vitaport_example.VPD", "ECG-Vitaport_L_example.VPD",
     "", ""}, false, RecognizeVitaport, OpenVitaportFile},
    {kFormatEdf, "European Data Format - EDF/EDF+ (*.EDF)", "*.EDF", X::kPattern,
     "European Data Format - EDF/EDF+ (*.EDF)", "w5", "Europe", kChannelDialog, "an European Data Format (EDF/EDF+)",
     {"ECG-EDF_example.edf", "ECG-EDF_L_example.edf", "SAECG-EDF_example.edf", ""}, true, RecognizeEdf, OpenEdfFile},
    {kFormatText, "Text format (*.", "*.", X::kTxtExtension, "Text format (*.TXT)", "w6", "Text Format", kTextKeys,
     "a TEXT format", {"ECG-TXT_example.txt", "ECG-TXT_L_example.txt", "SAECG-TXT_example.txt", ""}, false, nullptr,
     nullptr},
    {kFormatEmbla, "Embla format (*.EBM)", "*.EBM", X::kPattern, "Embla format (*.EBM)", "w4", "Embla", kEmblaKeys,
     "an EMBLA\u2122 format", {"ECG-EMBLA_example.ebm", "ECG-EMBLA_L_example.zip", "", ""}, false, RecognizeEmbla,
     OpenEmblaFile},
    {kFormatDataTranslation, "Data Translation\u2122 format (*.RAW)", "*.RAW", X::kPattern,
     "Data Translation\u2122 format (*.RAW)", "w3", "RAW Format", kRawKeys, "a Data Translation\u2122 format",
     {"ECG-DataTranslation_example.zip", "ECG-DataTranslation_L_example.zip", "", ""}, false,
     RecognizeDataTranslation, OpenDataTranslation},
    {kFormatAcqKnowledge, "AcqKnowledge\u2122 format (*.ACQ)", "*.ACQ", X::kPattern,
     "AcqKnowledge\u2122 format (*.ACQ)", "w0", "AcqKnowledge Format", kChannelDialog,
     "an AcqKnowledge\u2122 (ver.<4.0) format",
     {"ECG-ACQ_example.acq", "ECG-ACQ_L_example.acq", "SAECG-ACQ_example.acq", "SAECG-ACQ_L_example.acq"}, false,
     RecognizeAcqKnowledge, OpenAcqFile},
    {kFormatCardiaxCsv, "Cardiax\u2122 format - CSV files (*.CSV)", "*.CSV", X::kPattern,
     "Cardiax\u2122 format - CSV files (*.CSV)", "w8", "CSV Format", kCsvKeys, "a Cardiax\u2122 CSV format",
     {"ECG-Cardiax_example.CSV", "", "", ""}, false, RecognizeCardiaxCsv, OpenCsv},
    {kFormatEdf90, "European Data Format - EDF90 (*.REC)", "*.REC", X::kPattern,
     "European Data Format - EDF90 (*.REC)", "w9", "Europe", kChannelDialog, "an European Data Format (EDF90)",
     {"", "", "", ""}, false, RecognizeEdf, OpenEdfFile},
    {kFormatWinDaq, "CODAS format - WinDAQ\u2122 files (*.WDQ)", "*.WDQ", X::kPattern,
     "CODAS format - WinDAQ\u2122 files (*.WDQ)", "w10", "CODAS Format", kChannelDialog,
     "a CODAS\u2122 WinDAQ\u2122 format", {"ECG-CODAS-WDQ_example.wdq", "ECG-CODAS-WDQ_L_example.WDQ", "", ""}, true,
     RecognizeWinDaq, OpenWdqFile},
    {kFormatMit, "MIT format (*.HEA/*.DAT)", "*.HEA", X::kPattern, "MIT format (*.HEA/*.DAT)", "w11", "MIT Format",
     kChannelDialog, "an MIT format", {"ECG-MIT_example.hea", "ECG-MIT_L_example.hea", "SAECG-MIT_example.HEA",
     "SAECG-MIT_L_example.hea"}, false, RecognizeMit, OpenMit},
    {kFormatVagus, "VAGUS\u2122 format - (*.CVA)", "*.CVA", X::kPattern, "VAGUS\u2122 format (*.CVA)", "w12",
     "VAGUS Format", kChannelDialog, "a VAGUS\u2122 2100 format", {"ECG-VAGUS_example.cva", "ECG-Vagus_L_example.zip",
     "", ""}, false, RecognizeVagus, OpenCvaFile},
    {kFormatSon, "SON\u2122 format - CED\u2122 files (*.SMR)", "*.SMR", X::kPattern,
     "SON\u2122 format - CED\u2122 files (*.SMR)", "w13", "SON Format", kChannelDialog, "a SON\u2122 format",
     {"ECG-SON_example.SMR", "ECG-SON_L_example.SMR", "SAECG-SON_example.SMR", "SAECG-SON_L_example.zip"}, true,
     RecognizeSon, OpenSonFile},
    {kFormatPoly5, "Poly5/TMS32\u2122 format (*.S00, *.POLY5)", "*.S00; *.POLY5", X::kPattern,
     "Poly5/TMS32\u2122 format (*.S00, *.POLY5)", "w14", "Poly5/TMS Format", kChannelDialog,
     "a Poly5/TMS32\u2122 format", {"ECG-Poly5_example.S00", "", "", ""}, true, RecognizePoly5, OpenPoly5Format},
    {kFormatDataquest, "Dataquest A.R.T.\u2122 format (*.*)", "*.*", X::kPattern,
     "Dataquest A.R.T.\u2122 format (*.*)", "w15", "Dataquest Format", kOneChannelKeys,
     "a Dataquest\u2122 A.R.T. format", {"", "", "SAECG-DataQuest_example.101", "SAECG-DataQuest_L_example.101"}, true,
     RecognizeDataquest, OpenDataquestFormat},
    {kFormatDynaVision, "Dyna-Vision\u2122 format (*.XML)", "*.XML", X::kPattern, "Dyna-Vision\u2122 format (*.XML)",
     "w16", "DynaVision Format", kChannelDialog, "a Dyna-Vision\u2122 XML format",
     {"ECG-DynaVision_example.zip", "ECG-DynaVision_L_example.zip", "", ""}, false, RecognizeDynaVision,
     OpenDynaFile},
    {kFormatMedNatic, "med-NATIC\u2122 Physio-Logger\u2122 format (*.TXT)", "*.TXT", X::kPattern,
     "med-NATIC\u2122 Physio-Logger\u2122 format (*.TXT)", "w17", "medNATIC Format", kOneChannelKeys,
     "a medNATIC\u2122 TXT format", {"ECG-medNATIC_example.zip", "ECG-medNATIC_L_example.zip", "", ""}, true,
     RecognizeMedNatic, OpenMedNaticFormat},
    {kFormatDsiRaw, "DSI-Ponemah\u2122 format (*.RAW)", "*.RAW", X::kPattern, "DSI-Ponemah\u2122 format (*.RAW)",
     "w18", "DSI Ponemah Format", kChannelDialog, "an DSI-Ponemah\u2122 RAW format",
     {"ECG-DSI-Ponemah_example.RAW", "ECG-DSI-Ponemah_L_example.zip", "", ""}, true, RecognizeDsiRaw,
     OpenDsiRawFormat},
    {kFormatDsiAscii, "DSI-Ponemah\u2122 format (*.ASCII)", "*.ASCII", X::kPattern,
     "DSI-Ponemah\u2122 format (*.ASCII)", "w19", "DSIA Ponemah Format", kChannelDialog,
     "an DSI-Ponemah\u2122 ASCII format", {"ECG-DSI-PonemahASCII_example.zip", "",
     "SAECG-DSI-PonemahASCII_example.zip", "SAECG-DSI-PonemahASCII_L_example.zip"}, false, RecognizeDsiAscii,
     OpenDsiAsciiFormat},
    {kFormatStethWav, "Stethographics\u2122 files (*.WAV)", "*.WAV", X::kPattern, "Stethographics\u2122 files (*.WAV)",
     "w20", "WAV Format", kWavKeys, "a WAV format", {"Steth-WAV_example.WAV", "", "", ""}, false, RecognizeStethWav,
     nullptr},
    {kFormatMortara, "Mortara\u2122 holter format (*.XML)", "*.XML", X::kPattern,
     "Mortara\u2122 holter format (*.XML)", "w21", "Mortara Format", kChannelDialog, "a Mortara\u2122 holter format",
     {"ECG-Mortara_example.zip", "ECG-Mortara_example.zip", "", ""}, false, RecognizeMortara, OpenMortara},
    {kFormatCustoMed, "Custo med ECG binary format (*.BIN)", "*.BIN", X::kPattern,
     "Custo med ECG binary format (*.BIN)", "w22", "Custo med Format", kChannelDialog, "a Custo med\u2122 format",
     {"ECG-Custo_med_example.zip", "", "", ""}, false, RecognizeCustoMed, OpenCustoMedFormat},
};
// clang-format on

// One row per code, in code order.
static_assert(std::size(kBuiltIn) == kFormatCount);
// TableRow finds a row by position alone, so a misplaced row would silently answer for another
// format. If rows 4 and 5 were swapped, i = 3 would meet code 5 where 4 is due, and the assert
// below would stop the build.
constexpr bool InCodeOrder() {
    for (int i = 0; i < kFormatCount; ++i)
        if (kBuiltIn[i].code != i + 1) return false;
    return true;
}
static_assert(InCodeOrder());

// The rows are copied from the constant array on the first call, because windows are installed and
// formats added at run time. As a function-local static, the table is ready even when first used
// during another file's static initialisation.
std::vector<FormatInfo>& FormatTable() {
    static std::vector<FormatInfo> rows(std::begin(kBuiltIn), std::end(kBuiltIn));
    return rows;
}

// Code 4 gives rows[3]. Zero, negative codes and codes past the last row give null, so callers
// must test the result. The size is cast to int to keep the comparison signed. The pointer stays
// good only until a format is added or that row is removed.
FormatInfo* TableRow(int code) {
    std::vector<FormatInfo>& rows = FormatTable();
    if (code < 1 || code > static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(code - 1)];
}

// Letters compared without case, every other byte as it is.
bool DescriptionBefore(const FormatInfo* a, const FormatInfo* b) {
    // The cast matters because the descriptions contain non-ASCII bytes (the trademark sign).
    // Where char is signed these are negative, and std::tolower is undefined for negative values
    // other than EOF.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // A null description is compared as an empty text and so sorts before every non-empty one.
    const std::string_view x = a->description ? a->description : "", y = b->description ? b->description : "";
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [&](char p, char q) { return lower(p) < lower(q); });
}

// The extension a row's rule puts into its entry and item.
const std::string& UserExtension(const FormatInfo& f, const std::string& ecgExtension,
                                 const std::string& txtExtension) {
    // Every rule other than kEcgExtension ends up with the text extension, so callers deal with
    // kPattern before they come here. The result refers to one of the arguments and must not
    // outlive it.
    return f.extension == ExtensionRule::kEcgExtension ? ecgExtension : txtExtension;
}

// Building a std::string from a null pointer is undefined, and a row passed to AddFormat or
// MissingFacts may leave its texts null.
std::string OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// The span looks directly at the table: a window installed later shows through it, but adding a
// format can move the rows and leave the span dangling.
std::span<const FormatInfo> Formats() { return FormatTable(); }

const FormatInfo* FindFormat(int code) { return TableRow(code); }

// Built-in rows start with a null window. A second call for the same code replaces the window, and
// passing null takes it out again.
void SetFormatWindow(int code, ImportWindowFn window) {
    FormatInfo* row = TableRow(code);
    if (!row) throw std::invalid_argument("no format of code " + std::to_string(code));
    row->window = window;
}

// The required code is the row count plus one, so with 23 built-in rows the first added format
// must carry 24. The check comes before the insertion, so a refused row leaves the table as it
// was. Growing the table may move every row: fetch pointers from FindFormat or
// FormatsInFilterOrder again afterwards.
void AddFormat(const FormatInfo& row) {
    std::vector<FormatInfo>& rows = FormatTable();
    if (row.code != static_cast<int>(rows.size()) + 1)
        throw std::invalid_argument("a new format takes code " + std::to_string(rows.size() + 1));
    rows.push_back(row);
}

// Takes rows off the end only, so the remaining codes stay without gaps. With just the built-in
// rows left, the call does nothing.
void RemoveAddedFormat() {
    std::vector<FormatInfo>& rows = FormatTable();
    if (rows.size() > static_cast<std::size_t>(kFormatCount)) rows.pop_back();
}

// The names are collected in a fixed order, and one row can yield several. A null recognition test
// or reader is not reported, because null there means that the window does the work itself.
std::vector<std::string> MissingFacts(const FormatInfo& f) {
    std::vector<std::string> missing;
    if (!f.window) missing.emplace_back("window");
    // Section and keys must be both present or both absent. The multichannel ADC row has an empty
    // section and 0 keys, so true != true is false and nothing is reported; a named section with 0
    // keys gives false != true and is.
    if (OrEmpty(f.section).empty() != (f.continueKeys == 0)) missing.emplace_back("keys");
    // A row whose rule puts the extension in leaves its description open at "(*." and its pattern at "*."; with
    // the extension in, entry and item read "... (*.EXT)" and the pattern ends in an extension.
    const bool userExtension = f.extension != ExtensionRule::kPattern;
    const std::string description = OrEmpty(f.description), pattern = OrEmpty(f.pattern);
    // "ecg" and "txt" are sample extensions that let the row be tested as users will see it. The
    // text row gives the entry "Text format (*.TXT)|*.txt" and the item "Text format (*.TXT)".
    const std::string entry = FilterEntry(f, "ecg", "txt"), caption = MenuCaption(f, "ecg", "txt");
    const std::string entryDescription = entry.substr(0, entry.find('|'));
    // The first two tests catch a rule that disagrees with its texts in either direction, such as
    // kPattern on a description still open at "(*.". The other three look at the finished texts,
    // so an unclosed bracket or a pattern ending in a bare dot is also found.
    if (description.ends_with("(*.") != userExtension || (pattern == "*.") != userExtension ||
        !entryDescription.ends_with(")") || entry.ends_with(".") || !caption.ends_with(")"))
        missing.emplace_back("extension");
    // An empty caption on a kPattern row is reported twice, here and as "extension", since it does
    // not end in ")" either.
    if (OrEmpty(f.menuName).empty() || OrEmpty(f.menuCaption).empty()) missing.emplace_back("menu");
    if (OrEmpty(f.kindText).empty()) missing.emplace_back("texts");
    return missing;
}

// Sorts pointers, leaving the table itself in code order. The sort is stable, so rows whose
// descriptions differ only in letter case keep their code order and their filter positions do not
// vary between calls.
std::vector<const FormatInfo*> FormatsInFilterOrder() {
    std::vector<const FormatInfo*> out;
    for (const FormatInfo& f : FormatTable()) out.push_back(&f);
    std::stable_sort(out.begin(), out.end(), DescriptionBefore);
    return out;
}

// Position and code are unrelated numbers: AcqKnowledge, code 8, sorts first among the built-in
// rows and gives 1, while code 1 gives 2.
std::optional<int> FilterIndexOf(int code) {
    const auto order = FormatsInFilterOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->code == code) return static_cast<int>(i) + 1;
    return std::nullopt;
}

// The inverse of FilterIndexOf, valid as long as no format is added or removed between the two
// calls. Index 0 and negative values give nothing, as does an index past the last entry.
std::optional<int> CodeOfFilterIndex(int filterIndex) {
    const auto order = FormatsInFilterOrder();
    if (filterIndex < 1 || filterIndex > static_cast<int>(order.size())) return std::nullopt;
    return order[static_cast<std::size_t>(filterIndex - 1)]->code;
}

// With the extension "bfd", the single-channel row becomes "Binary format - single channel files
// (*.BFD)|*.bfd". The extension is expected without its dot, because the row's texts already end
// in one.
std::string FilterEntry(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension) {
    if (f.extension == ExtensionRule::kPattern) return OrEmpty(f.description) + "|" + OrEmpty(f.pattern);
    const std::string& ext = UserExtension(f, ecgExtension, txtExtension);
    return OrEmpty(f.description) + common::UpperText(ext) + ")|" + OrEmpty(f.pattern) + ext;
}

std::string MenuCaption(const FormatInfo& f, const std::string& ecgExtension, const std::string& txtExtension) {
    const std::string caption = OrEmpty(f.menuCaption);
    if (f.extension == ExtensionRule::kPattern) return caption;
    const std::string& ext = UserExtension(f, ecgExtension, txtExtension);
    // The stored caption is complete, unlike the description, so its old extension is cut off
    // first: "Text format (*.TXT)" with "dat" becomes "Text format (*.DAT)". Searching from the
    // end spares any earlier "(*.". A caption without one is kept whole, since substr accepts npos
    // as a length, and the extension is appended.
    return caption.substr(0, caption.rfind("(*.")) + "(*." + common::UpperText(ext) + ")";
}

// Each entry brings its own "|" between description and pattern, so the joined text alternates
// between the two. The order must be that of FormatsInFilterOrder, or CodeOfFilterIndex would turn
// the user's choice into the wrong format.
std::string OpenFilterText(const std::string& ecgExtension, const std::string& txtExtension) {
    std::string text;
    for (const FormatInfo* f : FormatsInFilterOrder()) {
        if (!text.empty()) text += '|';
        text += FilterEntry(*f, ecgExtension, txtExtension);
    }
    return text;
}

}  // namespace importer
