/*
 * Builds the one-page tachogram report and draws the curve of its logo strip.
 * TachogramReportFieldsOf first turns the session into plain texts, PrintForm2Click then picks the
 * paper, and the chosen form hands its own geometry to the shared TachogramReportLayout
 * constructor, which places every item and stores the finished page in doc_. Both papers share
 * that constructor, so a change to the common positions moves both reports. NarisiLogo works apart
 * from this path and only prepares the chart that is passed in as the logo.
 */
#include "analysis/shell/ui/tachogram_report.h"

#include "analysis/shell/ui/record_dialogs.h"

#include <QFileInfo>
#include <QLocale>
#include <qcustomplot.h>

namespace shell_ui {

namespace {

constexpr double kLeft = 21.5;         // mm, left margin
constexpr double kWidth = 169.7;       // mm, width of the charts and the text block
constexpr double kRowStep = 5.3;       // mm between the patient rows
constexpr double kValueColumn = 55.0;  // mm, left edge of the patient values
constexpr double kTimeColumn = 85.0;   // mm, the file time beside the file date
// Font sizes are in pixels at 96 per inch while positions are in mm, so a height of 13 px is 13 x
// 25.4 / 96 = 3.44 mm.
constexpr double kPxToMm = 25.4 / 96.0;

common_ui::ReportFont Sans(double px, bool bold = false, bool underline = false) {
    return common_ui::ReportFont{kReportSans, px, bold, underline, false};
}

// A one-line text box of the font's height.
QRectF Box(double x, double top, double width, double px) { return QRectF(x, top, width, px * 1.35 * kPxToMm); }

}  // namespace

// The values follow the member order of TachogramReportGeometry, and each block has to end above
// the next one. On A4 the chart ends at 43.7 + 135.3 = 179.0 mm, above the patient title at 184.2,
// and the ninth row starts at 191.8 + 8 x 5.3 = 234.2 mm, above the note title at 243.4.
const TachogramReportGeometry TTimedQR2Form::kGeometry{
    common_ui::Paper::A4, 43.7, 135.3, 184.2, 191.8, 243.4, 250.0, 273.8, 277.8};
// The shorter page takes its space from the chart, 119.1 mm against 135.3; row steps and font
// sizes are the same on both papers. The chart ends at 163.1 mm, above the title at 165.7.
const TachogramReportGeometry TTimedQR2LForm::kGeometry{
    common_ui::Paper::Letter, 44.0, 119.1, 165.7, 173.3, 226.2, 232.8, 256.6, 260.6};

TachogramReportFields TachogramReportFieldsOf(const shell::AnalysisSession& session, const QDateTime& printed) {
    TachogramReportFields f;
    const shell::Identity& id = session.identity;
    f.programLine = QString::fromStdString(id.ProgramName + " - " + id.ProgramTitle + " / " + id.VersionText);
    f.fileName = QFileInfo(QString::fromStdString(session.facts.CurrentFileName)).fileName().toUpper();
    // PatientRecord is read from index 1 and the array from 0, so field 1 lands in patient[0] and
    // field 12 in patient[11]. The layout relies on this split: patient[0..7] are the labelled
    // rows and patient[8..11] the note lines.
    for (int i = 1; i <= 12; ++i) {
        f.patient[static_cast<std::size_t>(i - 1)] = PatientFieldText(session.patient.PatientRecord[i]);
    }
    f.fileDate = QString::fromStdString(session.facts.FileDateText);
    f.fileTime = QString::fromStdString(session.facts.FileTimeText);
    f.printed = QLocale::system().toString(printed, QLocale::ShortFormat);
    return f;
}

// Either chart may be null; its item is then left out and all the texts keep their places.
TachogramReportLayout::TachogramReportLayout(const TachogramReportGeometry& g, const TachogramReportFields& f,
                                             QCustomPlot* tachogram, QCustomPlot* logo) {
    common_ui::ReportPage page(g.paper);

    // Logo strip with the program name on it.
    if (logo) page.AddChart(QStringLiteral("QRChart3"), QRectF(kLeft, 18.5, kWidth, 12.6), logo);
    // White text needs the grey strip behind it, so it is added after the logo chart. At 31 px the
    // box is about 11.1 mm high and ends near 30.7 mm, inside the strip that ends at 31.1 mm.
    page.AddText(QStringLiteral("QRLogo"), Box(kLeft, 19.6, kWidth, 31), QStringLiteral("tarvolin"),
                 common_ui::ReportFont{kReportSerif, 31, true, false, false}, Qt::AlignHCenter | Qt::AlignTop,
                 Qt::white);
    page.AddText(QStringLiteral("QRprogram"), Box(kLeft + 3.0, 23.2, 70.0, 13), f.programLine, Sans(13, true));

    page.AddText(QStringLiteral("QRLabel1"), Box(kLeft, 34.7, 80.0, 19), QStringLiteral("TACHOGRAM"),
                 Sans(19, true, true));
    page.AddText(QStringLiteral("QRLabel2"), Box(kLeft + 80.0, 35.1, kWidth - 80.0, 19), f.fileName, Sans(19),
                 Qt::AlignRight | Qt::AlignTop);

    if (tachogram) {
        // This changes the fonts of the chart passed in, which is why the caller hands over a
        // print copy and not the chart on screen.
        common_ui::SetChartPrintFonts(*tachogram, kReportSans, 11, 13);
        page.AddChart(QStringLiteral("QRChart1"), QRectF(kLeft, g.chartTop, kWidth, g.chartHeight), tachogram);
    }

    page.AddText(QStringLiteral("QRLabel10"), Box(kLeft, g.patientTitleTop, kWidth, 16),
                 QStringLiteral("Patient Record"), Sans(16));
    // The rule sits 0.5 mm below the title's box, whose height is repeated here from Box: 16 x
    // 1.35 x 25.4 / 96 = 5.7 mm. On A4 that gives 190.4 mm, just above the first row at 191.8.
    page.AddRule(QStringLiteral("QRShape9"), g.patientTitleTop + 16 * 1.35 * kPxToMm + 0.5, kLeft, kLeft + kWidth,
                 QPen(Qt::black, 1));

    const char* names[] = {"Patient Name", "ID           ", "Date of Birth", "Weight",      "Height",
                           "Sex",          "Physician",     "Assistant",     "File Created"};
    const char* valueNames[] = {"QRLabel23", "QRLabel25", "QRLabel26", "QRLabel27",
                                "QRLabel28", "QRLabel34", "QRLabel35", "QRLabel37"};
    // There are nine labels but only eight value names, because the last row shows the file date
    // and time instead of a patient field. A new patient row needs an entry in both arrays and a
    // new limit in the test below.
    for (int r = 0; r < 9; ++r) {
        const double top = g.firstRowTop + r * kRowStep;
        page.AddText(QStringLiteral("Field%1").arg(r + 1), Box(kLeft, top, kValueColumn - kLeft, 13),
                     QString::fromLatin1(names[r]), Sans(13, true));
        if (r < 8) {
            page.AddText(QString::fromLatin1(valueNames[r]), Box(kValueColumn, top, kLeft + kWidth - kValueColumn, 13),
                         f.patient[static_cast<std::size_t>(r)], Sans(13));
        } else {
            page.AddText(QStringLiteral("QRFileDate"), Box(kValueColumn, top, kTimeColumn - kValueColumn, 13),
                         f.fileDate, Sans(13));
            page.AddText(QStringLiteral("QRFileTime"), Box(kTimeColumn, top, 40.0, 13), f.fileTime, Sans(13));
        }
    }

    page.AddText(QStringLiteral("NoteLabel"), Box(kLeft, g.noteTop, 20.0, 13), QStringLiteral("Note:"),
                 Sans(13, true, true));
    // The fourth note line has a different item name on each paper; the other item names are
    // shared.
    const QString noteNames[] = {
        QStringLiteral("QRLabel38"), QStringLiteral("QRLabel39"), QStringLiteral("QRLabel40"),
        g.paper == common_ui::Paper::A4 ? QStringLiteral("QRLabel3") : QStringLiteral("QRLabel4")};
    for (int i = 0; i < 4; ++i) {
        page.AddText(noteNames[i], Box(kLeft, g.noteLinesTop + i * kRowStep, kWidth, 13),
                     f.patient[static_cast<std::size_t>(8 + i)], Sans(13));
    }

    page.AddRule(QStringLiteral("QRShape1"), g.ruleTop, kLeft, kLeft + kWidth, QPen(Qt::black, 1));
    page.AddText(QStringLiteral("QRSysData1"), Box(kLeft, g.printedTop, kWidth, 9), f.printed, Sans(9),
                 Qt::AlignRight | Qt::AlignTop);
    // The page is moved into the document, so items have to be added before this point.
    doc_.pages.push_back(std::move(page));
}

// The caller owns the returned layout, and the virtual destructor lets it be deleted through the
// base type.
std::unique_ptr<TachogramReportLayout> PrintForm2Click(int reportFormat, const TachogramReportFields& fields,
                                                       QCustomPlot* tachogram, QCustomPlot* logo) {
    if (common_ui::PaperOfReportFormat(reportFormat) == common_ui::Paper::Letter) {
        return std::make_unique<TTimedQR2LForm>(fields, tachogram, logo);
    }
    return std::make_unique<TTimedQR2Form>(fields, tachogram, logo);
}

void NarisiLogo(QCustomPlot& chart3) {
    // The 52 values cover k = 500..551. The peak of 35 is at index 18, so it is drawn at x = 518,
    // followed by the dip to -10 at 519; both fit the value range set at the end.
    static const int kBeat[52] = {1, 2, 3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0, -1, -3, 0, 5, 15, 35, -10, 0, 0, 0, 0, 1, 1,
                                  2, 3, 4, 5, 6, 7, 8, 8, 9, 9, 9, 8, 8, 7,  6,  5, 3, 1,  0,  1,   2, 3, 3, 2, 1, 0};
    // Graphs of an earlier call are removed first, so repeated calls do not stack curves.
    chart3.clearGraphs();
    QVector<double> x, y;
    x.reserve(591);
    y.reserve(591);
    for (int k = 1; k <= 591; ++k) {
        x.push_back(k);
        y.push_back(k >= 500 && k <= 551 ? kBeat[k - 500] : 0);
    }
    QCPGraph* line = chart3.addGraph();
    line->setName(QStringLiteral("LineSeries1"));
    // The final true tells the plot that x is already sorted, which holds because k only rises.
    line->setData(x, y, true);
    line->setPen(QPen(Qt::red, 2));
    line->setAdaptiveSampling(false);
    chart3.setBackground(QBrush(QColor(128, 128, 128)));
    chart3.axisRect()->setBackground(Qt::NoBrush);
    // Automatic margins must be off, otherwise the plot would replace the zero margins set next
    // and the line would not reach the edges.
    chart3.axisRect()->setAutoMargins(QCP::msNone);
    chart3.axisRect()->setMargins(QMargins(0, 0, 0, 0));
    chart3.plotLayout()->setMargins(QMargins(0, 0, 0, 0));
    for (QCPAxis* a : chart3.axisRect()->axes()) a->setVisible(false);
    chart3.legend->setVisible(false);
    chart3.xAxis->setRange(1, 591);
    chart3.yAxis->setRange(-15, 40);
}

}  // namespace shell_ui
