#pragma once
// The pages of the preferences dialog ("DesktopForm"), by the window whose looks they edit. The numbers are the
// dialog's own: the main window's `DesktopPage`, the preferences hook's `page` and each analysis page's
// `PreferencesPage()` carry them as plain ints; 7 is not used.

namespace shell_ui::desktop {

enum Page : int {
    kTachogramPage = 1,
    kStatisticsPage = 2,
    kSegmentedStatisticsPage = 3,
    kSystemPage = 4,
    kHistogramPage = 5,
    kFftPage = 6,
    kArPage = 8,
    kScatterPage = 9,
    kDataEditorPage = 10,
};

}  // namespace shell_ui::desktop
