// The PowerLab Chart text converter (file type 12 of the Open dialog): recognition, conversion, outputs read back.
#include "fuzz/converter_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_support::FuzzConverter(12, data, size);
}
