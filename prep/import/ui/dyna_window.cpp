/*
 * Sets up the import frame for one Dyna-Vision file. The stored functions open the reader with the
 * path and baseline they captured, and later read the header back from it for the rows beside the
 * controls, the File Info list and the start date and time. The zero level comes from the
 * percentage set in the window and a fixed span.
 */
#include "prep/import/ui/dyna_window.h"

#include <QLocale>

#include "prep/import/dyna_reader.h"
#include "prep/import/ui/info_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// Throws std::bad_cast for any other type of reader, so the functions below work only with the
// reader opened by the same setup.
const importer::DynaReader& Dyna(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::DynaReader&>(r);
}

// The zero line of this window spans 2048 steps.
constexpr double kDynaZeroSpan = 2048.0;

// Fifteen digits keep a fractional rate from being rounded to six, and the system's locale sets
// the decimal sign: 250.5 reads "250,5 Hz" where a comma is in use.
QString DynaRateText(double rate) { return QLocale::system().toString(rate, 'g', 15) + QStringLiteral(" Hz"); }

std::vector<InfoRow> DynaFileInfo(const importer::DynaReader& r, const std::filesystem::path& file) {
    const importer::DynaHeader& h = r.Header();
    // The file's date is looked up, the file is never opened for writing.
    std::vector<InfoRow> rows = {
        {QStringLiteral("File"), Q(file.filename().string())},
        {QStringLiteral("File Created (date)"), FileDateText(file)},
        {QStringLiteral("File Created (time)"), FileTimeText(file)},
        {QStringLiteral("Record Created (date)"), Q(h.recordingDate)},
        {QStringLiteral("Record Created (time)"), Q(h.recordingTime)},
        {QStringLiteral("XML version"), Q(h.xmlVersion)},
        {QStringLiteral("Number of ECG channels"), QString::number(h.signalList.size())},
        {QStringLiteral("Sampling frequency"), DynaRateText(h.rate)},
    };
    // Signals are stored from 0 and numbered from 1 in the list, the way the channel control
    // counts.
    for (std::size_t k = 0; k < h.signalList.size(); ++k) {
        const importer::DynaSignal& s = h.signalList[k];
        rows.push_back({QStringLiteral("Signal %1").arg(k + 1),
                        Q(s.name) + QStringLiteral(" | ") + Q(s.description) + QStringLiteral(" | ") + Q(s.unit)});
    }
    // The heading appears only if there are patient lines. They follow with an empty left column,
    // so they read as one block under it.
    if (!h.patientLines.empty()) rows.push_back({QStringLiteral("Patient Data"), QString()});
    for (const std::string& line : h.patientLines) rows.push_back({QString(), Q(line)});
    return rows;
}

}  // namespace

void ConfigureDynaFrame(FrameConfig& c, const std::filesystem::path& file, int baseline) {
    c.caption = QStringLiteral("Dyna-Vision Format - ") + Q(file.filename().string());
    c.formCaption = QStringLiteral("DynaVision Format");
    c.channelSpin = true;
    c.previewSamples = 1000;
    c.offsetIsFirstSample = false;
    // The baseline is captured as a number, so every reading from this window uses the value given
    // at setup, even if the settings change meanwhile.
    c.open = [file, baseline](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenDynaVision(file, baseline);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        const importer::DynaHeader& h = Dyna(r).Header();
        // The channel number is used directly as an index into the signal list, so the reader's
        // channels must keep the order of that list; at() throws beyond its end.
        const importer::DynaSignal& s = h.signalList.at(static_cast<std::size_t>(channel));
        return std::vector<InfoRow>{{QStringLiteral("Num. of channels:"), QString::number(h.signalList.size())},
                                    {QStringLiteral("Sampling rate:"), DynaRateText(h.rate)},
                                    {QStringLiteral("Signal Name:"), Q(s.name)},
                                    {QStringLiteral("Unit:"), Q(s.unit)},
                                    {QStringLiteral("Description:"), Q(s.description)}};
    };
    // Reader and channel are ignored, so the level is the same for every signal.
    c.zeroLevel = [](const importer::AcquisitionReader&, int, int zeroAdj) {
        return importer::ZeroLevelFromAdj(zeroAdj, kDynaZeroSpan);
    };
    c.fileInfoTitle = QStringLiteral("Dyna-Vision File Information");
    c.fileInfo = [file](const importer::AcquisitionReader& r) { return DynaFileInfo(Dyna(r), file); };
    // The two texts are passed on as the header holds them, without being parsed.
    c.startTexts = [](const importer::AcquisitionReader& r) {
        return std::pair(Dyna(r).Header().recordingDate, Dyna(r).Header().recordingTime);
    };
}

}  // namespace prep_import_ui
