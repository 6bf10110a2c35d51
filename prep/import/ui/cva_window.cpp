/*
 * Sets up the import frame for one VAGUS CVA file by storing functions that open the reader and
 * later turn its header into rows, markers and a zero level. The functions get the reader back as
 * its general type, and those that need CVA data cast it down first. The File Info rows join the
 * header facts with a table that has one line per test of the battery.
 */
#include "prep/import/ui/cva_window.h"

#include "common/strings.h"
#include "prep/import/cva_reader.h"
#include "prep/import/ui/info_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// The reference form of the cast throws std::bad_cast for a reader of another type, so these
// functions must be given the reader that the open function of the same settings made.
const importer::CvaReader& Cva(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::CvaReader&>(r);
}

// The zero line of this window spans 2048 steps.
constexpr double kCvaZeroSpan = 2048.0;

std::vector<InfoRow> CvaFileInfo(const importer::CvaReader& r, const std::filesystem::path& file) {
    const importer::CvaHeader& h = r.Header();
    std::vector<InfoRow> rows = {
        {QStringLiteral("Patient ID"), Q(h.patient)},
        {QStringLiteral("Created (Date/Time)"), FileDateText(file) + QStringLiteral("       ") + FileTimeText(file)},
        {QStringLiteral("Duration (h:m:s)"), DurationText(h.RecordedSeconds())},
        {QStringLiteral("Product ID"), Q(h.productId)},
        {QStringLiteral("Name of Testbattery"), Q(h.batteryName)},
        {QStringLiteral("Sampling Frequency"), QStringLiteral("%1 Hz").arg(importer::kCvaRate)},
        {QStringLiteral("Number of Channels"), QString::number(h.channelCount)},
        {QStringLiteral("Number of Tests"), QString::number(h.tests.size())},
        {QStringLiteral("Event Markers File"),
         h.eventFileExists ? Q(h.eventFile.filename().string()) : QStringLiteral("Not Exists!")},
    };
    // Without tests the list ends here, so no table heading stands over an empty table.
    if (h.tests.empty()) return rows;
    rows.push_back({QStringLiteral("No."), QStringLiteral("Test  Start [s]  End [s]  Size [s]  Marker abs.  Name")});
    // Start times are not read from the tests but summed from their durations, each test starting
    // where the one before it ended. Durations of 60 and 30.5 s give 0.00 to 60.00 and then 60.00
    // to 90.50.
    double start = 0;
    for (std::size_t i = 0; i < h.tests.size(); ++i) {
        const importer::CvaTest& t = h.tests[i];
        const QString events = h.eventFileExists ? QString::number(t.events) : QStringLiteral("-");
        // Event count and name go in with one call, so a percent sign followed by a digit in the
        // name is not taken for a place marker.
        rows.push_back({QString::number(i + 1), QStringLiteral("AFT%1  %2  %3  %4  %5  %6")
                                                    .arg(Q(t.codeText))
                                                    .arg(start, 0, 'f', 2)
                                                    .arg(start + t.duration, 5, 'f', 2)
                                                    .arg(t.duration, 5, 'f', 2)
                                                    .arg(events, Q(t.name).trimmed())});
        start += t.duration;
    }
    return rows;
}

}  // namespace

void ConfigureCvaFrame(FrameConfig& c, const std::filesystem::path& file) {
    const QString name = Q(file.filename().string());
    c.caption = QStringLiteral("VAGUS Format - ") + name;
    c.formCaption = QStringLiteral("CVA Vagus Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The path is captured by value because the function runs after this one has returned.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenCva(file);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        const importer::CvaHeader& h = Cva(r).Header();
        const std::string& label = r.Channels().at(static_cast<std::size_t>(channel)).label;
        return std::vector<InfoRow>{{QStringLiteral("Num. of channels:"), QString::number(h.channelCount)},
                                    {QStringLiteral("Sampling rate:"), QStringLiteral("%1 Hz").arg(importer::kCvaRate)},
                                    {QStringLiteral("Channel ID:"), Q(common::CollapseChar(label, ' '))},
                                    {QStringLiteral("Patient:"), Q(h.patient)}};
    };
    // Reader and channel are ignored: the level depends on the percentage alone and is the same
    // for every channel.
    c.zeroLevel = [](const importer::AcquisitionReader&, int, int zeroAdj) {
        return importer::ZeroLevelFromAdj(zeroAdj, kCvaZeroSpan);
    };
    c.markers = [](const importer::AcquisitionReader& r) { return Cva(r).Markers(); };
    c.fileInfoTitle = QStringLiteral("CVA File Information - ") + name;
    c.fileInfo = [file](const importer::AcquisitionReader& r) { return CvaFileInfo(Cva(r), file); };
}

}  // namespace prep_import_ui
