/*
 * Builds the parts the statistics pages have in common: export files and their context, labelled
 * value boxes, period panels and the chart look read from a preference set. The functions keep no
 * state between calls, and several are layered: SaveExport hands its text to SaveExportWith,
 * PeriodPanel makes its heading with Caption, ChartStyleOf resolves its colours through ColourOf.
 * Widgets are returned as plain pointers and belong to the Qt parent passed in, so callers must
 * not delete them while that parent still owns them.
 */
#include "analysis/stats/ui/stats_page.h"

#include "analysis/shell/ui/tachogram_report.h"
#include "analysis/stats/period_analysis.h"
#include "common/atomic_file.h"
#include "common/strings.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/colours.h"
#include "common/ui/prompt.h"
#include "common/ui/text_width.h"
#include "common/user_error.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QLocale>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>

namespace stats_ui {

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    // The result is a single char, so a comma (code 44) passes through, while a separator that is
    // longer or outside ASCII, such as the Arabic U+066B, becomes a point.
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
}

stats::ExportContext ContextOf(const shell::AnalysisSession& s, bool hms, char windowSep) {
    return stats::ExportContextOf(s, hms, DecimalSeparator(), windowSep);
}

QString SaveExportWith(QWidget* parent, const shell::AnalysisSession& s, const QString& filter,
                       const std::function<std::string()>& text) {
    const QString path = common_ui::Prompts().SaveFileName(parent, QStringLiteral("Save As"),
                                                           QString::fromStdString(s.folders.ResultsDir), QString(),
                                                           filter, QStringLiteral("txt"));
    if (path.isEmpty()) return {};
    try {
        common_ui::BusyCursor busy;
        // text() is evaluated before WriteFileAtomic is entered, so when making the text throws,
        // no write has begun. That exception is reported like a failed write, and `busy` is
        // destroyed before the message opens. Callers get an empty path for a failure as well as
        // for a cancelled dialog.
        common::WriteFileAtomic(path.toStdString(), text());
    } catch (const std::exception& e) {
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
        return {};
    }
    return path;
}

QString SaveExport(QWidget* parent, const shell::AnalysisSession& s, const QString& filter, const std::string& text) {
    return SaveExportWith(parent, s, filter, [&text] { return text; });
}

QCustomPlot* MakeLogoChart(QWidget* owner) {
    auto* chart = new QCustomPlot(owner);
    chart->setObjectName(QStringLiteral("Chart3"));
    chart->setVisible(false);
    // The size matches the strip Head reserves on paper: 169.7 by 12.6 mm is about 641 by 48
    // pixels at 96 to the inch.
    chart->resize(641, 48);
    shell_ui::NarisiLogo(*chart);
    return chart;
}

void FitGridColumns(QTableWidget* grid, std::initializer_list<int> usualWidths, int frame) {
    int total = 0, c = 0;
    for (const int usual : usualWidths) {
        grid->resizeColumnToContents(c);
        // With a usual width of 60, contents measuring 50 give 56 and the column stays at 60,
        // while contents of 71 widen it to 77. Call this after the cells are filled, since it
        // measures what they hold now.
        const int w = std::max(usual, grid->columnWidth(c) + 6);
        grid->setColumnWidth(c++, w);
        total += w;
    }
    grid->setFixedSize(total + frame, grid->rowCount() * grid->verticalHeader()->defaultSectionSize() + frame);
}

QLabel* ValueBox(QWidget* parent, const QString& name, const QColor& colour, int usualWidth) {
    auto* l = new common_ui::ValueLabel(usualWidth, QStringLiteral("0"), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A child label does not paint its Window colour by itself; without this the box would show
    // its parent's background.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    l->setMinimumHeight(20);
    l->setMargin(2);
    return l;
}

QLabel* Caption(QWidget* parent, const QString& text, const QColor& colour, bool bold) {
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    QFont f(QStringLiteral("Liberation Sans"), 9);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QWidget* PeriodPanel(QWidget* parent, int p, const QString& name, const QString& headingName) {
    // At least 112 pixels, and as wide as its widest value: a number is never shown cut.
    auto* panel = new common_ui::AtLeastWide<QWidget>(112, parent);
    panel->setObjectName(name);
    // The fixed horizontal policy leaves spare width in a row to the panel's neighbours.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(1);
    QLabel* heading =
        Caption(panel, QString::fromStdString(common::TextBefore(" ", shell::PeriodNames[p])), Qt::black, true);
    heading->setObjectName(headingName);
    v->addWidget(heading, 0, Qt::AlignHCenter);
    return panel;
}

QColor ColourOf(const shell::PreferenceSet& set, shell::pref::ColourKey key, const QPalette& palette) {
    return common_ui::ColourFromStored(shell::pref::Get(set, key).raw, palette);
}

StatChartStyle ChartStyleOf(const shell::PreferenceSet& set, const ChartStyleKeys& keys, const QPalette& palette) {
    using shell::pref::Get;
    // `back` is not assigned below, so it stays white until the caller sets it.
    StatChartStyle style;
    style.panel = ColourOf(set, keys.panel, palette);
    style.gradientStart = ColourOf(set, keys.gradientStart, palette);
    style.gradientVisible = Get(set, keys.gradientVisible);
    style.gradientDirection = Get(set, keys.gradientDirection);
    style.noBack = Get(set, keys.noBack);
    style.grid = ColourOf(set, keys.grid, palette);
    style.axis = ColourOf(set, keys.axis, palette);
    style.title = style.axis;
    return style;
}

}  // namespace stats_ui
