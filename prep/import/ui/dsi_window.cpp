/*
 * Sets up the import frame for the two kinds of DSI-Ponemah file, raw and ASCII. Each setup stores
 * a function that opens its own reader and others that later cast the frame's reader back to that
 * type to read its header. The raw setup also supplies start texts and a File Info list.
 */
#include "prep/import/ui/dsi_window.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include "prep/import/dsi_ascii_reader.h"
#include "prep/import/dsi_raw_reader.h"
#include "prep/import/ui/info_texts.h"

namespace prep_import_ui {

namespace {

QString DsiRateText(double rate) { return QStringLiteral("%1 Hz").arg(rate); }

// Throws std::bad_cast for a reader of another type. The raw and the ASCII functions must
// therefore not be mixed in one setup.
const importer::DsiRawReader& Raw(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::DsiRawReader&>(r);
}

const importer::DsiAsciiReader& Ascii(const importer::AcquisitionReader& r) {
    return dynamic_cast<const importer::DsiAsciiReader&>(r);
}

std::vector<InfoRow> RawFileInfo(const importer::AcquisitionReader& reader, const std::filesystem::path& file) {
    const importer::DsiRawHeader& h = Raw(reader).Header();
    // Date and time in this window's own local form; the program-wide time format stays as it is.
    const QLocale locale = QLocale::system();
    // Numbers that form no valid date or time give an empty text here, not an error.
    const QString date = locale.toString(QDate(h.year, h.month, h.day), QLocale::ShortFormat);
    const QString time = QTime(h.hour, h.minute, h.second).toString(QStringLiteral("HH:mm:ss"));
    QStringList active;
    for (int c : h.activeChannels) active << QString::number(c);
    // Frames count samples per channel, so the number of channels plays no part: 150100 frames at
    // 500 Hz are 300.2 s. The cast keeps the fraction whatever type the rate has.
    const double seconds = static_cast<double>(h.frames) / h.rate;
    // The signature's digits are put in upper case before the prefix is joined on, so the "0x"
    // stays in lower case, as in 0xAB12.
    return {
        {QStringLiteral("File name:"), QString::fromStdString(file.filename().string())},
        {QStringLiteral("Signature:"), QStringLiteral("0x") + QString::number(h.signature, 16).toUpper()},
        {QStringLiteral("Recording date:"), date},
        {QStringLiteral("Recording time:"), time},
        {QStringLiteral("Sampling rate:"), DsiRateText(h.rate)},
        {QStringLiteral("Channels in the table:"), QString::number(h.tableChannels)},
        {QStringLiteral("Active channels:"), active.join(QStringLiteral(", "))},
        {QStringLiteral("Samples per channel:"), QString::number(h.frames)},
        {QStringLiteral("Duration:"), DurationText(seconds)},
    };
}

}  // namespace

void ConfigureDsiRawFrame(FrameConfig& c, const std::filesystem::path& file, const importer::Recognition&) {
    c.caption = QStringLiteral("DSI-Ponemah\u2122 Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("DSI Ponemah Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The path is captured by value, since the function is called after this one has returned.
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenDsiRaw(file);
    };
    c.startTexts = [](const importer::AcquisitionReader& r) {
        return std::pair<std::string, std::string>(Raw(r).StartDateText(), Raw(r).StartTimeText());
    };
    // The channel counts from 0, and at() throws for a number the file does not have.
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        return std::vector<InfoRow>{
            {QStringLiteral("Num. of channels:"), QString::number(r.Channels().size())},
            {QStringLiteral("Sampling Rate :"), DsiRateText(Raw(r).Header().rate)},
            {QStringLiteral("Channel Label:"),
             QString::fromStdString(r.Channels().at(static_cast<std::size_t>(channel)).label)},
        };
    };
    c.fileInfoTitle = QStringLiteral("DSI-Ponemah\u00ae File Information");
    c.fileInfo = [file](const importer::AcquisitionReader& r) { return RawFileInfo(r, file); };
}

// Sets neither start texts nor a File Info list, so for these two the frame settings keep what
// they held before.
void ConfigureDsiAsciiFrame(FrameConfig& c, const std::filesystem::path& file, const importer::Recognition&) {
    c.caption = QStringLiteral("DSI-Ponemah\u2122 ASCII Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("DSI Ponemah ASCII Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    c.open = [file](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        return importer::OpenDsiAscii(file);
    };
    // The channel is ignored: rate and duration hold for the whole file.
    c.particulars = [](const importer::AcquisitionReader& r, int) {
        const importer::DsiAsciiReader& a = Ascii(r);
        return std::vector<InfoRow>{
            {QStringLiteral("Num. of channels:"), QString::number(r.Channels().size())},
            {QStringLiteral("Sampling Rate:"), DsiRateText(a.Header().rate)},
            {QStringLiteral("Duration:"), DurationText(a.DurationSeconds())},
        };
    };
}

}  // namespace prep_import_ui
