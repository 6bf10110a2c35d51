#include "analysis/spectral/ui/spectral_report.h"

#include "analysis/shell/ui/tachogram_report.h"

#include <qcustomplot.h>

namespace spectral_ui {

namespace {

constexpr double kPx = 25.4 / 96.0;  // mm per layout pixel

QRectF Px(double left, double top, double width, double height) {
    return QRectF(left * kPx, top * kPx, width * kPx, height * kPx);
}

common_ui::ReportFont Sans(double px, bool bold = false, bool underline = false, bool italic = false) {
    return common_ui::ReportFont{shell_ui::kReportSans, px, bold, underline, italic};
}

}  // namespace

SpectrumReportGeometry FftReportGeometry(common_ui::Paper paper) {
    if (paper == common_ui::Paper::Letter) return {paper, 4, 164, 428, 266, -68, 276};
    return {paper, 0, 164, 464, 300, 0, 272};
}

SpectrumReportGeometry ARReportGeometry(common_ui::Paper paper) {
    if (paper == common_ui::Paper::Letter) return {paper, 0, 160, 428, 269, -68, 324};
    return {paper, 0, 164, 464, 300, 0, 328};
}

SpectrumReportLayout::SpectrumReportLayout(const SpectrumReportGeometry& g, const SpectrumReportFields& f,
                                           QCustomPlot* awake, QCustomPlot* sleep, QCustomPlot* logo) {
    common_ui::ReportPage page(g.paper);
    const double x = g.shiftX;
    doc_.title = f.title;

    if (logo) page.AddChart(QStringLiteral("QRChart3"), Px(80 + x, 70, 641, 48), logo);
    page.AddText(QStringLiteral("QRLogo"), Px(541 + x, 74, 165, 38), QStringLiteral("tarvolin"),
                 common_ui::ReportFont{shell_ui::kReportSerif, 31, true, false, false}, Qt::AlignHCenter | Qt::AlignTop,
                 Qt::white);
    page.AddText(QStringLiteral("QRprogram"), Px(109 + x, 88, 420, 18), f.programLine, Sans(13, true));
    page.AddText(QStringLiteral("QRLabel1"), Px(83 + x, 133, 300, 26), f.title, Sans(19, true, true));
    page.AddText(QStringLiteral("QRLabel3"), Px(g.fileLeft + x, 133, 725 - g.fileLeft, 27), f.fileName, Sans(19),
                 Qt::AlignRight | Qt::AlignTop);

    QCustomPlot* charts[2] = {awake, sleep};
    const double tops[2] = {g.awakeTop, g.sleepTop};
    for (int p = 0; p < 2; ++p) {
        if (!charts[p]) continue;
        common_ui::SetChartPrintFonts(*charts[p], shell_ui::kReportSans, 11, 12);
        page.AddChart(p == 0 ? QStringLiteral("QRChart2") : QStringLiteral("QRChart4"),
                      Px(83 + x, tops[p], 638, g.chartHeight), charts[p]);
    }

    // The two table blocks: AWAKE at 767 (A4), SLEEP 136 pixels lower.
    static const char* const kRatioNames[2][5] = {{"QRLabel23", "QRLabel11", "QRLabel21", "QRLabel5", "QRLabel7"},
                                                  {"QRLabel12", "QRLabel24", "QRLabel25", "QRLabel13", "QRLabel16"}};
    static const char* const kHeaderNames[2][5] = {{"QRLabel30", "QRLabel15", "QRLabel17", "QRLabel19", "QRLabel14"},
                                                   {"QRLabel10", "QRLabel9", "QRLabel8", "QRLabel6", "QRLabel4"}};
    const double ratioLefts[5] = {150, 270, 390, 510, 630};
    const double headerLefts[5] = {172, 292, 400, 518, 652};
    const QString headers[5] = {QStringLiteral("Range (Hz)"), QStringLiteral("max. Freq. (Hz)"), f.powerHeader,
                                f.nuHeader, QStringLiteral("%")};
    for (int p = 0; p < 2; ++p) {
        const double top = 767 + g.tableShift + 136 * p;
        page.AddText(p == 0 ? QStringLiteral("QRLabelA") : QStringLiteral("QRLabelB"), Px(83 + x, top, 70, 18),
                     f.periodNames[static_cast<std::size_t>(p)], Sans(13, true, true, true));
        for (int i = 0; i < 5; ++i) {
            const QString& text = f.ratios[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)];
            if (text.isEmpty()) continue;  // hidden
            page.AddText(QString::fromLatin1(kRatioNames[p][i]), Px(ratioLefts[i] + x, top + 4, 118, 15), text,
                         Sans(11, true));
        }
        const double box = top + 21;
        page.AddPainting(p == 0 ? QStringLiteral("QRShape4") : QStringLiteral("QRShape2"), Px(82 + x, box, 638, 21),
                         [](QPainter& painter, const QRectF& r) {
                             painter.setPen(QPen(Qt::black, 1));
                             painter.setBrush(Qt::NoBrush);
                             painter.drawRect(r);
                         });
        for (int i = 0; i < 5; ++i)
            page.AddText(QString::fromLatin1(kHeaderNames[p][i]), Px(headerLefts[i] + x, box + 3, 120, 15), headers[i],
                         Sans(11, true));
        const QStringList& lines = f.bandLines[static_cast<std::size_t>(p)];
        for (int i = 0; i < lines.size(); ++i)
            page.AddText(QStringLiteral("%1Line%2")
                             .arg(p == 0 ? QStringLiteral("QRMemo1") : QStringLiteral("QRMemo2"))
                             .arg(i + 1),
                         Px(84 + x, box + 24 + 14 * i, 597, 14), lines[i],
                         common_ui::ReportFont{QStringLiteral("Liberation Mono"), 11, false, false, false},
                         Qt::AlignRight | Qt::AlignTop);
    }
    const double foot = 1035 + g.tableShift;
    page.AddRule(QStringLiteral("QRShape1"), foot * kPx, (82 + x) * kPx, (720 + x) * kPx, QPen(Qt::black, 4));
    page.AddText(QStringLiteral("QRSysData1"), Px(420 + x, foot + 15, 300, 12), f.printed, Sans(9),
                 Qt::AlignRight | Qt::AlignTop);
    doc_.pages.push_back(std::move(page));
}

}  // namespace spectral_ui
