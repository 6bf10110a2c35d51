/*
 * Fills a FrameConfig with the texts and callbacks that fit an import window to a WinDAQ
 * recording. The open callback creates the reader; the others receive it as a general
 * AcquisitionReader and turn it back into a WdqReader to reach its header, warnings and markers.
 * Two of them share state: particulars notes the channel it was last asked for, and fileInfo
 * reports on that channel.
 */
#include "prep/import/ui/windaq_window.h"

#include <algorithm>
#include <memory>

#include "prep/import/windaq_reader.h"
#include "prep/import/ui/acq_wdq_texts.h"
#include "prep/shell/start_time.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// Annotations, units and comments are the bytes of the file (Latin-1 on the systems that write them).
const importer::WdqReader& Wdq(const importer::AcquisitionReader& r) {
    // A cast to a reference throws std::bad_cast on a mismatch instead of giving null, so the
    // callbacks work only with a WdqReader.
    return dynamic_cast<const importer::WdqReader&>(r);
}

}  // namespace

void ConfigureWdqFrame(FrameConfig& c, const std::filesystem::path& file) {
    c.caption = QStringLiteral("CODAS Format - ") + Q(file.filename().string());
    c.formCaption = QStringLiteral("CODAS Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The path is captured by value because the callback outlives this call, and with it perhaps
    // the caller's path.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenWdq(file);
    };
    // The header gives the time of day the recording started, not its date.
    c.startTexts = [](const importer::AcquisitionReader& r) {
        return std::pair<std::string, std::string>(std::string(), Wdq(r).Header().StartTimeText());
    };
    // Both lambdas hold a copy of this pointer and so see the same number after the function has
    // returned. Until particulars has run it is channel 0.
    auto shown = std::make_shared<int>(0);
    c.particulars = [shown](const importer::AcquisitionReader& r, int channel) {
        *shown = channel;
        const auto& reader = Wdq(r);
        const auto& h = reader.Header();
        // at() throws for a channel the header does not have; fileInfo limits the number instead.
        const auto& ch = h.channels.at(static_cast<std::size_t>(channel));
        std::vector<InfoRow> rows{
            {QStringLiteral("Num. of channels:"), QString::number(h.channelCount)},
            {QStringLiteral("Sampling rate:"), QString::number(h.SamplingRate()) + QStringLiteral(" Hz")},
            {QStringLiteral("User Annotation:"), Latin1(ch.annotation)},
            {QStringLiteral("Units text:"), Latin1(ch.units)},
        };
        return rows;
    };
    c.notes = [](const importer::AcquisitionReader& r) { return Wdq(r).Warnings(); };
    c.fileInfoTitle = QStringLiteral("CODAS File Information");
    c.fileInfo = [file, shown](const importer::AcquisitionReader& r) {
        const auto& h = Wdq(r).Header();
        // With 4 channels the index stays within 0 to 3. The clamp needs a channelCount of at
        // least 1. The row below shows the channel counted from 1.
        const auto k = static_cast<std::size_t>(std::clamp(*shown, 0, h.channelCount - 1));
        const auto& ch = h.channels[k];
        std::vector<InfoRow> rows{{QStringLiteral("File"), Q(file.filename().string())},
                                  {QStringLiteral("ECG channel"), QString::number(k + 1)}};
        for (InfoRow& row : acq_wdq::CreatedRows(file)) rows.push_back(row);
        // interval is the time between two samples of a channel in seconds: 0.004 gives 250 Hz,
        // and 15000 samples then last 60 seconds.
        rows.insert(rows.end(), {{QStringLiteral("Num. of Channels"), QString::number(h.channelCount)},
                                 {QStringLiteral("Sampling Frequency"), acq_wdq::RateText(1.0 / h.interval)},
                                 {QStringLiteral("Num. of Event Markers"), QString::number(h.markersFound)},
                                 {QStringLiteral("User Annotation"), Latin1(ch.annotation)},
                                 {QStringLiteral("Units text"), Latin1(ch.units)},
                                 {QStringLiteral("Number of samples"), QString::number(h.samplesPerChannel)},
                                 {QStringLiteral("Duration (h:m:s)"),
                                  acq_wdq::DurationText(static_cast<double>(h.samplesPerChannel) * h.interval)}});
        return rows;
    };
    c.markers = [](const importer::AcquisitionReader& r) { return Wdq(r).Markers(); };
}

}  // namespace prep_import_ui
