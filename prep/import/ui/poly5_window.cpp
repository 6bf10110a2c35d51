/*
 * Fills an import frame for a Poly5 file and builds the rows beside its controls and in File Info.
 * The callbacks share no state: opening yields a new reader, and the others take what they show
 * from the reader passed to them. Those cast it to the Poly5 reader first, as they need its
 * header, and return empty results for another kind.
 */
#include "prep/import/ui/poly5_window.h"

#include "prep/import/poly5_reader.h"
#include "prep/import/ui/header_fact_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// Rows for one channel, counted from 0; a channel outside the list gives no rows instead of a read
// past its end.
std::vector<InfoRow> Particulars(const importer::AcquisitionReader& r, int channel) {
    const auto* p = dynamic_cast<const importer::Poly5Reader*>(&r);
    if (!p || channel < 0 || channel >= static_cast<int>(r.Channels().size())) return {};
    const importer::ChannelInfo& ch = r.Channels()[static_cast<std::size_t>(channel)];
    return {{QStringLiteral("Num. of channels:"), QString::number(r.Channels().size())},
            {QStringLiteral("Sampling rate:"), RateText(ch.rate)},
            {QStringLiteral("Channel ID:"), Latin1(ch.label)},
            {QStringLiteral("Units text:"), Latin1(ch.unit)},
            {QStringLiteral("Comment text:"), Latin1(p->Header().measurementName)}};
}

// The header's facts come first, then one row for each channel.
std::vector<InfoRow> FileInfo(const importer::AcquisitionReader& r) {
    const auto* p = dynamic_cast<const importer::Poly5Reader*>(&r);
    if (!p) return {};
    const importer::Poly5Header& h = p->Header();
    const importer::Poly5Start& t = h.start;
    // The version counts in hundredths: 203 is shown as 2.03. A start that fails Valid() gives "-"
    // for both date and time. The number of signals comes from the header and the number of
    // channels from the reader, so the two need not agree.
    std::vector<InfoRow> rows = {
        {QStringLiteral("File identification:"), Latin1(h.identification)},
        {QStringLiteral("Version:"), QString::number(h.version / 100.0, 'f', 2)},
        {QStringLiteral("Measurement name:"), Latin1(h.measurementName)},
        {QStringLiteral("Start date:"), t.Valid() ? LocalDateText(t.year, t.month, t.day) : QStringLiteral("-")},
        {QStringLiteral("Start time:"), t.Valid() ? ClockText(t.hour, t.minute, t.second) : QStringLiteral("-")},
        {QStringLiteral("Sampling rate:"), RateText(h.sampleRate)},
        {QStringLiteral("Samples:"),
         h.floatSamples ? QStringLiteral("32-bit floating point, physical values") : QStringLiteral("16-bit integers")},
        {QStringLiteral("Number of signals:"), QString::number(h.signalCount)},
        {QStringLiteral("Number of channels:"), QString::number(r.Channels().size())},
        {QStringLiteral("Samples per signal:"), QString::number(h.samplePeriods)},
        {QStringLiteral("Duration:"), DurationText(h.samplePeriods, h.sampleRate)},
        {QStringLiteral("Sample blocks:"),
         QStringLiteral("%1 blocks of %2 sample periods").arg(h.blocks).arg(h.periodsPerBlock)},
    };
    for (int k = 0; k < static_cast<int>(r.Channels().size()); ++k) {
        // Unit and ranges belong to a signal; SignalOfChannel finds it, so k is not used as an
        // index among the signals.
        const importer::Poly5Signal& g = p->SignalOfChannel(k);
        const QString name = Latin1(r.Channels()[static_cast<std::size_t>(k)].label);
        const QString unit = Latin1(g.unit);
        // Float samples already are physical values, so their row has no ranges. For integers it
        // pairs the physical range with the ADC range, as in "ECG [uV], -1000 .. 1000 for ADC
        // -2048 .. 2047". Channel 0 reads "Channel 1:".
        rows.push_back({QStringLiteral("Channel %1:").arg(k + 1),
                        h.floatSamples ? QStringLiteral("%1 [%2]").arg(name, unit)
                                       : QStringLiteral("%1 [%2], %3 .. %4 for ADC %5 .. %6")
                                             .arg(name, unit)
                                             .arg(g.unitLow, 0, 'g', 6)
                                             .arg(g.unitHigh, 0, 'g', 6)
                                             .arg(g.adcLow, 0, 'g', 6)
                                             .arg(g.adcHigh, 0, 'g', 6)});
    }
    return rows;
}

}  // namespace

void ConfigurePoly5Frame(FrameConfig& c, const std::filesystem::path& file) {
    c.caption = QStringLiteral("Poly5/TMS32 Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("Poly-5/TMS32 Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // Nothing is kept between calls, so each one opens the file anew.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenPoly5(file);
    };
    c.particulars = Particulars;
    c.fileInfoTitle = QStringLiteral("Poly5/TMS32 File Information");
    c.fileInfo = FileInfo;
    c.startTexts = [](const importer::AcquisitionReader& r) -> std::pair<std::string, std::string> {
        const auto* p = dynamic_cast<const importer::Poly5Reader*>(&r);
        // Without a valid start both texts stay empty, where File Info shows "-".
        if (!p || !p->Header().start.Valid()) return {};
        const importer::Poly5Start& t = p->Header().start;
        return {RecordingDateText(t.year, t.month, t.day), ClockText(t.hour, t.minute, t.second).toStdString()};
    };
}

}  // namespace prep_import_ui
