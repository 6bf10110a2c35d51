/*
 * Turns the marker text file into parallel lists of times and filtered labels, each line cut at
 * its first tab, so that 1500, a tab and Pause become 1.5 s and Pause.
 */
#include "prep/shell/markers.h"

#include "common/strings.h"
#include "common/user_error.h"
#include "prep/shell/prep_utils.h"

#include <fstream>

namespace prep {

std::string FilterMarkerLabel(std::string_view text) {
    static const common::CharSet kLabelChars =
        common::MakeCharSet(" ()+,-.0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return common::KeepChars(text, kLabelChars);
}

MarkerLoad LoadMarkerWorkFile(const std::filesystem::path& path) {
    MarkerLoad load;
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, so a path that cannot
    // be examined also gives the empty list.
    if (!std::filesystem::is_regular_file(path, ec)) return load;
    std::ifstream in(path, std::ios::binary);
    if (!in) return load;
    load.markers.MarkersPresent = true;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // Tested after the blank-line skip, so blank lines following the last permitted marker
        // raise no notice.
        if (load.markers.MarkerCount() >= kMarkerCapacity) {
            load.notices.push_back("The recording has more than " + std::to_string(kMarkerCapacity) +
                                   " event markers; only the first " + std::to_string(kMarkerCapacity) +
                                   " were loaded.");
            break;
        }
        const std::size_t tab = line.find('\t');
        const std::string_view time_text = std::string_view(line).substr(0, tab);
        const std::string_view label =
            tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
        load.markers.MarkerTimes.push_back(StrToFloatLenient(time_text) / 1000.0);
        load.markers.MarkerLabels.push_back(FilterMarkerLabel(label));
    }
    // Reaching the end of the file sets only eofbit and failbit; badbit is what marks a real read
    // error.
    if (in.bad()) throw common::UserError("Cannot read file " + path.string() + ": read error");
    return load;
}

}  // namespace prep
