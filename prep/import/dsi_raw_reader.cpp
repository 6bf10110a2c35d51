/*
 * Reads binary recordings that consist of a fixed header, a channel table and interleaved 16-bit
 * samples. The constructor checks the parts in file order, since each one gives the position or
 * size of the next: the signature places the table, the table's entry count places the samples,
 * and its active entries give the frame size. Inactive entries are dropped, so the channel numbers
 * used by callers count active channels only. Samples are not read until a channel is opened,
 * which hands the computed layout to the shared interleaved reader.
 */
#include "prep/import/dsi_raw_reader.h"

#include <algorithm>
#include <cstdio>

#include "prep/import/byte_reader.h"
#include "prep/import/interleaved_reader.h"

namespace importer {

namespace {

constexpr std::uint32_t kWithTableAt193 = 0xAA5555A5u;
constexpr std::uint32_t kWithTableAt201 = 0xAA5555AAu;
constexpr std::uint32_t kWithoutTable = 0x51AAAA55u;
// Bounds the table to 129 entries of 12 bytes, that is 1548 bytes, before memory is taken for it.
constexpr int kMaxTableChannels = 129;
constexpr std::int64_t kEntryBytes = 12;
constexpr std::int64_t kLabelBytes = 8;
constexpr std::uint32_t kMaxRawRate = 100000;

[[noreturn]] void UnsupportedAtByte(std::int64_t byte, const std::string& what) {
    FailAtByte(DiagnosticKind::kUnsupportedVariant, byte, std::string(kUnsupportedVariantText) + "\n" + what);
}

// The label field: up to the first NUL, control characters as blanks, blanks at both ends removed.
std::string LabelText(const std::string& raw) {
    // Without a NUL, find returns npos and the whole field is kept.
    std::string s = raw.substr(0, raw.find('\0'));
    // The cast keeps bytes above 127 from turning negative where char is signed, which would make
    // them count as control characters.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool ValidStart(const DsiRawHeader& h) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index into kDays. Hour, minute and second need no
    // lower bound because they come from unsigned fields.
    return h.year >= 1900 && h.year <= 2200 && h.month >= 1 && h.month <= 12 && h.day >= 1 &&
           h.day <= kDays[h.month - 1] && h.hour <= 23 && h.minute <= 59 && h.second <= 59;
}

}  // namespace

DsiRawReader::DsiRawReader(const std::filesystem::path& file) : file_(file) {
    BinaryFile in(file);
    const std::int64_t size = in.Size();
    DsiRawHeader& h = header_;
    // The 20 bytes are the signature (4), the rate (4) and six 16-bit date and time fields (12). A
    // shorter file gives a shorter buffer, so the signature can still be judged.
    std::vector<std::uint8_t> fixed(static_cast<std::size_t>(std::min<std::int64_t>(size, 20)));
    in.ReadExact(fixed);
    if (fixed.size() < 4) throw ImportError(DiagnosticKind::kNotThisFormat, "The file is not a DSI-Ponemah raw file.");
    ByteCursor cur(fixed);
    h.signature = cur.U32LE();
    if (h.signature == kWithoutTable) UnsupportedAtByte(0, "The file has no channel table.");
    if (h.signature != kWithTableAt193 && h.signature != kWithTableAt201)
        throw ImportError(DiagnosticKind::kNotThisFormat, "The file is not a DSI-Ponemah raw file.");
    h.tableOffset = h.signature == kWithTableAt193 ? 193 : 201;
    // Past this check the file has at least 195 bytes, so the 20-byte buffer is full and the reads
    // below stay inside it.
    if (size < h.tableOffset + 2)
        FailAtByte(DiagnosticKind::kTruncated, size, "The file ends before its channel table.");
    h.rate = cur.U32LE();
    h.year = cur.U16LE();
    h.month = cur.U16LE();
    h.day = cur.U16LE();
    h.hour = cur.U16LE();
    h.minute = cur.U16LE();
    h.second = cur.U16LE();
    if (h.rate < 1 || h.rate > kMaxRawRate)
        UnsupportedAtByte(4, "The sampling rate " + std::to_string(h.rate) + " Hz lies outside 1 .. " +
                                 std::to_string(kMaxRawRate) + " Hz.");
    if (!ValidStart(h)) UnsupportedAtByte(8, "The start of the recording is not a valid date and time.");

    std::uint8_t countBytes[2];
    in.Seek(h.tableOffset);
    in.ReadExact(countBytes);
    // Low byte first: the bytes 5 and 1 give 5 + 256 = 261, which the next check refuses.
    h.tableChannels = countBytes[0] | (countBytes[1] << 8);
    if (h.tableChannels < 1 || h.tableChannels > kMaxTableChannels)
        UnsupportedAtByte(h.tableOffset, "The channel table has " + std::to_string(h.tableChannels) +
                                             " entries; it must have 1 to " + std::to_string(kMaxTableChannels) + ".");
    // A table at 193 with 4 entries puts the samples at 193 + 2 + 48 = 243.
    h.dataOffset = h.tableOffset + 2 + kEntryBytes * h.tableChannels;
    // A file that ends exactly at dataOffset passes here and is reported further down as holding
    // no samples.
    if (size < h.dataOffset) FailAtByte(DiagnosticKind::kTruncated, size, "The file ends within its channel table.");
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kEntryBytes * h.tableChannels));
    in.ReadExact(table);
    ByteCursor entries(table);
    for (int c = 1; c <= h.tableChannels; ++c) {
        // Start of this entry, for messages only: entry 3 of a table at 193 begins at 195 + 24 =
        // 219.
        const std::int64_t at = h.tableOffset + 2 + kEntryBytes * (c - 1);
        const bool active = entries.U8() != 0;
        entries.Skip(1);
        const int rateCode = entries.U16LE();
        const std::string label = LabelText(entries.Text(kLabelBytes));
        // The skip comes after all 12 bytes have been taken, so the cursor stands at the next
        // entry. The rate code of an inactive entry is not checked.
        if (!active) continue;
        if (rateCode != 1)
            UnsupportedAtByte(at + 2, "Channel " + std::to_string(c) + " is sampled at another rate than the others.");
        h.activeChannels.push_back(c);
        ChannelInfo ch;
        // The substitute name uses the number in the table, not the position among the active
        // channels.
        ch.label = label.empty() ? "Channel " + std::to_string(c) : label;
        ch.rate = h.rate;
        channels_.push_back(ch);
    }
    if (channels_.empty()) UnsupportedAtByte(h.tableOffset, "The channel table has no active channel.");

    // Inactive channels have no values in the data and do not count here: 3 active channels make
    // frames of 6 bytes.
    const std::int64_t frameBytes = 2 * static_cast<std::int64_t>(channels_.size());
    const std::int64_t dataBytes = size - h.dataOffset;
    // Samples of a frame missing at the end: the file was cut short (a copy or a recording that stopped early).
    if (dataBytes % frameBytes != 0)
        FailAtByte(DiagnosticKind::kTruncated, size,
                   "The file is cut short: its last frame of " + std::to_string(channels_.size()) + " channels lacks " +
                       std::to_string(frameBytes - dataBytes % frameBytes) + " of its " + std::to_string(frameBytes) +
                       " bytes.");
    h.frames = dataBytes / frameBytes;
    if (h.frames == 0) throw ImportError(DiagnosticKind::kNoSamples, "The file holds no samples.");
    // The count can be filled in only now, because the frame size depends on how many entries were
    // active.
    for (ChannelInfo& ch : channels_) ch.sampleCount = h.frames;
}

std::unique_ptr<ChannelStream> DsiRawReader::OpenChannel(int channel) const {
    CheckChannel(*this, channel);
    // The index into channels_ is also the position within a frame, since both follow the table
    // order of the active entries.
    return OpenInterleavedInt16Channel(file_, header_.dataOffset, static_cast<int>(channels_.size()), channel,
                                       header_.frames);
}

std::string DsiRawReader::StartDateText() const {
    char text[32];
    // The day comes first and short numbers get leading zeros, as in 05.03.2021.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", header_.day, header_.month, header_.year);
    return text;
}

std::string DsiRawReader::StartTimeText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", header_.hour, header_.minute, header_.second);
    return text;
}

std::unique_ptr<DsiRawReader> OpenDsiRaw(const std::filesystem::path& file) {
    return std::make_unique<DsiRawReader>(file);
}

std::unique_ptr<AcquisitionReader> OpenDsiRawFormat(const std::filesystem::path& file, const ReaderOptions&) {
    return OpenDsiRaw(file);
}

}  // namespace importer
