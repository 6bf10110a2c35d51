#pragma once
// A 64-byte aligned array of doubles. Sample and bin buffers use it so the FFT backend can run on them directly
// with SIMD-aligned plans. Allocation does not clear the contents (a re-sized buffer keeps no promise of zeros).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 64;

    AlignedBuffer() = default;
    AlignedBuffer(AlignedBuffer&&) noexcept = default;
    AlignedBuffer& operator=(AlignedBuffer&&) noexcept = default;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    // Replaces the contents by `count` uninitialised elements; throws std::bad_alloc when memory is exhausted
    // (the buffer is then empty).
    void Allocate(std::int64_t count);
    void Release() noexcept;

    double* data() noexcept { return data_.get(); }
    const double* data() const noexcept { return data_.get(); }
    std::int64_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    double& operator[](std::int64_t i) noexcept { return data_.get()[i]; }
    const double& operator[](std::int64_t i) const noexcept { return data_.get()[i]; }

private:
    struct Free {
        void operator()(double* p) const noexcept;
    };
    std::unique_ptr<double[], Free> data_;
    std::int64_t size_ = 0;
};

}  // namespace engine
