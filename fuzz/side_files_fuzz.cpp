// The event-marker and patient-record side files of a recording.
#include "analysis/shell/side_files.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::AsText(data, size);
    const shell::MarkerFileContents markers = shell::ParseEventMarkers(text);
    if (markers.times.size() != markers.labels.size()) std::abort();

    // Once written, a record reads back as the same twelve fields (writing turns line breaks inside a field into
    // blanks, so the first write may change a field).
    const auto written = shell::ParsePatientRecord(shell::FormatPatientRecord(shell::ParsePatientRecord(text)));
    if (shell::ParsePatientRecord(shell::FormatPatientRecord(written)) != written) std::abort();
    return 0;
}
