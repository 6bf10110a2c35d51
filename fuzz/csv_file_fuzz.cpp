// The CSV converter (file type 9 of the Open dialog): recognition, conversion, outputs read back.
#include "fuzz/converter_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_support::FuzzConverter(9, data, size);
}
