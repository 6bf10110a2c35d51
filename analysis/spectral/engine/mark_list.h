#pragma once
// Marks of a spectrum or time signal: a frequency (or time), amplitude and phase per mark, kept in lists that
// spectra and time signals own three of each.

#include <cstdint>
#include <vector>

namespace engine {

struct TMark {
    double Freq = 0.0;    // position: frequency in Hz for a spectrum mark
    double Amplt = 0.0;   // amplitude in the units of the spectrum
    double Value3 = 0.0;  // not written by the engine; copied with the mark
    double Phase = 0.0;   // degrees
    double Value5 = 0.0;  // not written by the engine; copied with the mark
    double Value6 = 0.0;  // not written by the engine; sort key of order 3
};

class TMarkList {
public:
    // Sort orders: 0 by Freq, 1 by Amplt, 2 by Phase, 3 by Value6; any other value leaves the list unsorted.
    explicit TMarkList(std::uint8_t sort_order = 0) : sort_order_(sort_order) {}

    std::int64_t AddMark(const TMark& mark);                  // appends a copy; returns its index
    void GetMark(std::int64_t index, TMark& mark) const;      // nothing for an index outside the list
    void ReplaceMark(std::int64_t index, const TMark& mark);  // nothing for an index outside the list
    void DeleteMark(std::int64_t index);                      // nothing for an index outside the list
    void ClearMarks() { marks_.clear(); }
    void CopyMarks(const TMarkList& source) { marks_ = source.marks_; }
    void SetSortOrder(std::uint8_t order);  // stores the order and sorts by it
    void SortMarks();                       // ascending, stable

    std::uint8_t SortOrder() const { return sort_order_; }
    std::int64_t Count() const { return static_cast<std::int64_t>(marks_.size()); }
    const TMark& operator[](std::int64_t index) const { return marks_[static_cast<std::size_t>(index)]; }
    const std::vector<TMark>& Marks() const { return marks_; }

private:
    std::vector<TMark> marks_;
    std::uint8_t sort_order_ = 0;
};

}  // namespace engine
