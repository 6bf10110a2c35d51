/*
 * Fills a FrameConfig so that the import frame can open a SON recording and describe it.
 * ConfigureSonFrame sets the labels and flags at once and leaves the rest to callbacks, which read
 * what they need from the reader handed to them at call time. They reach the SON header through a
 * downcast, so they work only with a SonReader such as the one the open callback supplies.
 * SonFileInfo turns that header into label and value rows for the information window.
 */
#include "prep/import/ui/son_window.h"

#include <QLocale>

#include "prep/import/son_reader.h"
#include "prep/import/ui/info_texts.h"
#include "prep/import/ui/qt_text.h"

namespace prep_import_ui {

namespace {

// The reference form of dynamic_cast throws std::bad_cast for a reader of another type, so a
// mismatched callback stops here. The result is the same object and lives no longer than `r`.
const importer::SonReader& Son(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::SonReader&>(r);
}

// Scale, offset and range ends: 7 significant digits with the locale's decimal separator.
QString General(double v) { return QLocale::system().toString(v, 'g', 7); }

// Two fixed decimals and a point in every locale, unlike General: 1000 gives "1000.00 Hz".
QString SonRateText(double rate) { return QString::number(rate, 'f', 2) + QStringLiteral(" Hz"); }

std::vector<InfoRow> SonFileInfo(const importer::SonReader& r, const std::filesystem::path& file) {
    const importer::SonHeader& h = r.Header();
    std::vector<InfoRow> rows;
    // Entries of kind 0 are left out of this count and skipped in the loop below, so the number
    // shown equals the number of channel blocks.
    int used = 0;
    for (const importer::SonChannel& c : h.channels) used += c.kind != 0;
    rows.push_back(
        {QStringLiteral("Created (Date/Time)"), FileDateText(file) + QStringLiteral("       ") + FileTimeText(file)});
    rows.push_back({QStringLiteral("Comment"), Q(h.comment)});
    rows.push_back({QStringLiteral("Number of Channels"), QString::number(used)});
    for (const importer::SonChannel& c : h.channels) {
        if (c.kind == 0) continue;
        // The empty row sets each channel block apart from the rows before it.
        rows.push_back({});
        rows.push_back({QStringLiteral("Channel:"), QString::number(c.number)});
        rows.push_back({QStringLiteral("Title:"), Q(c.title)});
        rows.push_back({QStringLiteral("Comment:"), Q(c.comment)});
        rows.push_back({QStringLiteral("Data Type:"), Q(importer::SonKindName(c.kind))});
        rows.push_back({QStringLiteral("Sampling rate:"), SonRateText(c.rate)});
        rows.push_back({QStringLiteral("Units:"), Q(c.units)});
        rows.push_back({QStringLiteral("Scale:"), General(c.scale)});
        rows.push_back({QStringLiteral("Offset:"), General(c.offset)});
        rows.push_back({QStringLiteral("Range:"), General(c.Lower()) + QStringLiteral(" to ") + General(c.Upper()) +
                                                      QStringLiteral(" ") + Q(c.units)});
    }
    return rows;
}

}  // namespace

void ConfigureSonFrame(FrameConfig& c, const std::filesystem::path& file) {
    const QString name = Q(file.filename().string());
    c.caption = QStringLiteral("SON Format File - ") + name;
    c.formCaption = QStringLiteral("SON Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The path is copied into the lambda because the frame calls it later, when the reference
    // `file` may be gone.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenSon(file);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        // Only the rows leave this lambda; the reference into the reader's header is not kept.
        const importer::SonChannel& ch = Son(r).ChannelHeader(channel);
        return std::vector<InfoRow>{{QStringLiteral("Num. of channels:"), QString::number(r.Channels().size())},
                                    {QStringLiteral("Samp. rate:"), SonRateText(ch.rate)},
                                    {QStringLiteral("Channel ID:"), Q(ch.title)},
                                    {QStringLiteral("Comment:"), Q(ch.comment)}};
    };
    // The zero line is a share of the channel's range, added to the channel's offset (both in 4096 steps).
    c.zeroLevel = [](const importer::AcquisitionReader& r, int channel, int zeroAdj) {
        return importer::ZeroLevelFromAdj(zeroAdj) + Son(r).ChannelZero(channel);
    };
    c.fileInfoTitle = QStringLiteral("SMR File Information - ") + name;
    c.fileInfo = [file](const importer::AcquisitionReader& r) { return SonFileInfo(Son(r), file); };
    c.startTexts = [](const importer::AcquisitionReader& r) {
        return std::pair(Son(r).Header().RecordingDateText(), Son(r).Header().RecordingTimeText());
    };
}

}  // namespace prep_import_ui
