/*
 * Manages aligned storage for doubles: Allocate drops the old block before it requests the new
 * one, so a failed request leaves the buffer empty.
 */
#include "analysis/spectral/engine/aligned_buffer.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace engine {

void AlignedBuffer::Free::operator()(double* p) const noexcept { std::free(p); }

void AlignedBuffer::Allocate(std::int64_t count) {
    Release();
    if (count <= 0) return;
    // Subtracting kAlignment leaves headroom, so rounding the byte count up below cannot wrap
    // around.
    constexpr auto kMax = std::numeric_limits<std::size_t>::max() / sizeof(double) - kAlignment;
    if (static_cast<std::uint64_t>(count) > kMax) throw std::bad_alloc();
    std::size_t bytes = static_cast<std::size_t>(count) * sizeof(double);
    // For count 9, 72 bytes become 128.
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;  // aligned_alloc wants a multiple of the alignment
    void* p = std::aligned_alloc(kAlignment, bytes);
    if (p == nullptr) throw std::bad_alloc();
    data_.reset(static_cast<double*>(p));
    size_ = count;
}

void AlignedBuffer::Release() noexcept {
    data_.reset();
    size_ = 0;
}

}  // namespace engine
