/*
 * Decides whether a chosen file plausibly has the format the user picked, mostly from its size, a
 * few header bytes or its first text lines. Each test stands alone and answers with a Recognition:
 * a default one accepts, Wrong refuses the file as not of that format, and Own refuses it with a
 * complete message. Some tests also hand on what they found on the way, such as the rate, the
 * active channels or the column count. Binary tests fetch small pieces through Head and check how
 * much came back, while text tests walk forward through a LineSource. Only the MIT test opens the
 * record in full.
 */
#include "prep/import/recognition.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "common/numbers.h"
#include "common/strings.h"
#include "prep/import/byte_reader.h"
#include "prep/import/format_code.h"
#include "prep/import/mit_record.h"
#include "prep/shell/prep_utils.h"

namespace importer {

namespace {

constexpr std::int64_t kMinSamples2 = 4000;
constexpr std::uint32_t kDsiSignatures[] = {0xAA5555A5u, 0x51AAAA55u, 0xAA5555AAu};
// Lines longer than this are cut when read by a test (a binary file chosen as text has no line ends).
constexpr std::size_t kMaxTestLine = 1 << 16;

// Up to `count` bytes from `offset` (fewer when the file ends first).
std::vector<std::uint8_t> Head(const std::filesystem::path& file, std::int64_t offset, std::size_t count) {
    // An offset at or beyond the end gives an empty result instead of an error, so callers must
    // compare the returned size with what they asked for before decoding.
    BinaryFile in(file);
    std::vector<std::uint8_t> bytes;
    if (offset >= in.Size()) return bytes;
    in.Seek(offset);
    bytes.resize(count);
    bytes.resize(in.ReadSome(bytes));
    return bytes;
}

std::int64_t FileSize(const std::filesystem::path& file) { return BinaryFile(file).Size(); }

bool IsDsiSignature(std::uint32_t v) {
    for (std::uint32_t s : kDsiSignatures)
        if (v == s) return true;
    return false;
}

// Text lines of a file, CR LF or LF, each cut at kMaxTestLine bytes.
class LineSource {
public:
    explicit LineSource(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        if (!in_) throw ImportError(DiagnosticKind::kIo, "Cannot open " + file.string() + " for reading.");
    }
    // Returns false only when no byte was left, so an empty line still counts and a last line
    // without LF is delivered. Characters beyond the limit are read but dropped, which keeps the
    // line numbers right.
    bool Next(std::string& line) {
        line.clear();
        int c;
        bool any = false;
        while ((c = in_.get()) != EOF) {
            any = true;
            if (c == '\n') break;
            if (line.size() < kMaxTestLine) line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (any) ++number_;
        return any;
    }
    bool AtEnd() { return in_.peek() == EOF; }
    std::int64_t Number() const { return number_; }

private:
    std::ifstream in_;
    std::int64_t number_ = 0;
};

// The integer of the leading digits after leading blanks, as far as they go (0 when there are none).
std::int64_t LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Stops before the next multiplication could overflow; callers only compare against small
        // limits. A minus sign is no digit, so "-1" gives 0 and the result is never negative.
        if (v > 1'000'000'000) return v;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

std::string QuotedText(std::string_view line) {
    const auto a = line.find('"');
    if (a == std::string_view::npos) return {};
    const auto b = line.find('"', a + 1);
    if (b == std::string_view::npos) return {};
    return std::string(line.substr(a + 1, b - a - 1));
}

Recognition SizeAtLeast(const std::filesystem::path& file, std::int64_t units, std::int64_t width) {
    // Incomplete units at the end do not count: with 4000 units of 2 bytes, 7999 bytes are refused
    // and 8000 accepted.
    return FileSize(file) / width >= units ? Recognition{} : Recognition::Wrong();
}

}  // namespace

char CsvSeparator(std::string_view line) {
    // The semicolon is tried first because a line separated by it may hold decimal commas, as in
    // "1,5;2,0".
    if (line.find(';') != std::string_view::npos) return ';';
    if (line.find(',') != std::string_view::npos) return ',';
    return 'x';
}

Recognition RecognizeSingleChannelBinary(const std::filesystem::path& file) {
    return SizeAtLeast(file, kMinSamples2, 2);
}
Recognition RecognizeVitaport(const std::filesystem::path& file) { return SizeAtLeast(file, kMinSamples2, 2); }
Recognition RecognizeEmbla(const std::filesystem::path& file) { return SizeAtLeast(file, kMinSamples2, 2); }

Recognition RecognizeDataTranslation(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 4);
    // A DSI raw file is usually long enough to pass the size test, so its signature has to be
    // ruled out first.
    if (head.size() == 4 && IsDsiSignature(ByteCursor(head).U32LE())) return Recognition::Wrong();
    return SizeAtLeast(file, kMinSamples2, 2);
}

Recognition RecognizeCustoMed(const std::filesystem::path& file) {
    const std::int64_t units = FileSize(file) / 4;
    // Divisibility comes before length, so that only a file of plausible layout is called too
    // short. 2,160,000 bytes make 540000 units, a multiple of 9 and just long enough.
    if (units % 9 != 0) return Recognition::Wrong();
    if (units < 540000) return Recognition::Own("The selected Custo med\u2122 record is too short!");
    Recognition r;
    r.rate = 1000;
    return r;
}

Recognition RecognizeAcqKnowledge(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 12);
    if (head.size() < 12) return Recognition::Wrong();
    ByteCursor cur(head);
    cur.Skip(2);
    const std::uint32_t version = cur.U32LE();
    cur.Skip(4);
    const std::uint16_t channels = cur.U16LE();
    if (version >= 30 && version <= 50 && channels >= 1 && channels <= 128) return {};
    return Recognition::Wrong();
}

Recognition RecognizeEdf(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 256);
    if (head.size() == 256) {
        ByteCursor cur(head);
        // Version is the text at byte 0 and the signal count the text at byte 252, which 8 + 244
        // reaches. LeadingInt gives no negative numbers, so a non-zero count is at least 1.
        const std::int64_t version = LeadingInt(cur.Text(8));
        cur.Skip(244);
        const std::int64_t signals = LeadingInt(cur.Text(4));
        if (version <= 50 && signals != 0 && signals <= 36) return {};
    }
    const std::string ext = common::UpperText(file.extension().string());
    // Reached by files that are too short as well as by those whose fields do not fit; from here
    // the extension only selects the texts of the refusal.
    Recognition r = Recognition::Wrong();
    if (ext == ".EDF")
        r.textsOfCode = kFormatEdf;
    else if (ext == ".REC")
        r.textsOfCode = kFormatEdf90;
    return r;  // other extensions: no texts; the file is refused without a message
}

Recognition RecognizeWinDaq(const std::filesystem::path& file) {
    const auto head = Head(file, 6, 2);
    if (head.size() < 2) return Recognition::Wrong();
    const std::uint16_t h = ByteCursor(head).U16LE();
    // The word at byte 6 gives the position just after the two-byte mark, so a value below 2 would
    // put the mark before the start of the file. A value of 1156 has the mark read at byte 1154.
    if (h < 2) return Recognition::Wrong();
    const auto mark = Head(file, h - 2, 2);
    if (mark.size() == 2 && ByteCursor(mark).U16LE() == 0x8001) return {};
    return Recognition::Wrong();
}

Recognition RecognizeVagus(const std::filesystem::path& file) {
    const auto head = Head(file, 1, 8);
    return head.size() == 8 && ByteCursor(head).Text(8) == "VAGMS210" ? Recognition{} : Recognition::Wrong();
}

Recognition RecognizeSon(const std::filesystem::path& file) {
    const auto head = Head(file, 2, 10);
    return head.size() == 10 && ByteCursor(head).Text(10) == "(C) CED 87" ? Recognition{} : Recognition::Wrong();
}

Recognition RecognizePoly5(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 31);
    if (head.size() < 31) return Recognition::Wrong();
    const std::string text = ByteCursor(head).Text(31);
    // Only the first word counts here, which is looser than Poly5Reader: a file starting with
    // "POLY" but with another identification passes this test and is refused there as an
    // unsupported variant.
    return text.substr(0, text.find(' ')) == "POLY" ? Recognition{} : Recognition::Wrong();
}

Recognition RecognizeDataquest(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 2);
    return head.size() == 2 && ByteCursor(head).Text(2) == "WD" ? Recognition{} : Recognition::Wrong();
}

Recognition RecognizeDsiRaw(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 4);
    if (head.size() < 4) return Recognition::Wrong();
    const std::uint32_t sig = ByteCursor(head).U32LE();
    if (!IsDsiSignature(sig)) return Recognition::Wrong();
    Recognition r;
    // This signature is accepted without looking at a channel table, so the channel list stays
    // empty.
    if (sig == 0x51AAAA55u) return r;
    const std::int64_t table = sig == 0xAA5555A5u ? 193 : 201;
    const auto countBytes = Head(file, table, 2);
    if (countBytes.size() < 2) return Recognition::Wrong();
    const int count = ByteCursor(countBytes).U16LE();
    // Checked before the table is fetched, which limits that read to 129 x 12 = 1548 bytes.
    if (count > 129) return Recognition::Wrong(kUnsupportedVariantText);
    const auto entries = Head(file, table + 2, static_cast<std::size_t>(count) * 12);
    if (entries.size() < static_cast<std::size_t>(count) * 12) return Recognition::Wrong();
    ByteCursor cur(entries);
    for (int c = 1; c <= count; ++c) {
        const bool active = cur.U8() != 0;
        cur.Skip(1);
        const int rateCode = cur.U16LE();
        cur.Skip(8);
        // Inactive entries are passed over before the rate code is looked at, so theirs does not
        // matter. Numbers are 1-based table positions: with the second of three entries inactive,
        // the channels are 1 and 3.
        if (!active) continue;
        if (rateCode != 1) return Recognition::Wrong("Sampling rate MUST be the same in all channels.");
        r.channels.push_back(c);
    }
    return r;
}

Recognition RecognizeStethWav(const std::filesystem::path& file) {
    const auto head = Head(file, 0, 1 << 16);
    ByteCursor cur(head);
    // A header that ends early fails at the step it ends in.
    auto need = [&](std::size_t n) { return cur.Remaining() >= n; };
    // Every step checks the remaining bytes before it reads, and the code in the refusal tells
    // which step failed. The comma expression skips the RIFF size before reading "WAVE"; the
    // short-circuit order keeps the cursor in step.
    if (!need(12) || cur.Text(4) != "RIFF" || (cur.Skip(4), cur.Text(4)) != "WAVE") return Recognition::Wrong("Code=1");
    if (!need(8)) return Recognition::Wrong("Code=2");
    cur.Skip(4);
    const std::uint32_t chunkSize = cur.U32LE();
    if (!need(2) || cur.U16LE() != 1) return Recognition::Wrong("Code=2");
    if (!need(2) || cur.U16LE() != 1) return Recognition::Wrong("Code=3");
    if (!need(4)) return Recognition::Wrong("Code=4");
    const std::uint32_t rate = cur.U32LE();
    if (rate % 500 != 0) return Recognition::Wrong("Code=4");
    if (!need(8)) return Recognition::Wrong("Code=5");
    // Passes over the byte rate (4) and the block alignment (2) to reach the bits per sample.
    cur.Skip(6);
    if (cur.U16LE() != 16) return Recognition::Wrong("Code=5");
    // A format chunk of 16 bytes ends here. For any other size a two-byte length and that many
    // bytes are expected; a size of 18 with length 0 leaves the cursor right at the next chunk.
    if (chunkSize != 16) {
        if (!need(2)) return Recognition::Wrong("Code=6");
        const std::uint16_t extra = cur.U16LE();
        if (!need(extra)) return Recognition::Wrong("Code=6");
        cur.Skip(extra);
    }
    // The data chunk must follow directly: a file with another chunk in between is refused.
    if (!need(4) || cur.Text(4) != "data") return Recognition::Wrong("Code=6");
    Recognition r;
    r.rate = rate;
    return r;
}

Recognition RecognizeCardiaxCsv(const std::filesystem::path& file) {
    LineSource lines(file);
    std::string line;
    if (!lines.Next(line)) return Recognition::Wrong();
    const char sep = CsvSeparator(line);
    const auto at = line.find(sep);
    if (at == std::string::npos) return Recognition::Wrong();
    const std::string_view first = std::string_view(line).substr(0, at);
    // The first field must be plain digits, so a heading, a sign or a decimal point refuses the
    // file.
    if (first.empty() || first.find_first_not_of("0123456789") != std::string_view::npos) return Recognition::Wrong();
    Recognition r;
    r.columnCount = 1;
    // One column more than separators: "0;12;-3" has 3.
    for (char c : line)
        if (c == sep) ++r.columnCount;
    return r;
}

Recognition RecognizeDynaVision(const std::filesystem::path& file) {
    LineSource lines(file);
    std::string first, second, third;
    lines.Next(first);
    if (!lines.Next(second) || second != "<rstechmedic>") return Recognition::Wrong();
    // The result need not be checked: a missing third line stays empty, has no quoted text and
    // ends in the version refusal below.
    lines.Next(third);
    if (QuotedText(third) != "1.01") {
        Recognition r = Recognition::Wrong();
        r.kindText = "a Dyna-Vision\u2122 XML ver. 1.01 format";
        return r;
    }
    return {};
}

Recognition RecognizeMedNatic(const std::filesystem::path& file) {
    LineSource lines(file);
    std::string line;
    if (!lines.Next(line)) return Recognition::Wrong();
    const std::string field = common::TextBefore("\t", line);
    // A field that is a number as a whole is refused; the time must have separators. "12:34:56"
    // leaves the digits 123456, read as 12 hours and 34 minutes.
    if (common::ParseInt(field)) return Recognition::Wrong();
    std::string digits;
    for (char c : field)
        if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    if (digits.size() != 6) return Recognition::Wrong();
    const int hours = (digits[0] - '0') * 10 + (digits[1] - '0');
    const int minutes = (digits[2] - '0') * 10 + (digits[3] - '0');
    if (hours > 24 || minutes > 60) return Recognition::Wrong();
    return {};
}

Recognition RecognizeDsiAscii(const std::filesystem::path& file) {
    LineSource lines(file);
    std::string line;
    // The counter is tested before the read, so no more than 100 lines are taken from a file
    // without the word.
    for (int n = 0; n < 100 && lines.Next(line); ++n)
        if (common::ContainsWord("Conversion:", line)) return {};
    return Recognition::Wrong();
}

Recognition RecognizeMortara(const std::filesystem::path& file) {
    LineSource lines(file);
    std::string line;
    const common::CharSet letters =
        common::MakeCharSet(" ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz");  // blank and "A" .. "z"
    const common::CharSet lower = common::MakeCharSet(" abcdefghijklmnopqrstuvwxyz");
    // 1. AnnotatedECG on one of the lines 1 .. 9, not the last line.
    bool found = false;
    // All steps share one LineSource and only move forward, so each search starts below the line
    // where the previous one stopped, and their order cannot be changed.
    while (lines.Number() < 9 && lines.Next(line))
        if (common::ContainsWord("AnnotatedECG", common::KeepChars(line, letters))) {
            found = !lines.AtEnd();
            break;
        }
    if (!found) return Recognition::Wrong();
    // 2. "increment" below line 120, not on the last line.
    found = false;
    while (lines.Number() < 119 && lines.Next(line))
        if (common::ContainsWord("increment", common::KeepChars(line, lower))) {
            found = !lines.AtEnd();
            break;
        }
    if (!found) return Recognition::Wrong();
    // 3. The sample interval in seconds between the first two double quotes of that line.
    const double interval = prep::StrToFloatLenient(QuotedText(line));
    // Written as negations so that a NaN is refused too. The rate must reach 1 Hz: an interval of
    // 0.004 s gives 250 Hz, while 2 s gives 0.5 Hz and is refused.
    if (!(interval > 0) || !(1.0 / interval >= 1.0)) return Recognition::Wrong();
    Recognition r;
    r.rate = 1.0 / interval;
    r.incrementLine = lines.Number();
    // 4. The line after "digits": its blanks B.
    found = false;
    while (lines.Next(line))
        if (common::ContainsWord("digits", common::KeepChars(line, lower))) {
            found = true;
            break;
        }
    if (!found || !lines.Next(line)) return Recognition::Wrong();
    int blanks = 0;
    for (char c : line)
        if (c == ' ') ++blanks;
    // Besides refusing a line without separated values, this keeps the division below from
    // dividing by zero. With 500 blanks the search for another "digits" covers 20 lines.
    if (blanks == 0) return Recognition::Wrong();
    r.blanksInFirstValues = blanks;
    // 5. Another "digits" within the next 10000 div B lines: the record is too short.
    for (int i = 0; i < 10000 / blanks && lines.Next(line); ++i)
        if (common::ContainsWord("digits", common::KeepChars(line, lower)))
            return Recognition::Own("The selected Mortara\u2122 holter record is too short!");
    return r;
}

Recognition RecognizeMit(const std::filesystem::path& file) {
    try {
        // The record is discarded; only whether Open throws matters. A data file shorter than
        // announced merely gives a warning there, so it is accepted here.
        MitRecord::Open(file);
        return {};
    } catch (const MitFormatError& e) {
        // This handler must stay ahead of the one for ImportError, its base class, or the extra
        // line would never be used.
        return Recognition::Wrong(e.ExtraLine());
    } catch (const ImportError& e) {
        // A file that cannot be read says nothing about its format, so I/O errors go on to the
        // caller. Other errors, such as a record without a whole frame, become the refusal's own
        // message.
        if (e.Kind() == DiagnosticKind::kIo) throw;
        return Recognition::Own(e.what());
    }
}

}  // namespace importer
