#pragma once
// Stores that bypass the caches, for large results that are not read again soon (the working signal, the
// finished spectra): written the ordinary way, each line is first read from memory and then pushes data that
// the next step needs (the transform buffer) out of the cache. Only the memory path differs; the values stored
// are the same. Where the processor offers no such store, these are ordinary stores.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

#if defined(__SSE2__)

// Orders the streaming stores before any later store, so that other threads see the data once they see what
// follows (streaming stores are weakly ordered).
inline void StreamFence() { _mm_sfence(); }

// dst[i] = src[i] for i < n.
inline void StreamCopy(const double* src, std::int64_t n, double* dst) {
    std::int64_t i = 0;
    for (; i < n && reinterpret_cast<std::uintptr_t>(dst + i) % 16 != 0; ++i) dst[i] = src[i];
    for (; i + 2 <= n; i += 2) _mm_stream_pd(dst + i, _mm_loadu_pd(src + i));
    for (; i < n; ++i) dst[i] = src[i];
}

#else

inline void StreamFence() {}

inline void StreamCopy(const double* src, std::int64_t n, double* dst) {
    for (std::int64_t i = 0; i < n; ++i) dst[i] = src[i];
}

#endif

}  // namespace engine
