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
    const std::size_t keep = size_ - pos_;
    if (keep > maxLineBytes_) FailAtLine(tooLongKind_, number_ + 1, tooLongText_);
    if (keep > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
    // The buffer grows to a block (or to what is left of a small file) and is then reused.
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(in_.Size() - in_.Position(), kBlockBytes));
    if (buffer_.size() < keep + want) buffer_.resize(keep + want);
    in_.ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer_.data() + keep), want));
    size_ = keep + want;
    pos_ = 0;
    eof_ = in_.Position() == in_.Size();
}

void TextLines::CheckCutLine(std::string_view line, int fields, int wanted) const {
    if (ended_ || fields >= wanted) return;
    FailAtLine(DiagnosticKind::kTruncated, number_,
               "The file is cut short: its last line \"" + common::MessageExcerpt(line) + "\" ends after " +
                   std::to_string(fields) + " of the " + std::to_string(wanted) + " fields of a line.");
}

void TextLines::CheckCutField(std::string_view line, bool lastIsNumber, int fields, int wanted) const {
    if (ended_ || lastIsNumber) return;
    FailAtLine(DiagnosticKind::kTruncated, number_,
               "The file is cut short: its last line \"" + common::MessageExcerpt(line) + "\" ends inside field " +
                   std::to_string(fields) + " of the " + std::to_string(wanted) + " fields of a line.");
}

}  // namespace importer
