/*
 * Sets up the import frame for one Dataquest A.R.T. file. The header of the open reader feeds
 * three things: the rows beside the controls, the longer list of the File Info window and the
 * start date and time handed on with the recording. Both lists begin with the same identity rows
 * and then add their own.
 */
#include "prep/import/ui/dataquest_window.h"

#include "prep/import/dataquest_reader.h"
#include "prep/import/ui/header_fact_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// The pointer form of the cast gives null for a reader of another type instead of throwing. Each
// caller tests for it and returns an empty list or empty texts.
const importer::DataquestHeader* HeaderOf(const importer::AcquisitionReader& r) {
    const auto* d = dynamic_cast<const importer::DataquestReader*>(&r);
    return d ? &d->Header() : nullptr;
}

// The rows both lists open with: what the header says the recording is.
std::vector<InfoRow> IdentityRows(const importer::DataquestHeader& h) {
    return {{QStringLiteral("ID:"), Latin1(h.id)},
            {QStringLiteral("Channel ID:"), Latin1(h.channelId)},
            {QStringLiteral("Location:"), Latin1(h.location)},
            {QStringLiteral("Data Type:"), Latin1(h.dataType)}};
}

// The channel number is not used, as the values come from the header, which is the same for the
// whole file.
std::vector<InfoRow> Particulars(const importer::AcquisitionReader& r, int) {
    const importer::DataquestHeader* h = HeaderOf(r);
    if (!h) return {};
    std::vector<InfoRow> rows = IdentityRows(*h);
    rows.insert(rows.end(), {{QStringLiteral("Samp. rate:"), RateText(h->sampleRate)},
                             {QStringLiteral("Units:"), QStringLiteral("mV")}});
    return rows;
}

// The duration is worked out from the sample count and the rate; the resolution is the reader's
// constant and not a header value.
std::vector<InfoRow> FileInfo(const importer::AcquisitionReader& r) {
    const importer::DataquestHeader* h = HeaderOf(r);
    if (!h) return {};
    std::vector<InfoRow> rows = IdentityRows(*h);
    rows.insert(rows.end(), {{QStringLiteral("Start date:"), LocalDateText(h->year, h->month, h->day)},
                             {QStringLiteral("Start time:"), ClockText(h->hour, h->minute, h->second)},
                             {QStringLiteral("Sampling rate:"), RateText(h->sampleRate)},
                             {QStringLiteral("Samples:"), QString::number(h->samples)},
                             {QStringLiteral("Duration:"), DurationText(h->samples, h->sampleRate)},
                             {QStringLiteral("Resolution:"),
                              QString::number(importer::kDataquestMvPerValue) + QStringLiteral(" mV")}});
    return rows;
}

}  // namespace

void ConfigureDataquestFrame(FrameConfig& c, const std::filesystem::path& file) {
    c.caption = QStringLiteral("Dataquest A.R.T. Format File - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("Dataquest Format");
    c.offsetIsFirstSample = false;
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenDataquest(file);
    };
    // Plain functions serve here because they need nothing but the reader, while the open function
    // has to keep the path.
    c.particulars = Particulars;
    c.fileInfoTitle = QStringLiteral("Dataquest File Information");
    c.fileInfo = FileInfo;
    c.startTexts = [](const importer::AcquisitionReader& r) -> std::pair<std::string, std::string> {
        const importer::DataquestHeader* h = HeaderOf(r);
        if (!h) return {};
        // The date handed on is made by RecordingDateText, not by the LocalDateText of the info
        // window, so a change to the display leaves it alone.
        return {RecordingDateText(h->year, h->month, h->day), ClockText(h->hour, h->minute, h->second).toStdString()};
    };
}

}  // namespace prep_import_ui
