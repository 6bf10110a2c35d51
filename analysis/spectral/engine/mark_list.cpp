/*
 * Keeps marks in a vector and reaches them through bounds-checked indices. Adding or replacing a
 * mark does not sort, so the list follows its order only after SortMarks or SetSortOrder runs, and
 * a sort or deletion can shift the indices a caller holds.
 */
#include "analysis/spectral/engine/mark_list.h"

#include <algorithm>

namespace engine {

std::int64_t TMarkList::AddMark(const TMark& mark) {
    marks_.push_back(mark);
    return Count() - 1;
}

void TMarkList::GetMark(std::int64_t index, TMark& mark) const {
    if (index >= 0 && index < Count()) mark = marks_[static_cast<std::size_t>(index)];
}

void TMarkList::ReplaceMark(std::int64_t index, const TMark& mark) {
    if (index >= 0 && index < Count()) marks_[static_cast<std::size_t>(index)] = mark;
}

void TMarkList::DeleteMark(std::int64_t index) {
    if (index >= 0 && index < Count()) marks_.erase(marks_.begin() + index);
}

void TMarkList::SetSortOrder(std::uint8_t order) {
    sort_order_ = order;
    SortMarks();
}

void TMarkList::SortMarks() {
    // A pointer to member picks the field once, so one comparison serves all four orders; marks
    // with equal keys keep their relative order.
    double TMark::*key = nullptr;
    switch (sort_order_) {
        case 0:
            key = &TMark::Freq;
            break;
        case 1:
            key = &TMark::Amplt;
            break;
        case 2:
            key = &TMark::Phase;
            break;
        case 3:
            key = &TMark::Value6;
            break;
        default:
            return;
    }
    std::stable_sort(marks_.begin(), marks_.end(), [key](const TMark& a, const TMark& b) { return a.*key < b.*key; });
}

}  // namespace engine
