/*
 * Checks an 80-byte header field by field against the file's size and offers the samples behind it
 * as one channel. The constructor tests the signature first, then completeness, field contents and
 * finally the exact length, so the error kind tells how far a file got. Once it has returned, the
 * header and the size agree. OpenChannel relies on that and hands the actual reading to the shared
 * interleaved 16-bit reader.
 */
#include "prep/import/dataquest_reader.h"

#include <algorithm>

#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/interleaved_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kDataquestBlockValues = 32768;

[[noreturn]] void Unsupported(std::int64_t byte, const std::string& why) {
    FailAtByte(DiagnosticKind::kUnsupportedVariant, byte, std::string(kUnsupportedVariantText) + " " + why);
}

// A text field: printable characters up to the first NUL, blanks at the end removed.
std::string TextField(ByteCursor& cur, std::size_t width, std::int64_t at, const char* name) {
    std::string raw = cur.Text(width);
    // Without a NUL find gives npos and min keeps the full width. Bytes after a NUL are dropped
    // before the check below and so are not examined.
    raw.resize(std::min(raw.size(), raw.find('\0')));
    for (char c : raw)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127)
            Unsupported(at, std::string("The field \"") + name + "\" holds control characters.");
    while (!raw.empty() && raw.back() == ' ') raw.pop_back();
    return raw;
}

}  // namespace

DataquestReader::DataquestReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    // Reading no more than the file holds lets short files reach the checks below: an empty one is
    // reported as not this format, one of 40 bytes starting with "WD" as truncated.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min(size, kDataquestHeaderBytes)));
    in.ReadExact(head);
    if (head.size() < 2 || head[0] != 'W' || head[1] != 'D')
        throw ImportError(DiagnosticKind::kNotThisFormat, "The file does not begin with \"WD\".");
    if (size < kDataquestHeaderBytes)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The Dataquest header needs " + std::to_string(kDataquestHeaderBytes) + " bytes; the file holds " +
                       std::to_string(size) + ".");
    ByteCursor cur(head);
    cur.Skip(2);
    DataquestHeader& h = header_;
    h.id = TextField(cur, 16, 2, "ID");
    h.channelId = TextField(cur, 16, 18, "Channel ID");
    h.location = TextField(cur, 16, 34, "Location");
    h.dataType = TextField(cur, 16, 50, "Data Type");
    h.sampleRate = cur.U16LE();
    h.year = cur.U16LE();
    h.month = cur.U8();
    h.day = cur.U8();
    h.hour = cur.U8();
    h.minute = cur.U8();
    h.second = cur.U8();
    // Steps over the reserved byte 75 so that the sample count is read from offset 76.
    cur.U8();
    h.samples = cur.U32LE();

    if (h.year < 1900 || h.month < 1 || h.month > 12 || h.day < 1 || h.day > 31 || h.hour > 23 || h.minute > 59 ||
        h.second > 59)
        Unsupported(68, "Its start date or time is not a date and time.");
    if (h.sampleRate < 1)
        FailAtByte(DiagnosticKind::kBadRate, 66, "The Dataquest header gives a sampling rate of 0 Hz.");
    // h.samples is 64-bit, so even the largest 32-bit count does not overflow when doubled. 1000
    // samples need exactly 2080 bytes: 2079 is truncated, 2081 an unsupported variant. A count of
    // 0 with a file of 80 bytes is accepted.
    const std::int64_t needed = kDataquestHeaderBytes + 2 * h.samples;
    if (size < needed)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The Dataquest header announces " + common::Counted(h.samples, "sample") + " ending at byte " +
                       std::to_string(needed) + "; the file holds " + common::Counted(size, "byte") + ".");
    if (size > needed)
        Unsupported(needed, "The file holds " + common::Counted(size - needed, "byte") + " after its " +
                                common::Counted(h.samples, "sample") + ".");

    ChannelInfo ch;
    ch.label = h.channelId;
    ch.unit = "mV";
    ch.rate = h.sampleRate;
    // A stored 1500 stands for 1.5 mV.
    ch.scale = kDataquestMvPerValue;
    ch.sampleCount = h.samples;
    channels_.push_back(ch);
}

std::unique_ptr<ChannelStream> DataquestReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    // One channel of 16-bit values after the header.
    return OpenInterleavedInt16Channel(file_, kDataquestHeaderBytes, 1, 0, header_.samples, kDataquestBlockValues);
}

std::unique_ptr<DataquestReader> OpenDataquest(const std::filesystem::path& file) {
    return std::make_unique<DataquestReader>(file);
}

std::unique_ptr<AcquisitionReader> OpenDataquestFormat(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenDataquest(file);
}

}  // namespace importer
