#pragma once
// What every converter target does: recognise the bytes as a file of one type of the Open dialog, convert them
// with the options the first byte chooses (data format, correction) and read what would be written back through
// the RRI, marker and patient-record readers.

#include "analysis/shell/convert/format_settings.h"
#include "analysis/shell/input_formats.h"
#include "analysis/shell/rri_file.h"
#include "analysis/shell/side_files.h"
#include "common/user_error.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace fuzz_support {

inline int FuzzConverter(int code, const std::uint8_t* data, std::size_t size) {
    namespace cv = shell::convert;
    const shell::InputFormatInfo format = shell::InputFormats("txt")[static_cast<std::size_t>(code - 1)];
    const std::string_view text = AsText(data, size);
    const shell::AnalysisSession session;
    const cv::Recognition r =
        format.recognize(text, "fuzz.src", cv::StoredOptions(session, format.settings, "fuzz.src"));
    if (r.refusal) return 0;
    cv::Options options = r.options;
    if (size > 0) {
        options.dataFormat = data[0] % 3;
        options.removeEct = (data[0] & 4) != 0;
    }
    const cv::Conversion c = format.convert(text, options);
    if (c.refusal) return 0;
    try {
        shell::ParseRRIText(c.rri);
    } catch (const common::UserError&) {
    }
    if (c.markers) shell::ParseEventMarkers(*c.markers);
    if (c.patientRecord) shell::ParsePatientRecord(*c.patientRecord);
    return 0;
}

}  // namespace fuzz_support
