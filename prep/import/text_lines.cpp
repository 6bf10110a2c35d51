/*
 * Next() hands out lines from a buffer and calls Refill() when the unread part holds no line end.
 * The two field functions measure how far a line goes, and CheckCutLine() uses that result to tell
 * a file cut inside its last line from a complete one.
 */
#include "prep/import/text_lines.h"

#include "common/strings.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace importer {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

TextLines::TextLines(const std::filesystem::path& file, std::size_t maxLineBytes, DiagnosticKind tooLongKind,
                     std::string tooLongText)
    : in_(file), maxLineBytes_(maxLineBytes), tooLongKind_(tooLongKind), tooLongText_(std::move(tooLongText)) {}

void TextLines::Refill() {
    // The unread bytes are the start of an unfinished line. They move to the front, which
    // invalidates views given out earlier, and the next block is appended.
    const std::size_t keep = size_ - pos_;
    // The line has not been counted yet, hence number_ + 1.
    if (keep > maxLineBytes_) FailAtLine(tooLongKind_, number_ + 1, tooLongText_);
    if (keep > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
    // The buffer grows to a block (or to what is left of a small file) and is then reused.
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(in_.Size() - in_.Position(), kBlockBytes));
    if (buffer_.size() < keep + want) buffer_.resize(keep + want);
    in_.ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer_.data() + keep), want));
    size_ = keep + want;
    pos_ = 0;
    // Lets Next() give out a last line without a line end; an empty file sets it on the first
    // call.
    eof_ = in_.Position() == in_.Size();
}

LineFields FieldsSeparatedBy(std::string_view line, char separator) {
    LineFields f;
    int index = 0;
    for (std::size_t i = 0;; ++index) {
        // "1;;3;" gives 3 values, last "3", separatorAfter true: the empty second field counts,
        // the empty fourth does not.
        const std::size_t e = std::min(line.find(separator, i), line.size());
        const std::string_view raw = line.substr(i, e - i);
        const std::string_view v = common::TrimSpace(raw);
        if (!v.empty()) {
            f.values = index + 1;
            f.last = v;
            f.separatorAfter = e < line.size();
            f.blankAfter = e == line.size() && v.end() != raw.end();
        }
        if (e == line.size()) break;
        i = e + 1;
    }
    return f;
}

LineFields FieldsSeparatedByBlanks(std::string_view line) {
    LineFields f;
    std::size_t i = 0;
    for (;;) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string_view::npos) break;
        const std::size_t e = std::min(line.find_first_of(" \t", i), line.size());
        ++f.values;
        f.last = line.substr(i, e - i);
        // A trailing blank is a separator here, so blankAfter stays false.
        f.separatorAfter = e < line.size();
        i = e;
    }
    return f;
}

void TextLines::CheckCutLine(std::string_view line, const LineFields& fields, bool lastIsNumber, int wanted) const {
    if (ended_ || fields.blankAfter || wanted < 1 || fields.values > wanted) return;
    if (fields.values == wanted && (lastIsNumber || fields.separatorAfter)) return;
    // The field the line stops in: after a separator the next one has begun.
    const int in = std::clamp(fields.values + (fields.separatorAfter ? 1 : 0), 1, wanted);
    // With 3 fields wanted, "12;" stops in field 2; an empty line is put in field 1 by the clamp.
    const std::string where =
        wanted == 1 ? "the one field of a line"
                    : "field " + std::to_string(in) + " of the " + std::to_string(wanted) + " fields of a line";
    FailAtLine(DiagnosticKind::kTruncated, number_,
               "The file is cut short: its last line \"" + common::MessageExcerpt(line) + "\" ends in " + where + ".");
}

}  // namespace importer
