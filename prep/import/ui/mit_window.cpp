/*
 * Sets up an import frame for a MIT record and supplies the rows and warnings it displays. The
 * callbacks share one heap object with the opened record and the signal last shown: opening stores
 * the record, the particulars store the signal number, and File Info reads both. Opening must come
 * first, as the other callbacks dereference the record without a test.
 */
#include "prep/import/ui/mit_window.h"

#include <algorithm>
#include <memory>

#include "common/numbers.h"
#include "prep/import/mit_record.h"
#include "prep/import/ui/acq_wdq_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

QString MitRateText(double hz) { return Q(common::FormatShortest(hz)) + QStringLiteral(" Hz"); }

// "Data type" of a storage format; empty for one the window does not know.
QString DataType(int format) {
    // Format 212 is written without the space the others get: 16 gives "Format 16", 212 gives
    // "Format212".
    switch (format) {
        case 8:
        case 16:
        case 61:
        case 80:
            return QStringLiteral("Format %1").arg(format);
        case 212:
            return QStringLiteral("Format212");
    }
    return {};
}

}  // namespace

void ConfigureMitFrame(FrameConfig& c, const std::filesystem::path& header) {
    c.caption = QStringLiteral("MIT Format - ") + Q(header.filename().string());
    c.formCaption = QStringLiteral("MIT Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The delete choice applies to the data file (the header stays); a header that cannot be read leaves the
    // header named, and the window then says why the record cannot be opened.
    try {
        // Only the data file's path is taken from this parse; the record itself is read later, in
        // c.open.
        c.source = importer::ParseMitHeader(header).dataFile;
    } catch (const std::exception&) {
        c.source = header;
    }
    // The record the window reads; its labels and File Info describe it and the signal shown.
    struct Shown {
        std::shared_ptr<const importer::MitRecord> record;
        int signal = 0;
    };
    auto shown = std::make_shared<Shown>();
    c.open = [header, shown](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        // Each opening replaces the shared record, so the labels follow a header that has changed.
        // When opening throws, the former record stays.
        shown->record = importer::OpenMitForImport(header);
        return importer::OpenMitReader(*shown->record);
    };
    c.particulars = [shown](const importer::AcquisitionReader&, int signal) {
        // Remembered for File Info, which is given a reader but no signal number.
        shown->signal = signal;
        const importer::MitHeader& h = shown->record->Header();
        // The signal counts from 0, and at() throws std::out_of_range for one beyond the list.
        // Only the first comment line is shown here.
        std::vector<InfoRow> rows{
            {QStringLiteral("Number of channels:"), QString::number(h.signalCount)},
            {QStringLiteral("Smpl. rate:"), MitRateText(h.frequency)},
            {QStringLiteral("Channel ID:"), Q(h.signalList.at(static_cast<std::size_t>(signal)).description)},
            {QStringLiteral("Comment:"), h.comments.empty() ? QString() : Q(h.comments.front())},
        };
        return rows;
    };
    c.notes = [shown](const importer::AcquisitionReader&) { return shown->record->Warnings(); };
    c.fileInfoTitle = QStringLiteral("MIT File Information");
    c.fileInfo = [shown](const importer::AcquisitionReader&) {
        const importer::MitRecord& r = *shown->record;
        const importer::MitHeader& h = r.Header();
        // Keeps the remembered signal within the list: with 2 signals, a remembered 3 gives k = 1,
        // shown as channel 2.
        const auto k = static_cast<std::size_t>(std::clamp(shown->signal, 0, h.signalCount - 1));
        const importer::MitSignal& s = h.signalList[k];
        // The duration is frames over sampling frequency: 108000 frames at 360 Hz make 300 s.
        std::vector<InfoRow> rows{
            {QStringLiteral("Record"), Q(h.recordName)},
            {QStringLiteral("Created (date)"), Q(h.baseDate)},
            {QStringLiteral("Created (time)"), Q(h.baseTime)},
            {QStringLiteral("Number of channels"), QString::number(h.signalCount)},
            {QStringLiteral("Sampling frequency"), MitRateText(h.frequency)},
            {QStringLiteral("Selected channel"), QString::number(k + 1)},
            {QStringLiteral("Channel ID"), Q(s.description)},
            {QStringLiteral("ADC gain"), Q(s.gainText)},
            {QStringLiteral("Resolution"), Q(s.resolutionText) + QStringLiteral(" bit")},
            {QStringLiteral("Number of samples"), QString::number(r.FrameCount())},
            {QStringLiteral("Data type"), DataType(s.format)},
            {QStringLiteral("Duration (h:m:s)"),
             acq_wdq::DurationText(static_cast<double>(r.FrameCount()) / h.frequency)},
        };
        // Only the first comment row carries the label; a header without comments adds no row.
        for (std::size_t i = 0; i < h.comments.size(); ++i)
            rows.push_back({i == 0 ? QStringLiteral("Comment:") : QString(), Q(h.comments[i])});
        return rows;
    };
}

}  // namespace prep_import_ui
