#pragma once
// Exceptions of the signal-analysis engine. Every engine failure is an EngineError (a common::UserError, so the
// window layer shows its text as it stands); the classes below tell the kind of misuse apart. The texts are the
// engine's fixed messages, e.g. EMPointIsNil("MPoint = nil"), EFloatingPointErr("AmpltAnalysis.SetTimeWindow").
// Failures without a class of their own ("RealFFTNip: ...", "Invalid memory size: ...", "Mark index out of
// range!") are raised as EngineError itself.

#include <cstdint>
#include <string>

#include "common/user_error.h"

namespace engine {

class EngineError : public common::UserError {
public:
    using common::UserError::UserError;
};

#define QUMO_ENGINE_EXCEPTION(Name)                                   \
    class Name : public EngineError {                                 \
    public:                                                           \
        explicit Name(const std::string& text) : EngineError(text) {} \
    }

QUMO_ENGINE_EXCEPTION(EMPointIsNil);
QUMO_ENGINE_EXCEPTION(EFloatingPointErr);
QUMO_ENGINE_EXCEPTION(ENotInitialized);
QUMO_ENGINE_EXCEPTION(EDataLengthIsZero);
QUMO_ENGINE_EXCEPTION(EInvalidParameter);
QUMO_ENGINE_EXCEPTION(ESampleTimeIsZero);
QUMO_ENGINE_EXCEPTION(EEntryInvalid);

#undef QUMO_ENGINE_EXCEPTION

// Memory exhausted while allocating a sample or bin buffer of `bytes` bytes. The caller shows the text and the
// program keeps running (unsaved work is never lost to a failed allocation).
class EOutOfMemory : public EngineError {
public:
    explicit EOutOfMemory(std::int64_t bytes);
};

// Bytes of `count` 64-bit floats, saturated instead of overflowing.
std::int64_t BufferBytes(std::int64_t count);

// The text a floating-point failure of a window routine carries before the analysis component replaces it by
// its own ("AmpltAnalysis.SetTimeWindow" or "AmpltAnalysis.SetSidelobeAtt").
inline constexpr const char* kFloatingPointText = "Invalid floating point operation";

}  // namespace engine
