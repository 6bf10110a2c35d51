/*
 * Describes the chart pages of the preferences dialog as data: which colours, bands, switches and
 * drop-downs a page has, and which preference key each one edits. MakePages builds the table once,
 * ChartPages holds it, and FindPage hands out pointers into it. The dialog creates its controls
 * from an entry and later uses the same entry to load and store them, so adding a line here is
 * enough to give a page another colour or switch.
 */
#include "analysis/shell/ui/preferences_pages.h"

namespace shell_ui::desktop {

namespace pk = shell::pref;

// The position in this list is the value kept in a preference set, for example 4 for "From
// Center", so reordering would change the meaning of saved sets. The array size comes from the key
// definitions: too many names do not compile, while a missing one leaves a null pointer at the
// end.
const char* const kDirectionNames[pk::kDirectionCount] = {
    "Top Bottom", "Bottom Top", "Left Right", "Right Left", "From Center", "From Top Left", "From Bottom Left"};

// Indexed by the stored pattern value like the directions: 0 is "Solid", 1 is "None" and 7 is
// "Diagonal Cross". The histogram's list and the band lists of the FFT and AR pages all share it.
const char* const kPatternNames[pk::kPatternCount] = {"Solid",    "None",           "Horizontal", "Vertical",
                                                      "Diagonal", "Back. Diagonal", "Cross",      "Diagonal Cross"};

namespace {

// Each block makes one page and has its own alias k. The same short name, such as k::Panel, thus
// means a different key from block to block, and a block copied for a new page needs its alias
// changed or it would edit the old page's values.
std::vector<PageLayout> MakePages() {
    std::vector<PageLayout> pages;

    {
        namespace k = pk::tacho;
        PageLayout p{kTachogramPage, "Tachogram", {}, {}, {}};
        // Each entry gives object name, caption and key. The order is the display order, running
        // down the columns: these nine fill one column of five, from "Plot" to "Grid", and one of
        // four. An ampersand in a caption marks the shortcut letter.
        p.colours = {{"Edit1", "&Plot", k::Plot},           {"Edit2", "Pa&nel", k::Panel},
                     {"Edit48", "End Color", k::EndColour}, {"Edit3", "Plot&Back", k::PlotBack},
                     {"Edit4", "&Grid", k::Grid},           {"Edit5", "&Axis", k::Axis},
                     {"Edit9", "&Cursor", k::Cursor},       {"Edit18", "Segment", k::Segment},
                     {"Edit37", "Event m.", k::EventMarker}};
        p.flags = {{"CheckBox1", "No B&ack", k::NoBack},
                   {"CheckBox2", "Gradient &Visible", k::GradientVisible},
                   {"CheckDebelina", "Wider Pen", k::WiderPen}};
        // Naming the drop-down is what makes the dialog create it; a page that leaves
        // directionName unset gets none, and its direction key is not used.
        p.directionName = "ComboBox1";
        p.direction = k::GradientDirection;
        pages.push_back(p);
    }
    {
        namespace k = pk::stats;
        PageLayout p{kStatisticsPage, "Statistics", {}, {}, {}};
        // Four colours fit in a single column. With no switches or drop-downs, the dialog leaves
        // out the options column on this page.
        p.colours = {{"SPanelEdit", "Panel", k::Panel},
                     {"SGridEdit", "Subtitles Back", k::SubtitlesBack},
                     {"STitleEdit", "Title", k::Title},
                     {"SResults1Edit", "Results", k::Results}};
        pages.push_back(p);
    }
    {
        namespace k = pk::segstats;
        PageLayout p{kSegmentedStatisticsPage, "Segmented Statistics", {}, {}, {}};
        // Twelve colours become three columns of four, so "Pa&nel" to "Time D." stand in the
        // first.
        p.colours = {{"Edit103", "Pa&nel", k::Panel},
                     {"Edit104", "End Color", k::EndColour},
                     {"Edit102", "Plot&Back", k::PlotBack},
                     {"Edit109", "Time D.", k::TimeDiagram},
                     {"Edit106", "m", k::Mean},
                     {"Edit116", "&std", k::Sd},
                     {"Edit107", "m + std", k::MeanPlusSd},
                     {"Edit108", "m +/- std", k::MeanPlusMinusSd},
                     {"Edit110", "Segment", k::Segment},
                     {"Edit111", "&Cursor", k::Cursor},
                     {"Edit112", "&Grid", k::Grid},
                     {"Edit113", "&Axis", k::Axis}};
        p.flags = {{"CheckSGNB", "No B&ack", k::NoBack},
                   {"CheckSGGV", "Gradient &Visible", k::GradientVisible},
                   {"CheckSGWP", "Wider Lines", k::WiderLines}};
        p.directionName = "ComboSGGrad";
        p.direction = k::GradientDirection;
        pages.push_back(p);
    }
    {
        namespace k = pk::histogram;
        PageLayout p{kHistogramPage, "Histogram", {}, {}, {}};
        // Eleven colours give three columns of at most four rows: 4, 4 and 3.
        p.colours = {{"Edit148", "Pa&nel", k::Panel},
                     {"Edit149", "End Color", k::EndColour},
                     {"Edit147", "Plot&1 Back", k::Plot1Back},
                     {"Edit49", "Plot&2 Back", k::Plot2Back},
                     {"Edit150", "Bar Plot", k::BarPlot},
                     {"Edit151", "Line Plot", k::LinePlot},
                     {"Edit152", "Gauss", k::Gauss},
                     {"Edit153", "Stat.", k::Stat},
                     {"Edit154", "&Cursor", k::Cursor},
                     {"Edit155", "&Grid", k::Grid},
                     {"Edit156", "&Axis", k::Axis}};
        // "CheckRG" is also looked up by name in the dialog, where it switches the pattern list
        // off; a new name has to be changed there too.
        p.flags = {{"CheckHNB", "No B&ack", k::NoBack},
                   {"CheckHGV", "Gradient &Visible", k::GradientVisible},
                   {"CheckHWP", "Wider Plot Line", k::WiderPlotLine},
                   {"CheckHWG", "Wider Gauss Line", k::WiderGaussLine},
                   {"CheckPV", "Stairs", k::Stairs},
                   {"CheckRG", "Rect. Gradient", k::RectGradient}};
        p.directionName = "ComboHGrad";
        p.direction = k::GradientDirection;
        // The only page with a pattern list of its own. The dialog refers to "ComboPattern"
        // literally, both to enable it and to record the last pattern chosen.
        p.patternName = "ComboPattern";
        p.pattern = k::Pattern;
        pages.push_back(p);
    }
    {
        namespace k = pk::fft;
        PageLayout p{kFftPage, "FFT", {}, {}, {}};
        p.colours = {{"Edit79", "Pa&nel", k::Panel},
                     {"Edit86", "End Color", k::EndColour},
                     {"Edit80", "Plot&1 Back", k::Plot1Back},
                     {"Edit50", "Plot&2 Back", k::Plot2Back},
                     {"Edit78", "Line Plot", k::LinePlot},
                     {"Edit87", "Bar Plot", k::BarPlot},
                     {"Edit97", "Smooth", k::Smooth},
                     {"Edit84", "&Cursor", k::Cursor},
                     {"Edit81", "&Grid", k::Grid},
                     {"Edit82", "&Axis", k::Axis}};
        // A band nests a complete colour entry, followed by the name and key of its pattern list.
        // The dialog puts the three controls in one row, in the order given here.
        p.bands = {{{"Edit46", "ULF", k::Ulf}, "ComboArea0", k::UlfPattern},
                   {{"Edit88", "VLF", k::Vlf}, "ComboArea1", k::VlfPattern},
                   {{"Edit89", "LF", k::Lf}, "ComboArea2", k::LfPattern},
                   {{"Edit90", "HF", k::Hf}, "ComboArea3", k::HfPattern},
                   {{"Edit47", "VHF", k::Vhf}, "ComboArea4", k::VhfPattern}};
        p.flags = {{"CheckFNB", "No B&ack", k::NoBack},
                   {"CheckFGV", "Gradient &Visible", k::GradientVisible},
                   {"CheckFWP", "Wider Plot Line", k::WiderPlotLine},
                   {"CheckFWS", "Wider Smooth Line", k::WiderSmoothLine}};
        p.directionName = "ComboFGrad";
        p.direction = k::GradientDirection;
        pages.push_back(p);
    }
    {
        namespace k = pk::ar;
        PageLayout p{kArPage, "AR Spectrum", {}, {}, {}};
        // Eight colours make two columns of four. The resolution field of this page is not listed,
        // because it has no preference key; the dialog adds it by page number.
        p.colours = {{"Edit14", "Pa&nel", k::Panel},
                     {"Edit21", "End Color", k::EndColour},
                     {"Edit17", "Plot&1 Back", k::Plot1Back},
                     {"Edit51", "Plot&2 Back", k::Plot2Back},
                     {"Edit10", "Line Plot", k::LinePlot},
                     {"Edit19", "&Cursor", k::Cursor},
                     {"Edit11", "&Grid", k::Grid},
                     {"Edit12", "&Axis", k::Axis}};
        // The AR ending keeps these lists apart from those of the FFT page. Object names are
        // searched across the whole dialog, so equal names would make one page load and store the
        // other's controls.
        p.bands = {{{"Edit16", "ULF", k::Ulf}, "ComboArea0AR", k::UlfPattern},
                   {{"Edit20", "VLF", k::Vlf}, "ComboArea1AR", k::VlfPattern},
                   {{"Edit22", "LF", k::Lf}, "ComboArea2AR", k::LfPattern},
                   {{"Edit44", "HF", k::Hf}, "ComboArea3AR", k::HfPattern},
                   {{"Edit45", "VHF", k::Vhf}, "ComboArea4AR", k::VhfPattern}};
        p.flags = {{"CheckARNB", "No B&ack", k::NoBack},
                   {"CheckARGV", "Gradient &Visible", k::GradientVisible},
                   {"CheckARWP", "Wider Plot Line", k::WiderPlotLine}};
        p.directionName = "ComboARGrad";
        p.direction = k::GradientDirection;
        pages.push_back(p);
    }
    {
        namespace k = pk::scatter;
        PageLayout p{kScatterPage, "Scatterogram", {}, {}, {}};
        // Thirteen colours reach the limit of five rows: three columns of 5, 5 and 3.
        p.colours = {{"Edit25", "Pa&nel", k::Panel},
                     {"Edit30", "End Color", k::EndColour},
                     {"Edit28", "Plot&1 Back", k::Plot1Back},
                     {"Edit52", "Plot&2 Back", k::Plot2Back},
                     {"Edit26", "Points", k::Points},
                     {"Edit23", "P. Border", k::PointBorder},
                     {"Edit6", "Trend", k::Trend},
                     {"Edit31", "SD1", k::Sd1},
                     {"Edit32", "SD2", k::Sd2},
                     {"Edit33", "Ellipse", k::Ellipse},
                     {"Edit29", "&Cursor", k::Cursor},
                     {"Edit13", "&Grid", k::Grid},
                     {"Edit15", "&Axis", k::Axis}};
        // The numbering continues from the tachogram's CheckBox1 and CheckBox2, which must not be
        // reused here, since names are shared by the whole dialog.
        p.flags = {{"CheckBox3", "No B&ack", k::NoBack},
                   {"CheckBox4", "Gradient &Visible", k::GradientVisible},
                   {"CheckBox5", "Wider Trend Line", k::WiderTrendLine},
                   {"CheckBox6", "Wider SD Line", k::WiderSdLine},
                   {"CheckBox7", "Wider Ellipse Line", k::WiderEllipseLine}};
        p.directionName = "CombosGrad1";
        p.direction = k::GradientDirection;
        pages.push_back(p);
    }
    {
        namespace k = pk::editor;
        PageLayout p{kDataEditorPage, "Data Editor", {}, {}, {}};
        p.colours = {{"Edit43", "Panel", k::Panel},
                     {"Edit40", "Plot&Back", k::PlotBack},
                     {"Edit39", "Original Data", k::OriginalData},
                     {"Edit38", "Modified Data", k::ModifiedData},
                     {"Edit42", "Data Point Border", k::DataPointBorder},
                     {"Edit27", "Data Point Area", k::DataPointArea},
                     {"Edit41", "&Zoom Border", k::ZoomBorder},
                     {"Edit36", "Zoom &Area", k::ZoomArea},
                     {"Edit34", "&Grid", k::Grid},
                     {"Edit35", "&Axis", k::Axis}};
        // Switches without a gradient direction: directionName stays unset, so the dialog shows
        // the two boxes and no drop-down beneath them.
        p.flags = {{"CheckDEWP", "Wider Plot Lines", k::WiderPlotLines},
                   {"CheckDEWS", "Wider Point Size", k::WiderPointSize}};
        pages.push_back(p);
    }
    return pages;
}

}  // namespace

// Built on the first call and kept until the program ends. The vector is const and never grows
// afterwards, which is why pointers from FindPage can be held for as long as needed.
const std::vector<PageLayout>& ChartPages() {
    static const std::vector<PageLayout> pages = MakePages();
    return pages;
}

// Returns null for a number without a chart page, the System page included. ExecuteChartPage,
// LoadPage and StorePage use that to turn such numbers away, so giving the System page an entry
// here would change their behaviour. A linear search is enough for so short a table.
const PageLayout* FindPage(int page) {
    for (const PageLayout& p : ChartPages()) {
        if (p.page == page) return &p;
    }
    return nullptr;
}

}  // namespace shell_ui::desktop
