#pragma once
// The statistics windows' keys of the preference sets and the common settings, by window.

#include "analysis/shell/preference_keys.h"

namespace stats::keys {

namespace scatter = shell::pref::scatter_window;
namespace histogram = shell::pref::histogram_window;
namespace segmented = shell::pref::segstats_window;

}  // namespace stats::keys
