#pragma once
// Dotted version texts ("1.4.2") compared as numbers, component by component.

#include <optional>
#include <string_view>

namespace common {

// <0, 0 or >0 as a is older than, equal to or newer than b: "1.10" > "1.9.1", "1.2" == "1.2.0", "01.2" == "1.2".
// Nothing when either text is not a dotted number (empty, letters, an empty component such as "1..2").
std::optional<int> CompareDottedVersions(std::string_view a, std::string_view b);

}  // namespace common
