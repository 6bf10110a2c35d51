/*
 * Lays out the four printed statistics reports as one-page documents, with positions in
 * millimetres chosen by paper size. Each report function creates a page, adds the common head,
 * then charts and tables, then the foot, and moves the page into a document. Tables are described
 * as columns first, and FitColumns must run before they are drawn, because it may change both
 * their places and the fonts. Positions are fixed numbers rather than computed from the content,
 * so moving one block means checking the blocks below it.
 */
#include "analysis/stats/ui/stats_reports.h"

#include "analysis/shell/ui/tachogram_report.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <qcustomplot.h>

#include <algorithm>
#include <vector>

namespace stats_ui {

namespace {

using common_ui::Paper;
using common_ui::ReportFont;
using common_ui::ReportPage;

constexpr double kPx = 25.4 / 96.0;  // one layout pixel in mm
const QColor kFootRed(200, 0, 0);

ReportFont Sans(double px, bool bold = false, bool underline = false) {
    return ReportFont{shell_ui::kReportSans, px, bold, underline, false};
}

// The box is 1.35 times the font height: 11 pixels give 14.85 pixels, or 3.93 mm. It does not set
// the distance between lines, which Memo takes from `step`.
QRectF Line(double x, double top, double width, double px) { return QRectF(x, top, width, px * 1.35 * kPx); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A memo: one text element per line, `step` mm apart.
void Memo(ReportPage& page, const QString& name, double x, double top, double width, const std::vector<QString>& lines,
          const ReportFont& font, Qt::Alignment align, double step) {
    // Elements are numbered from 1, as in QRMemo2_1. The step does not depend on the font, so when
    // FitColumns shrinks the text, line i still stands at the same height in every column of the
    // table.
    for (std::size_t i = 0; i < lines.size(); ++i)
        page.AddText(QStringLiteral("%1_%2").arg(name).arg(i + 1),
                     Line(x, top + step * static_cast<double>(i), width, font.pixels), lines[i], font,
                     align | Qt::AlignTop);
}

std::vector<QString> Texts(const std::vector<std::string>& lines, bool trim = false) {
    std::vector<QString> out;
    for (const std::string& s : lines) out.push_back(trim ? Q(s).trimmed() : Q(s));
    return out;
}

// A column of a report table: its texts (the title, if any, first), where it stands and how it is aligned.
struct Column {
    QString title;  // empty: none
    std::vector<QString> texts;
    double left, width;  // mm
};

// The column layout of a table between x0 and x1 (mm) from what its texts need. Where every text fits its column
// the columns stay where they are. Otherwise they are set side by side, each as wide as its widest text and the
// room left shared out, and when even that is too wide for the table both fonts become smaller together, so that
// a value never runs into its neighbour or its caption.
void FitColumns(std::vector<Column>& columns, double x0, double x1, ReportFont& font, ReportFont& titleFont) {
    constexpr double kGap = 1.6;  // mm between two columns
    // Captures both fonts by reference, so calling it again after they are scaled measures at the
    // new size. A column with no title and no texts needs 0.
    const auto needed = [&](const Column& c) {
        double w = c.title.isEmpty() ? 0 : common_ui::TextWidthMm(titleFont, c.title);
        for (const QString& t : c.texts) w = std::max(w, common_ui::TextWidthMm(font, t));
        return w;
    };
    bool fits = true;
    // Stops at the first column that is too narrow; one is enough to have the whole table laid out
    // anew.
    for (std::size_t i = 0; i < columns.size() && fits; ++i) fits = needed(columns[i]) <= columns[i].width;
    if (fits) return;
    std::vector<double> widths;
    for (const Column& c : columns) widths.push_back(needed(c));
    common_ui::ColumnSpread spread = common_ui::SpreadColumns(widths, x0, x1, kGap);
    if (spread.scale < 1) {
        // Both fonts take the same factor, so titles and values keep their proportion: a scale of
        // 0.8 turns 11 pixels into 8.8. The widths are then measured again instead of multiplied,
        // because text need not shrink exactly in proportion. `font` and `titleFont` must be two
        // objects, or the factor would be applied twice.
        font.pixels *= spread.scale;
        titleFont.pixels *= spread.scale;
        for (std::size_t i = 0; i < columns.size(); ++i) widths[i] = needed(columns[i]);
        spread = common_ui::SpreadColumns(widths, x0, x1, kGap);
    }
    // The results go back through the caller's own columns and fonts, so the table has to be drawn
    // with those and not with copies taken earlier.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].left = spread.lefts[i];
        columns[i].width = spread.widths[i];
    }
}

// A table whose first column holds the row captions (memo QRMemo1, aligned by `captionAlign`) and whose other
// columns (memos QRMemo2...) stand right-aligned under the titles named in titleNames, `titleHeight` pixels high.
void TitledTable(ReportPage& page, const std::vector<Column>& columns, const char* const* titleNames, double titleTop,
                 double memoTop, double step, const ReportFont& font, const ReportFont& titleFont,
                 Qt::Alignment captionAlign = Qt::AlignRight, double titleHeight = 11) {
    // Column 0 has no title and is drawn last, so titleNames needs one entry fewer than there are
    // columns: title c uses entry c - 1 and its memo is QRMemo(c + 1). At least one column must be
    // present, since columns[0] is read unconditionally.
    for (std::size_t c = 1; c < columns.size(); ++c) {
        const Column& col = columns[c];
        page.AddText(QString::fromLatin1(titleNames[c - 1]), Line(col.left, titleTop, col.width, titleHeight),
                     col.title, titleFont, Qt::AlignRight);
        Memo(page, QStringLiteral("QRMemo%1").arg(c + 1), col.left, memoTop, col.width, col.texts, font, Qt::AlignRight,
             step);
    }
    Memo(page, QStringLiteral("QRMemo1"), columns[0].left, memoTop, columns[0].width, columns[0].texts, font,
         captionAlign, step);
}

void Frame(ReportPage& page, const QString& name, const QRectF& mm, double penPx = 1) {
    // The pen width is captured by value, so the painting does not depend on this call still being
    // active. The empty brush keeps what lies under the frame visible, and save and restore hand
    // the painter back with its former pen and brush.
    page.AddPainting(name, mm, [penPx](QPainter& p, const QRectF& r) {
        p.save();
        p.setPen(QPen(Qt::black, penPx));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.restore();
    });
}

void Rule(ReportPage& page, const QString& name, double y, double x0, double x1, double penPx = 2,
          const QColor& colour = Qt::black) {
    page.AddRule(name, y, x0, x1, QPen(colour, penPx));
}

// Logo strip with the program line and the logo word, the title and the file name.
void Head(ReportPage& page, const ReportHead& head, const QString& title, QCustomPlot* logo) {
    // The strip goes on first, and the two white texts after it lie within its height of 18.5 to
    // 31.1 mm. Their colour counts on the strip being behind them.
    if (logo) page.AddChart(QStringLiteral("QRChart3"), QRectF(21.2, 18.5, 169.7, 12.6), logo);
    page.AddText(QStringLiteral("QRprogram"), Line(28.8, 23.5, 110.0, 13), head.programLine, Sans(13, true),
                 Qt::AlignLeft | Qt::AlignTop, Qt::white);
    page.AddText(QStringLiteral("QRLogo"), Line(145.5, 19.4, 41.2, 31), QStringLiteral("tarvolin"),
                 ReportFont{shell_ui::kReportSerif, 31, true, false, false}, Qt::AlignHCenter | Qt::AlignTop,
                 Qt::white);
    page.AddText(QStringLiteral("QRLabel1"), Line(22.0, 35.0, 70.0, 19), title, Sans(19, true, true));
    page.AddText(QStringLiteral("QRLabel2"), Line(87.0, 35.0, 104.7, 19), head.fileName, Sans(19),
                 Qt::AlignRight | Qt::AlignTop);
}

// Red foot rule and the time of printing.
void Foot(ReportPage& page, const ReportHead& head, double ruleTop, double printedTop, double right) {
    Rule(page, QStringLiteral("QRShape1"), ruleTop, 21.7, 191.3, 4, kFootRed);
    // `right` is the right edge of the text, not its start: with 191.3 the box runs from 111.3 to
    // 191.3 mm.
    page.AddText(QStringLiteral("QRSysData1"), Line(right - 80.0, printedTop, 80.0, 9), head.printed, Sans(9),
                 Qt::AlignRight | Qt::AlignTop);
}

void AddChart(ReportPage& page, const QString& name, const QRectF& mm, QCustomPlot* chart) {
    // A null chart leaves its place on the page empty and the rest of the layout unmoved.
    if (!chart) return;
    // The print fonts are applied to the caller's own chart object, not to a copy made here. The
    // logo does not come this way and keeps its fonts.
    common_ui::SetChartPrintFonts(*chart, shell_ui::kReportSans, 10, 12);
    page.AddChart(name, mm, chart);
}

common_ui::ReportDocument Document(const QString& title, ReportPage page) {
    common_ui::ReportDocument doc;
    doc.title = title;
    doc.pages.push_back(std::move(page));
    return doc;
}

}  // namespace

ReportHead ReportHeadOf(const shell::AnalysisSession& session, const QDateTime& printed) {
    // The file name loses its folder and is put in capitals, so /data/rec01.txt is printed as
    // REC01.TXT. The time follows the system locale, whatever default locale the program has set.
    const shell::Identity& id = session.identity;
    return {Q(id.ProgramName + " - " + id.ProgramTitle + " / " + id.VersionText),
            QFileInfo(Q(session.facts.CurrentFileName)).fileName().toUpper(),
            QLocale::system().toString(printed, QLocale::ShortFormat)};
}

common_ui::ReportDocument PoincareReport(Paper paper, const ReportHead& head, const PoincareReportInput& in,
                                         QCustomPlot* logo) {
    ReportPage page(paper);
    Head(page, head, QStringLiteral("POINCARE ANALYSIS"), logo);
    const bool a4 = paper == Paper::A4;
    const double side = a4 ? 390 * kPx : 98.0;
    // The sleep chart stands just under the awake one. On A4 the first ends at 192 + 390 = 582
    // pixels and the second starts at 584; on the other paper 192 pixels are 50.8 mm, so it starts
    // at 50.8 + 98 + 2 = 150.8 mm.
    const double sleepTop = a4 ? 584 * kPx : 50.8 + side + 2.0;
    AddChart(page, QStringLiteral("QRChart2"), QRectF(81 * kPx, 192 * kPx, side, side), in.awake);
    AddChart(page, QStringLiteral("QRChart4"), QRectF(81 * kPx, sleepTop, side, side), in.sleep);

    // One table per period beside its chart: times, a framed box with the period name and three memos.
    const double boxWidth = 211 * kPx, step = 225.0 / 16 * kPx;
    // Periods count from 1: 1 is the awake chart's table, 2 the sleep chart's.
    for (int p = 1; p <= 2; ++p) {
        const double x = (p == 1 ? 510 : 514) * kPx;
        // Each table starts 20 pixels below the top of its chart: 212 against 192, 604 against
        // 584, and 5.3 mm on the other paper. Change these together with the chart positions.
        const double top = p == 1 ? 212 * kPx : (a4 ? 604 * kPx : sleepTop + 5.3);
        const QString n = QString::number(p);
        const stats::PeriodTimes& t = in.times[p];
        page.AddText(QStringLiteral("Times%1").arg(n), Line(x, top, boxWidth, 11),
                     Q("from " + t.start + " to " + t.end), Sans(11));
        page.AddText(QStringLiteral("Duration%1").arg(n), Line(x, top + 16 * kPx, boxWidth, 11),
                     Q("duration= " + t.duration), Sans(11));
        const double box = top + 40 * kPx;
        Frame(page, QStringLiteral("Box%1").arg(n), QRectF(x, box, boxWidth, 257 * kPx));
        Rule(page, QStringLiteral("Rule%1a").arg(n), box - 6 * kPx, x, x + boxWidth);
        Rule(page, QStringLiteral("Rule%1b").arg(n), box + 18 * kPx, x, x + boxWidth);
        page.AddText(QStringLiteral("Period%1").arg(n), Line(x, box + 3 * kPx, boxWidth, 12), Q(shell::PeriodNames[p]),
                     Sans(12, true), Qt::AlignHCenter | Qt::AlignTop);
        // The three lists grow together, so entry i of each belongs to the same result line.
        // Values and units are trimmed because padding would count in the measured width and push
        // right-aligned numbers away from the edge.
        std::vector<QString> captions, values, units;
        for (const stats::ResultLine& l : in.lines[p]) {
            captions.push_back(Q(l.caption));
            values.push_back(Q(l.value).trimmed());
            units.push_back(Q(l.unit).trimmed());
        }
        // From here to the bottom of the frame there are 257 - 28 = 229 pixels. Sixteen lines at
        // the step of 225 / 16 take 225, so a seventeenth would cross the frame.
        const double memoTop = box + 28 * kPx;
        std::vector<Column> columns{{{}, captions, x + 4 * kPx, 80 * kPx},
                                    {{}, values, x + 84 * kPx, 72 * kPx},
                                    {{}, units, x + 164 * kPx, 43 * kPx}};
        // These columns have no titles, so the second font measures nothing. It is still a
        // separate object because FitColumns scales both of its fonts, and passing `font` twice
        // would shrink it twice.
        ReportFont font = Sans(11), unused = Sans(11);
        FitColumns(columns, x + 4 * kPx, x + boxWidth - 2 * kPx, font, unused);
        const Qt::Alignment aligns[] = {Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
        const QString names[] = {QStringLiteral("Captions%1").arg(n), QStringLiteral("Values%1").arg(n),
                                 QStringLiteral("Units%1").arg(n)};
        for (std::size_t c = 0; c < columns.size(); ++c)
            Memo(page, names[c], columns[c].left, memoTop, columns[c].width, columns[c].texts, font, aligns[c], step);
    }
    Foot(page, head, a4 ? 1035 * kPx : 971 * kPx, a4 ? 1050 * kPx : 986 * kPx, a4 ? 191.3 : 193.1);
    return Document(QStringLiteral("Poincare"), std::move(page));
}

common_ui::ReportDocument HistogramReport(Paper paper, const ReportHead& head, const stats::HistogramReportTable& table,
                                          QCustomPlot* awake, QCustomPlot* sleep, QCustomPlot* logo) {
    ReportPage page(paper);
    Head(page, head, QStringLiteral("HISTOGRAM"), logo);
    const bool a4 = paper == Paper::A4;
    const double left = (a4 ? 86 : 90) * kPx, width = 638 * kPx;
    const double chartHeight = (a4 ? 315 : 290) * kPx;
    AddChart(page, QStringLiteral("QRChart2"), QRectF(left, (a4 ? 183 : 175) * kPx, width, chartHeight), awake);
    AddChart(page, QStringLiteral("QRChart4"), QRectF(left, (a4 ? 500 : 464) * kPx, width, chartHeight), sleep);

    // Top of the table; its rules, frame, titles and rows are all offset from here, so the whole
    // table moves with this one value.
    const double head0 = (a4 ? 822 : 758) * kPx;
    Rule(page, QStringLiteral("QRShape5"), head0, left, left + 639 * kPx);
    Rule(page, QStringLiteral("QRShape4"), head0 + 24 * kPx, left, left + 639 * kPx);
    Frame(page, QStringLiteral("QRShape3"), QRectF(left, head0, 639 * kPx, 205 * kPx));
    // 8 points at 96 pixels to the inch are about 10.67 pixels, the unit ReportFont is given here.
    ReportFont font = Sans(8 * 96.0 / 72.0), titleFont = Sans(font.pixels, true);
    const char* titleNames[] = {"QRLabel3", "QRLabel4", "QRLabel5", "QRLabel7", "QRLabel8", "QRLabel9"};
    // Twelve rows take 172 pixels. Starting 32 below the table's top they end at 204, one pixel
    // inside the 205 pixel frame.
    const double step = 172.0 / 12 * kPx;
    std::vector<Column> columns{{{}, Texts(table.captions), left + 4 * kPx, 90 * kPx}};
    // Index 0 of the titles is skipped because column 0 holds the row captions. The columns start
    // 90 pixels apart, at 96 for c = 1 and 546 for c = 6, and each is 1.5 mm narrower than that
    // spacing, which keeps right-aligned numbers off the next column.
    for (int c = 1; c <= 6; ++c)
        columns.push_back({Q(shell::StatColumnTitles[static_cast<std::size_t>(c)]), Texts(table.columns[c]),
                           left + (96 + 90 * (c - 1)) * kPx, 90 * kPx - 1.5});
    FitColumns(columns, left + 4 * kPx, left + 637 * kPx, font, titleFont);
    // font.pixels is read after FitColumns, so the title boxes become lower when the text had to
    // shrink.
    TitledTable(page, columns, titleNames, head0 + 8 * kPx, head0 + 32 * kPx, step, font, titleFont, Qt::AlignLeft,
                font.pixels);
    Foot(page, head, a4 ? 1035 * kPx : 971 * kPx, a4 ? 1050 * kPx : 986 * kPx, a4 ? 191.3 : 193.1);
    return Document(QStringLiteral("Histogram"), std::move(page));
}

common_ui::ReportDocument SegmentedReport(Paper paper, const ReportHead& head, const stats::SegmentedReportTexts& texts,
                                          QCustomPlot* chart, QCustomPlot* logo) {
    ReportPage page(paper);
    Head(page, head, QStringLiteral("Segmented Statistics"), logo);
    const bool a4 = paper == Paper::A4;
    // The chart is drawn straight into the page as vectors.
    AddChart(page, QStringLiteral("QRImage1"), a4 ? QRectF(20.9, 49.4, 169.6, 129.1) : QRectF(22.9, 48.2, 169.6, 113.2),
             chart);
    const double summaryTop = a4 ? 196.4 : 181.1;
    // Six lines take 22.6 mm. On A4 they run from 196.4 to 219.0, above the table's first rule at
    // 221.4; a seventh would reach that rule.
    const double summaryStep = 22.6 / 6;
    // The seven table columns below use QRMemo1 to QRMemo7, so the summary's names begin at 8 and
    // do not clash. These two memos do not pass through FitColumns: their places and font are
    // fixed whatever the texts are.
    Memo(page, QStringLiteral("QRMemo8"), 22.0, summaryTop, 25.0, Texts(texts.summaryCaptions), Sans(11),
         Qt::AlignRight, summaryStep);
    Memo(page, QStringLiteral("QRMemo9"), 51.7, summaryTop, 130.0, Texts(texts.summaryValues), Sans(11), Qt::AlignLeft,
         summaryStep);

    const double ruleTop = a4 ? 219.9 : 204.6;
    Rule(page, QStringLiteral("QRShape5"), ruleTop + 1.5, 22.6, 191.6);
    Rule(page, QStringLiteral("QRShape4"), ruleTop + 7.7, 22.6, 191.6);
    Frame(page, QStringLiteral("QRShape3"), QRectF(22.6, ruleTop + 1.5, 169.0, 45.9));
    const double lefts[] = {47.0, 70.8, 94.7, 118.5, 142.3, 166.1};
    const char* titleNames[] = {"QRLabel3", "QRLabel4", "QRLabel5", "QRLabel7", "QRLabel8", "QRLabel9"};
    // Ten rows take 37.3 mm, on A4 from 228.7 to 266.0, and the frame ends at 267.3. Adding a row
    // means a smaller step or a taller frame.
    const double memoTop = a4 ? 228.7 : 213.4, step = 37.3 / 10;
    std::vector<Column> columns{{{}, Texts(texts.rowTitles), 23.2, 23.8}};
    for (int c = 1; c <= 6; ++c)
        columns.push_back(
            {Q(shell::StatColumnTitles[static_cast<std::size_t>(c)]), Texts(texts.columns[c]), lefts[c - 1], 23.8});
    ReportFont font = Sans(11), titleFont = Sans(11, true);
    FitColumns(columns, 23.2, 190.9, font, titleFont);
    TitledTable(page, columns, titleNames, ruleTop + 2.6, memoTop, step, font, titleFont);
    Foot(page, head, a4 ? 273.8 : 256.4, a4 ? 277.8 : 260.2, a4 ? 191.9 : 193.1);
    return Document(QStringLiteral("Segmented statistics"), std::move(page));
}

common_ui::ReportDocument SummaryReport(Paper paper, const ReportHead& head, const stats::SummaryReportTexts& texts,
                                        QCustomPlot* timeDiagram, QCustomPlot* logo) {
    ReportPage page(paper);
    Head(page, head, QStringLiteral("STATISTICS"), logo);
    // The blocks are stacked closely. On A4 the chart ends at 155.8 mm, the period box spans 158.2
    // to 180.2, the table 183.6 to 272.2, and the foot rule is at 276.0. On the other paper only
    // 0.2 mm separates the period box from the table.
    const bool a4 = paper == Paper::A4;
    AddChart(page, QStringLiteral("QRChart1"), a4 ? QRectF(21.7, 46.8, 169.6, 109.0) : QRectF(21.7, 43.4, 169.6, 100.8),
             timeDiagram);

    // Period block.
    const double box = a4 ? 158.2 : 144.5;
    Frame(page, QStringLiteral("PeriodBox"), QRectF(21.7, box, 169.1, 22.0));
    Rule(page, QStringLiteral("PeriodRule"), box + 6.4, 21.7, 190.8);
    std::vector<Column> info{{{}, Texts(texts.infoNames), 22.3, 24.8},
                             {Q(shell::PeriodNames[1]), Texts(texts.infoAwake), 47.1, 63.5},
                             {Q(shell::PeriodNames[2]), Texts(texts.infoSleep), 112.7, 63.5}};
    // The period block and the table are fitted separately, each with its own fonts, so a long
    // text in one does not shrink the other.
    ReportFont infoFont = Sans(11), infoTitleFont = Sans(11, true);
    FitColumns(info, 22.3, 190.3, infoFont, infoTitleFont);
    // The titles are placed from the fitted columns, not from the numbers above, so that they stay
    // over their values when the columns move.
    page.AddText(QStringLiteral("QRLabel6"), Line(info[1].left, box + 1.3, info[1].width, 11), info[1].title,
                 infoTitleFont, Qt::AlignRight);
    page.AddText(QStringLiteral("QRLabel10"), Line(info[2].left, box + 1.3, info[2].width, 11), info[2].title,
                 infoTitleFont, Qt::AlignRight);
    // Three lines take 11.9 mm and end 20.9 mm below the top of the box, which is 22 mm high; a
    // fourth would not fit.
    const double infoTop = box + 9.0, infoStep = 11.9 / 3;
    const QString infoNames[] = {QStringLiteral("QRMemo8"), QStringLiteral("QRMemo9"), QStringLiteral("QRMemo10")};
    for (std::size_t c = 0; c < info.size(); ++c)
        Memo(page, infoNames[c], info[c].left, infoTop, info[c].width, info[c].texts, infoFont, Qt::AlignRight,
             infoStep);

    // Table.
    const double table = a4 ? 183.6 : 166.7;
    Frame(page, QStringLiteral("TableBox"), QRectF(21.7, table, 169.1, 88.6));
    Rule(page, QStringLiteral("TableRule"), table + 6.4, 21.7, 190.8);
    const double lefts[] = {47.1, 70.9, 94.7, 118.5, 142.3, 166.2};
    // QRLabel6 is left out of this row because the period block above uses it for a title.
    const char* titleNames[] = {"QRLabel3", "QRLabel4", "QRLabel5", "QRLabel7", "QRLabel8", "QRLabel9"};
    // Twenty-one rows take 78.6 mm from 9 mm below the top, ending at 87.6 of the frame's 88.6 mm.
    const double memoTop = table + 9.0, step = 78.6 / 21;
    std::vector<Column> columns{{{}, Texts(texts.rowNames), 22.3, 24.8}};
    // Unlike the histogram and segmented reports, the titles come from the texts passed in, so
    // they can differ from one call to the next.
    for (int c = 1; c <= 6; ++c)
        columns.push_back({Q(texts.titles[static_cast<std::size_t>(c)]),
                           Texts(texts.columns[static_cast<std::size_t>(c)]), lefts[c - 1], 23.0});
    ReportFont font = Sans(11), titleFont = Sans(11, true);
    FitColumns(columns, 22.3, 190.3, font, titleFont);
    TitledTable(page, columns, titleNames, table + 1.3, memoTop, step, font, titleFont);
    Foot(page, head, a4 ? 276.0 : 258.5, a4 ? 278.5 : 261.0, a4 ? 191.3 : 193.1);
    return Document(QStringLiteral("Summary Statistics"), std::move(page));
}

}  // namespace stats_ui
