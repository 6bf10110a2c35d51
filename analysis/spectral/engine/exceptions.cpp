/*
 * Puts a byte count into the out-of-memory text and converts element counts to bytes.
 */
#include "analysis/spectral/engine/exceptions.h"

#include <cstdint>

namespace engine {

EOutOfMemory::EOutOfMemory(std::int64_t bytes)
    : EngineError("Out of memory! Attempted to allocate " + std::to_string(bytes) +
                  " bytes. You should close the applications and restart the computer!") {}

std::int64_t BufferBytes(std::int64_t count) {
    constexpr std::int64_t kMax = INT64_MAX / 8;
    // Compares before multiplying, since signed overflow is undefined; negative counts pass
    // through, so -1 gives -8.
    return count > kMax ? INT64_MAX : count * 8;
}

}  // namespace engine
