#pragma once
// Fixed arrays that the documents index from 1 (periods, quantities, preference sets, patient fields).

#include <array>
#include <cassert>
#include <cstddef>

namespace shell {

template <class T, std::size_t N>
struct OneBased {
    std::array<T, N> items{};

    T& operator[](int i) {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](int i) const {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    void fill(const T& v) { items.fill(v); }
    bool operator==(const OneBased&) const = default;
};

}  // namespace shell
