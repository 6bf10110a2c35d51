/*
 * Turns an HL7 annotated ECG document into a channel reader by plain text search, without an XML
 * parser. Hl7Reader loads the document, takes the sample interval and notes for each lead it
 * accepts the label, scale, offset, sample count and the position of its digits text. The numbers
 * themselves are parsed later, when an Hl7Stream from OpenChannel walks that text. Reader and
 * streams share one document string, which the noted positions index.
 */
#include "prep/import/hl7_ecg_reader.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/numbers.h"
#include "prep/import/byte_reader.h"

namespace importer {

namespace {

constexpr std::int64_t kMaxDocument = 512LL << 20;

// The value of attribute `name` in the element starting at `tag` ("" when absent).
std::string_view Attribute(std::string_view doc, std::size_t tag, std::string_view name) {
    // An element that is never closed runs to the end of the document.
    const std::size_t end = doc.find('>', tag);
    const std::string_view element = doc.substr(tag, end == std::string_view::npos ? doc.size() - tag : end - tag);
    // The blank before the name keeps a longer attribute name that merely ends in it from
    // matching; the value must stand in double quotes directly after the equals sign.
    std::string key(" ");
    key.append(name).append("=\"");
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + key.size();
    const std::size_t close = element.find('"', start);
    return close == std::string_view::npos ? std::string_view() : element.substr(start, close - start);
}

double Number(std::string_view text, const char* what) {
    const auto v = common::ParseDouble(text);
    if (!v)
        throw ImportError(DiagnosticKind::kBadValue,
                          std::string("The ") + what + " \"" + std::string(text.substr(0, 40)) + "\" is not a number.");
    return *v;
}

// Byte positions in the whole document, end exclusive, so that no lead's text is copied.
struct Lead {
    std::size_t begin = 0, end = 0;  // the text inside <digits>
};

// Counts the whole numbers of a digits list; nothing when a token is not one.
std::int64_t CountValues(std::string_view list) {
    // Counts blank-separated tokens without parsing them, which Hl7Stream::Read does: "5 -3 12"
    // gives 3, an empty or blank list 0.
    std::int64_t n = 0;
    std::size_t i = 0;
    while (true) {
        i = list.find_first_not_of(" \t\r\n", i);
        if (i == std::string_view::npos) return n;
        std::size_t e = list.find_first_of(" \t\r\n", i);
        if (e == std::string_view::npos) e = list.size();
        ++n;
        i = e;
    }
}

// Holds its own share of the document, so it may outlive the reader that opened it. The position
// carries over from one Read to the next; fewer values than asked for mean that the list has
// ended. Values come out as stored, with scale and offset left in ChannelInfo.
class Hl7Stream : public ChannelStream {
public:
    Hl7Stream(std::shared_ptr<const std::string> doc, Lead lead)
        : doc_(std::move(doc)), pos_(lead.begin), end_(lead.end) {}
    std::size_t Read(std::span<double> out) override {
        const std::string_view d(*doc_);
        std::size_t n = 0;
        while (n < out.size()) {
            while (pos_ < end_ && (d[pos_] == ' ' || d[pos_] == '\t' || d[pos_] == '\r' || d[pos_] == '\n')) ++pos_;
            if (pos_ >= end_) break;
            std::size_t e = pos_;
            while (e < end_ && d[e] != ' ' && d[e] != '\t' && d[e] != '\r' && d[e] != '\n') ++e;
            std::int64_t v = 0;
            // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped
            // over.
            const char* first = d.data() + pos_ + (d[pos_] == '+' ? 1 : 0);
            const auto [p, ec] = std::from_chars(first, d.data() + e, v);
            // The whole token must be used up: "12.5" stops at the point and is refused, as is a
            // number too large for 64 bits. The position still stands at the token here, which
            // gives Refuse its byte.
            if (ec != std::errc() || p != d.data() + e) Refuse(d.substr(pos_, std::min<std::size_t>(e - pos_, 40)));
            out[n++] = static_cast<double>(v);
            pos_ = e;
        }
        return n;
    }

private:
    [[noreturn]] void Refuse(std::string_view token) const {
        std::string text("\"");
        text.append(token).append("\" in a digits list is not a whole number.");
        FailAtByte(DiagnosticKind::kBadValue, static_cast<std::int64_t>(pos_), text);
    }
    std::shared_ptr<const std::string> doc_;
    std::size_t pos_, end_;
};

class Hl7Reader : public AcquisitionReader {
public:
    explicit Hl7Reader(const std::filesystem::path& file) {
        BinaryFile in(file);
        // Checked before the string is allocated, as the document is held in memory whole.
        if (in.Size() > kMaxDocument) throw ImportError(DiagnosticKind::kUnsupportedVariant, kUnsupportedVariantText);
        auto doc = std::make_shared<std::string>(static_cast<std::size_t>(in.Size()), '\0');
        in.ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(doc->data()), doc->size()));
        doc_ = doc;
        const std::string_view d(*doc_);
        if (d.find("<AnnotatedECG") == std::string_view::npos)
            throw ImportError(DiagnosticKind::kNotThisFormat, "The file is no HL7 annotated ECG.");
        const std::size_t inc = d.find("<increment");
        if (inc == std::string_view::npos)
            throw ImportError(DiagnosticKind::kNotThisFormat, "The document gives no sample interval.");
        double interval = Number(Attribute(d, inc, "value"), "sample interval");
        // Any unit other than "ms" is taken as seconds: 2 with "ms" becomes 0.002, a rate of 500
        // Hz.
        if (Attribute(d, inc, "unit") == "ms") interval /= 1000.0;
        // Written as a negation so that NaN is refused too; the rate below divides by this value.
        if (!(interval > 0))
            FailAtByte(DiagnosticKind::kBadValue, static_cast<std::int64_t>(inc),
                       "The sample interval is not positive.");
        // Lead sequences of the first sequence set (the rhythm; a derived series of median beats may follow).
        const std::size_t setEnd = std::min(d.find("</sequenceSet>", inc), d.size());
        // When no further code is found, find gives npos, the largest value, and the comparison
        // with setEnd ends the loop.
        for (std::size_t at = d.find("MDC_ECG_LEAD_", inc); at < setEnd; at = d.find("MDC_ECG_LEAD_", at + 1)) {
            const std::size_t codeEnd = d.find('"', at);
            // These are the next such elements after the code and may belong to a later lead; the
            // comparisons with the digits position below decide. An absent one is npos and so
            // never lies before the digits.
            const std::size_t origin = d.find("<origin", at), scale = d.find("<scale", at);
            const std::size_t digits = d.find("<digits>", at);
            if (digits == std::string_view::npos) break;
            const std::size_t close = d.find("</digits>", digits);
            if (close == std::string_view::npos)
                FailAtByte(DiagnosticKind::kTruncated, static_cast<std::int64_t>(digits),
                           "A digits list is not closed.");
            const std::size_t next = d.find("MDC_ECG_LEAD_", at + 1);
            // This list belongs to a later sequence set, so the code found has no values in the
            // first.
            if (digits > setEnd) break;
            if (next != std::string_view::npos && next < digits) continue;  // a code without its own sequence
            ChannelInfo ch;
            // 13 is the length of the "MDC_ECG_LEAD_" prefix: MDC_ECG_LEAD_V1 gives the label V1.
            ch.label = std::string(d.substr(at + 13, codeEnd - at - 13));
            ch.rate = 1.0 / interval;
            if (scale < digits) {
                ch.scale = Number(Attribute(d, scale, "value"), "scale");
                ch.unit = std::string(Attribute(d, scale, "unit"));
            }
            if (origin < digits) ch.offset = Number(Attribute(d, origin, "value"), "origin");
            // 8 is the length of "<digits>", so the text starts just behind the tag.
            Lead lead{digits + 8, close};
            ch.sampleCount = CountValues(d.substr(lead.begin, lead.end - lead.begin));
            if (!channels_.empty() && ch.sampleCount != channels_.front().sampleCount)
                throw ImportError(DiagnosticKind::kUnsupportedVariant, kUnsupportedVariantText);
            // Both lists grow together: a channel's index is also the index of its lead.
            channels_.push_back(std::move(ch));
            leads_.push_back(lead);
            // The search goes on behind this list, without scanning its digits.
            at = close;
        }
        if (channels_.empty()) throw ImportError(DiagnosticKind::kNotThisFormat, "The document holds no ECG leads.");
    }
    const std::vector<ChannelInfo>& Channels() const override { return channels_; }
    std::unique_ptr<ChannelStream> OpenChannel(int channel) const override {
        // Comes before the cast, which would turn a negative channel into a huge index.
        CheckChannel(*this, channel);
        return std::make_unique<Hl7Stream>(doc_, leads_[static_cast<std::size_t>(channel)]);
    }

private:
    std::shared_ptr<const std::string> doc_;
    std::vector<ChannelInfo> channels_;
    std::vector<Lead> leads_;
};

}  // namespace

std::unique_ptr<AcquisitionReader> OpenHl7Ecg(const std::filesystem::path& file) {
    return std::make_unique<Hl7Reader>(file);
}

}  // namespace importer
