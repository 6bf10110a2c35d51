#pragma once
// The pages of the preferences dialog as data: for every page, which colour fields, check boxes and drop-downs it
// holds, their object names and captions, and the preference-set key each one edits. The dialog builds its
// controls from this table and copies values in and out by it, so a control and its key cannot drift apart.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/desktop_pages.h"

#include <vector>

namespace shell_ui::desktop {

struct ColourControl {
    const char* field;    // object name of the colour field
    const char* caption;  // caption of the button beside it
    shell::pref::ColourKey key;
};

struct FlagControl {
    const char* name;
    const char* caption;
    shell::pref::FlagKey key;
};

// A spectral band: its colour with a fill-pattern drop-down beside it.
struct BandControl {
    ColourControl colour;
    const char* patternName;
    shell::pref::PatternKey pattern;
};

struct PageLayout {
    Page page;          // DesktopPage number
    const char* title;  // tab caption
    std::vector<ColourControl> colours;
    std::vector<BandControl> bands;
    std::vector<FlagControl> flags;
    const char* directionName = nullptr;  // gradient-direction drop-down, when the page has one
    shell::pref::DirectionKey direction{0};
    const char* patternName = nullptr;  // the histogram's "Pattern:" drop-down
    shell::pref::PatternKey pattern{0};
};

// The pages in tab order.
inline constexpr Page kPageNumbers[] = {kTachogramPage, kStatisticsPage, kSegmentedStatisticsPage,
                                        kSystemPage,    kHistogramPage,  kFftPage,
                                        kArPage,        kScatterPage,    kDataEditorPage};

// The chart pages (all but the System page), in tab order.
const std::vector<PageLayout>& ChartPages();
// The layout of chart page `page`; nullptr for the System page and unknown numbers.
const PageLayout* FindPage(int page);

// Items of the drop-downs, in the order of their stored values.
extern const char* const kDirectionNames[shell::pref::kDirectionCount];
extern const char* const kPatternNames[shell::pref::kPatternCount];

}  // namespace shell_ui::desktop
