/*
 * Sets up the general import frame for AcqKnowledge files by filling a FrameConfig with texts and
 * callbacks. The frame gets its reader from `open`, and the other callbacks cast that reader back
 * to AcqReader to reach header fields the general interface does not show. `particulars` notes
 * which channel it was last asked about, and `fileInfo` later describes that same channel.
 */
#include "prep/import/ui/acq_window.h"

#include <algorithm>
#include <memory>

#include "prep/import/acq_reader.h"
#include "prep/import/ui/acq_wdq_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// The reference form of dynamic_cast throws std::bad_cast for another kind of reader, so these
// callbacks must be given a reader that `open` made.
const importer::AcqReader& Acq(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::AcqReader&>(r);
}

QString DataType(int sampleType) {
    if (sampleType == 1) return QStringLiteral("floating point");
    if (sampleType == 2) return QStringLiteral("binary");
    // Another type code leaves the row's value empty.
    return {};
}

}  // namespace

void ConfigureAcqFrame(FrameConfig& c, const std::filesystem::path& file) {
    c.caption = QStringLiteral("AcqKnowledge Format - ") + Q(file.filename().string());
    c.formCaption = QStringLiteral("AcqKnowledge Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The file path is captured by value because the callback runs after this function has
    // returned and its reference parameter may be gone.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        auto reader = importer::OpenAcq(file);
        // Channels at a divided rate may be short; the file is refused when no channel holds a preview's worth.
        const auto& ch = reader->Channels();
        // One long enough channel is sufficient. A file without channels is refused as well, since
        // none_of is true for an empty list, and the throw releases the reader.
        if (std::none_of(ch.begin(), ch.end(),
                         [](const importer::ChannelInfo& i) { return i.sampleCount >= importer::kMinUsableSamples; }))
            throw importer::ImportError(importer::DiagnosticKind::kNoSamples, "Data file is too short.");
        return reader;
    };
    // The File Info window describes the channel the labels show.
    auto shown = std::make_shared<int>(0);
    // The number is held through a shared pointer captured by both callbacks, so what is written
    // here is seen by `fileInfo`, even if the configuration is copied.
    c.particulars = [shown](const importer::AcquisitionReader& r, int channel) {
        *shown = channel;
        const auto& h = Acq(r).Header();
        // at() throws for a channel outside the header's list, and it runs before the same number
        // is used as an unchecked index below.
        const auto& ch = h.channels.at(static_cast<std::size_t>(channel));
        return std::vector<InfoRow>{
            {QStringLiteral("Num. of channels:"), QString::number(h.channels.size())},
            {QStringLiteral("Sampling rate:"), acq_wdq::RateText(r.Channels()[static_cast<std::size_t>(channel)].rate)},
            {QStringLiteral("Channel ID:"), QString::number(ch.number)},
            {QStringLiteral("Comment text:"), Q(ch.comment)},
            {QStringLiteral("Units text:"), Q(ch.units)},
        };
    };
    c.fileInfoTitle = QStringLiteral("ACQ File Information");
    c.fileInfo = [file, shown](const importer::AcquisitionReader& r) {
        const auto& h = Acq(r).Header();
        // Keeps the remembered number within the header's channels, 0 to 3 for a file of four.
        // Before `particulars` has run it is 0, the first channel.
        const auto k = static_cast<std::size_t>(std::clamp<int>(*shown, 0, static_cast<int>(h.channels.size()) - 1));
        const auto& ch = h.channels[k];
        // The header's list and the reader's list are taken to have the same order, so one index
        // serves both.
        const auto& info = r.Channels()[k];
        std::vector<InfoRow> rows{{QStringLiteral("File"), Q(file.filename().string())},
                                  {QStringLiteral("Selected channel"), QString::number(k + 1)}};
        for (InfoRow& row : acq_wdq::CreatedRows(file)) rows.push_back(row);
        // The sampling frequency here is that of the file, while the duration divides by the
        // channel's own rate, which can be lower. A channel of 2000 samples at 500 Hz lasts 4 s
        // and shows as "00 : 00 : 04.000", whatever the file's rate.
        rows.insert(rows.end(), {{QStringLiteral("File version"), Q(importer::AcqVersionText(h.version))},
                                 {QStringLiteral("Number of channels"), QString::number(h.channels.size())},
                                 {QStringLiteral("Sampling frequency"), acq_wdq::RateText(h.rate)},
                                 {QStringLiteral("Channel ID"), QString::number(ch.number)},
                                 {QStringLiteral("Comment text"), Q(ch.comment)},
                                 {QStringLiteral("Units text"), Q(ch.units)},
                                 {QStringLiteral("Number of samples"), QString::number(ch.samples)},
                                 {QStringLiteral("Data type"), DataType(ch.sampleType)},
                                 {QStringLiteral("Duration (h:m:s)"),
                                  acq_wdq::DurationText(static_cast<double>(ch.samples) / info.rate)}});
        return rows;
    };
    c.markers = [](const importer::AcquisitionReader& r) { return Acq(r).Markers(); };
    // The zero line is a percentage of the channel's half range, which the stream maps onto 2048.
    c.zeroLevel = [](const importer::AcquisitionReader&, int, int zeroAdj) { return zeroAdj * 2048.0 / 100.0; };
}

}  // namespace prep_import_ui
