/*
 * Builds one report page: texts, charts, frames and rules go into a ReportPage in layout pixels
 * converted to millimetres, and the finished page is moved into the document at the end. The
 * geometry functions supply the offsets that differ between paper and window, and the constructor
 * adds the page items from top to bottom. Ratio labels and table columns are measured before they
 * are placed, because their fonts and left edges depend on the texts.
 */
#include "analysis/spectral/ui/spectral_report.h"

#include "analysis/shell/ui/tachogram_report.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <vector>

namespace spectral_ui {

namespace {

constexpr double kPx = 25.4 / 96.0;  // mm per layout pixel

// Layout coordinates are pixels at 96 per inch; the page takes millimetres. A chart 638 pixels
// wide becomes 638 * 25.4 / 96, about 168.8 mm.
QRectF Px(double left, double top, double width, double height) {
    return QRectF(left * kPx, top * kPx, width * kPx, height * kPx);
}

common_ui::ReportFont Sans(double px, bool bold = false, bool underline = false, bool italic = false) {
    return common_ui::ReportFont{shell_ui::kReportSans, px, bold, underline, italic};
}

// Width of a text on the page in layout pixels.
double WidthPx(const common_ui::ReportFont& font, const QString& text) {
    // Divided back into pixels so that measured widths can be compared with the layout's own
    // coordinates.
    return common_ui::TextWidthMm(font, text) / kPx;
}

}  // namespace

// On A4 the AWAKE chart ends where SLEEP begins (164 + 300 = 464), and SLEEP ends at 764, just
// above the first table at 767. Letter is 1056 pixels high, so there the charts are lower in
// height and everything below them moves up by 68: the first table to 699, the foot rule from 1035
// to 967.
SpectrumReportGeometry FftReportGeometry(common_ui::Paper paper) {
    if (paper == common_ui::Paper::Letter) return {paper, 4, 164, 428, 266, -68, 276};
    return {paper, 0, 164, 464, 300, 0, 272};
}

SpectrumReportGeometry ARReportGeometry(common_ui::Paper paper) {
    if (paper == common_ui::Paper::Letter) return {paper, 0, 160, 428, 269, -68, 324};
    return {paper, 0, 164, 464, 300, 0, 328};
}

// A null spectrum chart leaves its slot blank, while its ratios and table are still printed from
// the fields.
SpectrumReportLayout::SpectrumReportLayout(const SpectrumReportGeometry& g, const SpectrumReportFields& f,
                                           QCustomPlot* awake, QCustomPlot* sleep, QCustomPlot* logo) {
    common_ui::ReportPage page(g.paper);
    const double x = g.shiftX;
    doc_.title = f.title;

    if (logo) page.AddChart(QStringLiteral("QRChart3"), Px(80 + x, 70, 641, 48), logo);
    // This box (541 .. 706 across, 74 .. 112 down) lies inside the logo strip (80 .. 721, 70 ..
    // 118), hence the white text.
    page.AddText(QStringLiteral("QRLogo"), Px(541 + x, 74, 165, 38), QStringLiteral("tarvolin"),
                 common_ui::ReportFont{shell_ui::kReportSerif, 31, true, false, false}, Qt::AlignHCenter | Qt::AlignTop,
                 Qt::white);
    page.AddText(QStringLiteral("QRprogram"), Px(109 + x, 88, 420, 18), f.programLine, Sans(13, true));
    page.AddText(QStringLiteral("QRLabel1"), Px(83 + x, 133, 300, 26), f.title, Sans(19, true, true));
    // The width is taken from the left edge, so the name ends at 725 + x whatever fileLeft is.
    page.AddText(QStringLiteral("QRLabel3"), Px(g.fileLeft + x, 133, 725 - g.fileLeft, 27), f.fileName, Sans(19),
                 Qt::AlignRight | Qt::AlignTop);

    QCustomPlot* charts[2] = {awake, sleep};
    const double tops[2] = {g.awakeTop, g.sleepTop};
    for (int p = 0; p < 2; ++p) {
        if (!charts[p]) continue;
        // This changes the caller's chart itself, not a copy; its fonts stay at the print sizes
        // afterwards unless they are set again.
        common_ui::SetChartPrintFonts(*charts[p], shell_ui::kReportSans, 11, 12);
        page.AddChart(p == 0 ? QStringLiteral("QRChart2") : QStringLiteral("QRChart4"),
                      Px(83 + x, tops[p], 638, g.chartHeight), charts[p]);
    }

    // The two table blocks: AWAKE at 767 (A4), SLEEP 136 pixels lower. The ratios, the column titles and the
    // band cells are placed from the widths of their texts, so that every value stands under its title and nothing
    // runs past the table's frame (82 .. 720).
    static const char* const kRatioNames[2][5] = {{"QRLabel23", "QRLabel11", "QRLabel21", "QRLabel5", "QRLabel7"},
                                                  {"QRLabel12", "QRLabel24", "QRLabel25", "QRLabel13", "QRLabel16"}};
    static const char* const kHeaderNames[2][5] = {{"QRLabel30", "QRLabel15", "QRLabel17", "QRLabel19", "QRLabel14"},
                                                   {"QRLabel10", "QRLabel9", "QRLabel8", "QRLabel6", "QRLabel4"}};
    const double ratioLefts[5] = {150, 270, 390, 510, 630};
    const QString headers[5] = {QStringLiteral("Range (Hz)"), QStringLiteral("max. Freq. (Hz)"), f.powerHeader,
                                f.nuHeader, QStringLiteral("%")};
    const double frameLeft = 82 + x, frameRight = 720 + x;
    for (int p = 0; p < 2; ++p) {
        // On A4 the blocks start at 767 and 903, on Letter at 699 and 835. Table rows begin 45
        // pixels below the block's top and take 14 each, so six end at 129; a seventh would end at
        // 143 and run into the next block, 136 further down.
        const double top = 767 + g.tableShift + 136 * p;
        page.AddText(p == 0 ? QStringLiteral("QRLabelA") : QStringLiteral("QRLabelB"), Px(83 + x, top, 70, 18),
                     f.periodNames[static_cast<std::size_t>(p)], Sans(13, true, true, true));

        // Ratios: at their usual places when they fit there, else spread over the row up to the frame.
        std::vector<int> shown;
        // Runs parallel to `shown`, which holds the original indices, so that a ratio keeps its
        // own name and usual place when others are hidden.
        std::vector<double> ratioWidths;
        common_ui::ReportFont ratioFont = Sans(11, true);
        const auto& ratios = f.ratios[static_cast<std::size_t>(p)];
        for (int i = 0; i < 5; ++i) {
            if (ratios[static_cast<std::size_t>(i)].isEmpty()) continue;  // hidden
            shown.push_back(i);
            ratioWidths.push_back(WidthPx(ratioFont, ratios[static_cast<std::size_t>(i)]));
        }
        bool atPlaces = true;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const double end = ratioLefts[shown[k]] + x + ratioWidths[k];
            // A ratio must end 8 pixels before the next one shown, not the next one in the array.
            // With only ratios 0 and 3 shown, the first may run from 150 to 502. The last one may
            // reach 2 pixels short of the frame.
            const double limit = k + 1 < shown.size() ? ratioLefts[shown[k + 1]] + x - 8 : frameRight - 2;
            atPlaces = atPlaces && end <= limit;
        }
        std::vector<double> ratioLeftsUsed;
        if (atPlaces) {
            for (int i : shown) ratioLeftsUsed.push_back(ratioLefts[i] + x);
        } else if (!shown.empty()) {
            common_ui::ColumnSpread spread = common_ui::SpreadColumns(ratioWidths, 150 + x, frameRight - 2, 8);
            // A scale below 1 means the texts do not fit at full size. Font and widths shrink by
            // the same factor, and the second spread places the smaller texts.
            if (spread.scale < 1) {
                ratioFont.pixels *= spread.scale;
                for (double& w : ratioWidths) w *= spread.scale;
                spread = common_ui::SpreadColumns(ratioWidths, 150 + x, frameRight - 2, 8);
            }
            ratioLeftsUsed = spread.lefts;
        }
        for (std::size_t k = 0; k < shown.size(); ++k)
            page.AddText(QString::fromLatin1(kRatioNames[p][shown[k]]),
                         Px(ratioLeftsUsed[k], top + 4, ratioWidths[k] + 2, 15),
                         ratios[static_cast<std::size_t>(shown[k])], ratioFont);

        const double box = top + 21;
        // The painting captures nothing, so it does not depend on this constructor's locals when
        // it is called later.
        page.AddPainting(p == 0 ? QStringLiteral("QRShape4") : QStringLiteral("QRShape2"),
                         Px(frameLeft, box, frameRight - frameLeft, 21), [](QPainter& painter, const QRectF& r) {
                             painter.setPen(QPen(Qt::black, 1));
                             painter.setBrush(Qt::NoBrush);
                             painter.drawRect(r);
                         });

        // Columns: the band names, then one column per title; each as wide as its widest text, right-aligned.
        std::vector<std::array<QString, 6>> rows;
        for (const spectral::GridRow& row : f.bandRows[static_cast<std::size_t>(p)]) {
            auto& cells = rows.emplace_back();
            // Reads six cells from each row: the band name and one for each of the five titles.
            for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = QString::fromStdString(row[c]);
        }
        common_ui::ReportFont cellFont{QStringLiteral("Liberation Mono"), 11, false, false, false};
        common_ui::ReportFont headFont = Sans(11, true);
        // Captures both fonts by reference, so a call after they shrink measures at the new size.
        // Column 0 has no title and takes its width from the band names alone.
        const auto needed = [&] {
            std::vector<double> w(6, 0.0);
            for (int c = 1; c < 6; ++c) w[static_cast<std::size_t>(c)] = WidthPx(headFont, headers[c - 1]);
            for (const auto& row : rows)
                for (std::size_t c = 0; c < 6; ++c) w[c] = std::max(w[c], WidthPx(cellFont, row[c]));
            return w;
        };
        constexpr double kColumnGap = 14;
        common_ui::ColumnSpread columns = common_ui::SpreadColumns(needed(), frameLeft + 4, frameRight - 4, kColumnGap);
        // Titles and cells shrink together and are measured afresh, because text widths need not
        // follow the font size exactly. The second result is used as it is, without another
        // reduction.
        if (columns.scale < 1) {
            cellFont.pixels *= columns.scale;
            headFont.pixels *= columns.scale;
            columns = common_ui::SpreadColumns(needed(), frameLeft + 4, frameRight - 4, kColumnGap);
        }
        for (int i = 0; i < 5; ++i) {
            const auto c = static_cast<std::size_t>(i + 1);
            // Same left edge and width as the cells below, so that right-aligned titles and
            // numbers share one right edge.
            page.AddText(QString::fromLatin1(kHeaderNames[p][i]), Px(columns.lefts[c], box + 3, columns.widths[c], 15),
                         headers[i], headFont, Qt::AlignRight | Qt::AlignTop);
        }
        const QString memo = p == 0 ? QStringLiteral("QRMemo1") : QStringLiteral("QRMemo2");
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < 6; ++c) {
                // Empty cells get no item, but the others keep their numbers: lines count from 1
                // and cells from 0, so QRMemo1Line2Cell3 is the fourth cell of the second AWAKE
                // row.
                if (rows[r][c].isEmpty()) continue;
                page.AddText(QStringLiteral("%1Line%2Cell%3").arg(memo).arg(r + 1).arg(c),
                             Px(columns.lefts[c], box + 24 + 14 * static_cast<double>(r), columns.widths[c], 14),
                             rows[r][c], cellFont, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
            }
    }
    const double foot = 1035 + g.tableShift;
    // AddRule takes plain millimetres instead of a rectangle, hence the conversion by hand.
    page.AddRule(QStringLiteral("QRShape1"), foot * kPx, (82 + x) * kPx, (720 + x) * kPx, QPen(Qt::black, 4));
    page.AddText(QStringLiteral("QRSysData1"), Px(420 + x, foot + 15, 300, 12), f.printed, Sans(9),
                 Qt::AlignRight | Qt::AlignTop);
    doc_.pages.push_back(std::move(page));
}

}  // namespace spectral_ui
