#pragma once
// What the four statistics pages share beyond the page base: the locale's decimal separator, the export context,
// writing an export file through the save dialog, the hidden logo chart of the reports, the chart look a preference
// set gives and the value boxes of the result panels.

#include "analysis/shell/preference_keys.h"
#include "analysis/shell/session.h"
#include "analysis/stats/stat_text.h"
#include "analysis/stats/ui/stats_charts.h"

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QCustomPlot;
class QLabel;
class QTableWidget;
class QWidget;

namespace stats_ui {

// The decimal separator of the user's locale (QLocale(), which follows the system unless a test sets another).
char DecimalSeparator();

// The export context of the session with the locale's separator; `windowSep` formats the header's T1..T3.
stats::ExportContext ContextOf(const shell::AnalysisSession& s, bool hms, char windowSep);

// The save dialog in ResultsDir with `filter`, then the text written atomically (CR LF lines as given). Returns
// the path written, or an empty text when the dialog was cancelled. A failed write is shown and nothing on disk
// is lost.
QString SaveExport(QWidget* parent, const shell::AnalysisSession& s, const QString& filter, const std::string& text);
// The same with the text made only after the name was chosen (a file of a million pairs is built once).
QString SaveExportWith(QWidget* parent, const shell::AnalysisSession& s, const QString& filter,
                       const std::function<std::string()>& text);

// The logo strip of the reports, drawn once, hidden, owned by `owner`.
QCustomPlot* MakeLogoChart(QWidget* owner);

// A colour of a preference set, as the palette resolves the stored value.
QColor ColourOf(const shell::PreferenceSet& set, shell::pref::ColourKey key, const QPalette& palette);

// The keys of a chart's look on one window's page of the preference set.
struct ChartStyleKeys {
    shell::pref::ColourKey panel, gradientStart, grid, axis;
    shell::pref::FlagKey gradientVisible, noBack;
    shell::pref::DirectionKey gradientDirection;
};
// The look those keys give, with the title in the axis colour; the back wall is the caller's (the pages differ).
StatChartStyle ChartStyleOf(const shell::PreferenceSet& set, const ChartStyleKeys& keys, const QPalette& palette);

// Each column of a results grid as wide as its widest text (at least its usual width), and the grid as large as
// its columns and rows plus `frame` pixels, so that no value is cut at any number of decimals.
void FitGridColumns(QTableWidget* grid, std::initializer_list<int> usualWidths, int frame);

// A read-only value box of a result panel: right-aligned, sunken, on `colour`, at least `usualWidth` pixels wide
// and as wide as its text; where a narrow window cannot give it that, its text is drawn smaller, never cut.
QLabel* ValueBox(QWidget* parent, const QString& name, const QColor& colour, int usualWidth = 0);
// A caption over a value box.
QLabel* Caption(QWidget* parent, const QString& text, const QColor& colour = Qt::black, bool bold = false);

// The result panel of period p beside a chart: a narrow column headed by the period's first word in bold, its
// layout a QVBoxLayout for the caller's captions and boxes. It widens to its widest value box.
QWidget* PeriodPanel(QWidget* parent, int p, const QString& name, const QString& headingName);

// Colours of the period panels.
inline const QColor kAwakeColour(255, 255, 128);
inline const QColor kSleepColour(128, 255, 255);

}  // namespace stats_ui
