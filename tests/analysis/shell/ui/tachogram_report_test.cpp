// The tachogram report: A4 and Letter PDFs with the right page size, texts where they belong and a vector chart; the
// preview window and its zoom; printing through the printer dialog.

#include "main_form_fixture.h"

#include "analysis/shell/ui/main_form_launch.h"
#include "analysis/shell/ui/tachogram_report.h"
#include "common/ui/print_preview.h"
#include "common/ui/report_page.h"
#include "tests/support/pdf_words.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPrintPreviewWidget>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qumo_test {
namespace {

// Output of a poppler tool, or nothing when the tool is missing.
std::optional<QString> RunTool(const QString& tool, const QStringList& args) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString InfoLine(const QString& info, const QString& key) {
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed();
    }
    return {};
}

// The words of a `pdftotext -bbox` page with their boxes in points.
struct Word {
    QString text;
    double top, bottom;
};
std::vector<Word> Words(const QString& bbox) {
    std::vector<Word> words;
    static const QRegularExpression re(
        QString::fromLatin1(R"re(<word xMin="[^"]+" yMin="([^"]+)" xMax="[^"]+" yMax="([^"]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}
constexpr double kMmPerPoint = 25.4 / 72.0;
// Top of the first word `text`, in mm from the top of the page (NaN when it is missing).
double TopMm(const std::vector<Word>& words, const char* text) {
    for (const Word& w : words) {
        if (w.text == QString::fromUtf8(text)) return w.top * kMmPerPoint;
    }
    ADD_FAILURE() << text << " is not on the page";
    return std::nan("");
}
double BottomMm(const std::vector<Word>& words) {
    double bottom = 0;
    for (const Word& w : words) bottom = std::max(bottom, w.bottom);
    return bottom * kMmPerPoint;
}

class TachogramReportTest : public LaunchedMainFormTest {
protected:
    shell_ui::TachogramReportFields Fields() {
        return shell_ui::TachogramReportFieldsOf(S(), QDateTime(QDate(2026, 12, 16), QTime(23, 5, 0)));
    }
};

TEST_F(TachogramReportTest, PdfOnA4AndLetter) {
    shell_ui::MainFormLaunch& launch = shell_ui::MainFormLaunch::Of(*form);
    QCustomPlot* chart2 = form->NarisiTimeDiagram();
    ASSERT_NE(chart2, nullptr);
    const shell_ui::TTimedQR2Form a4(Fields(), chart2, launch.LogoChart());
    const shell_ui::TTimedQR2LForm letter(Fields(), chart2, launch.LogoChart());
    const QString dir = QStringLiteral(QUMO_BUILD_DIR);
    const QString a4Path = dir + QStringLiteral("/tachogram_report_a4.pdf");
    const QString letterPath = dir + QStringLiteral("/tachogram_report_letter.pdf");
    common_ui::WritePdf(a4.QuickRep1(), a4Path);
    common_ui::WritePdf(letter.QuickRep1(), letterPath);

    // Paper, and the top of the "Patient Record" heading below the chart (mm from the top of the page).
    struct Expect {
        QString path, size;
        double patientTop, pageHeight;
    } papers[] = {{a4Path, QStringLiteral("595 x 842 pts (A4)"), 184.2, 297.0},
                  {letterPath, QStringLiteral("612 x 792 pts (letter)"), 165.7, 279.4}};
    for (const Expect& e : papers) {
        const auto info = RunTool(QStringLiteral("pdfinfo"), {e.path});
        if (!info) GTEST_SKIP() << "pdfinfo is not installed";
        EXPECT_EQ(InfoLine(*info, QStringLiteral("Page size:")).toStdString(), e.size.toStdString());
        EXPECT_EQ(InfoLine(*info, QStringLiteral("Pages:")), QStringLiteral("1"));

        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), e.path, QStringLiteral("-")})
                .value_or(QString());
        for (const char* t : {"tarvolin", "Qumo - Qumo / Ver.", "TACHOGRAM", "OVER NIGHT.RRI", "RR Interval (ms)",
                              "Time (s)", "AWAKE", "SLEEP", "Patient Record", "Patient Name", "Example, Patient",
                              "Date of Birth", "Physician", "File Created", "Note:"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in " << e.path.toStdString();
        }
        // Where the texts are on the page: title, chart, patient block and note from top to bottom, the patient
        // block at its place below the chart, and nothing below the bottom margin.
        const auto words =
            Words(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), e.path, QStringLiteral("-")})
                      .value_or(QString()));
        const double title = TopMm(words, "TACHOGRAM"), axis = TopMm(words, "(ms)"), time = TopMm(words, "Time");
        const double patient = TopMm(words, "Record"), note = TopMm(words, "Note:");
        EXPECT_LT(title, axis);
        EXPECT_LT(axis, time);
        EXPECT_LT(time, patient);
        EXPECT_LT(patient, note);
        EXPECT_NEAR(patient, e.patientTop, 0.3) << e.path.toStdString();
        EXPECT_LT(BottomMm(words), e.pageHeight - 10.0) << e.path.toStdString();

        // The chart is drawn as vectors: the page holds no picture.
        const QString images =
            RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), e.path}).value_or(QString());
        EXPECT_LE(images.trimmed().split(QLatin1Char('\n')).size(), 2) << images.toStdString();
    }
}

TEST_F(TachogramReportTest, LegendLiesOutsideThePlotArea) {
    QCustomPlot* chart = form->NarisiTimeDiagram();
    ASSERT_NE(chart, nullptr);
    chart->toPixmap(1000, 520);  // laid out at about the size of the report's chart
    EXPECT_TRUE(chart->legend->visible());
    EXPECT_EQ(chart->legend->itemCount(), 2);  // AWAKE and SLEEP
    EXPECT_FALSE(chart->legend->outerRect().intersects(chart->axisRect()->rect()));
}

// The AWAKE/SLEEP legend lies whole inside the chart area of the page, on A4 and on Letter: laid out as the report
// draws it (fonts of the print, the size of the page's chart), its frame and swatches end above the area's bottom.
TEST_F(TachogramReportTest, LegendLiesInsideThePagesChartArea) {
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format == 0 ? "A4" : "Letter");
        QCustomPlot* chart = form->NarisiTimeDiagram();
        ASSERT_NE(chart, nullptr);
        auto layout = shell_ui::PrintForm2Click(format, Fields(), chart, nullptr);
        const common_ui::ReportPage& page = layout->QuickRep1().pages.at(0);
        const auto* element = page.Find(QStringLiteral("QRChart1"));
        ASSERT_NE(element, nullptr);
        const int w = static_cast<int>(common_ui::MmToLayout(element->mm.width()) + 0.5);
        const int h = static_cast<int>(common_ui::MmToLayout(element->mm.height()) + 0.5);
        QPicture picture;
        QCPPainter painter(&picture);
        chart->toPainter(&painter, w, h);
        painter.end();
        const QRect legend = chart->legend->outerRect();
        ASSERT_EQ(chart->legend->itemCount(), 2);
        // The frame's lower line lies one pixel below the outer rectangle, inside the area clipped to h pixels.
        EXPECT_LT(legend.bottom() + 1, h);
        for (int i = 0; i < 2; ++i) {  // swatch and text inside the frame
            const QRect item = chart->legend->item(i)->outerRect();
            EXPECT_GT(item.top(), legend.top()) << i;
            EXPECT_LT(item.bottom(), legend.bottom()) << i;
        }
        EXPECT_FALSE(legend.intersects(chart->axisRect()->rect()));
    }
}

// On paper each legend swatch stands level with its word: the centre of the AWAKE and SLEEP strips, found in the
// rendered PDF page, lies within 0.3 mm of the centre of the word's box.
TEST_F(TachogramReportTest, LegendSwatchesStandLevelWithTheirWords) {
    const shell_ui::TTimedQR2Form a4(Fields(), form->NarisiTimeDiagram(), nullptr);
    const QString pdf = QString::fromStdString((root / "legend.pdf").string());
    common_ui::WritePdf(a4.QuickRep1(), pdf);
    const QString base = QString::fromStdString((root / "legend").string());
    constexpr double kDpi = 288, kPx = kDpi / 72.0;  // pixels per point
    if (!RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(kDpi),
                                              QStringLiteral("-singlefile"), pdf, base}))
        GTEST_SKIP() << "pdftoppm is not installed";
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const std::vector<test_support::PdfWord> words = test_support::PdfWords(pdf);
    const struct {
        const char* word;
        QColor colour;
    } bands[] = {{"AWAKE", QColor(255, 255, 128)}, {"SLEEP", QColor(128, 255, 255)}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band.word);
        const auto w = std::find_if(words.begin(), words.end(),
                                    [&](const auto& x) { return x.text == QString::fromLatin1(band.word); });
        ASSERT_NE(w, words.end());
        // The strip lies left of its word on the word's line; the plot's bands lie far above it.
        int top = -1, bottom = -1;
        for (int y = static_cast<int>((w->yMin - 10) * kPx); y <= static_cast<int>((w->yMax + 10) * kPx); ++y) {
            for (int x = static_cast<int>((w->xMin - 30) * kPx); x < static_cast<int>(w->xMin * kPx); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (std::abs(c.red() - band.colour.red()) <= 8 && std::abs(c.green() - band.colour.green()) <= 8 &&
                    std::abs(c.blue() - band.colour.blue()) <= 8) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        }
        ASSERT_GE(top, 0) << "no swatch beside the word";
        const double swatchMiddle = (top + bottom + 1) / 2.0 / kPx * kMmPerPoint;
        const double wordMiddle = (w->yMin + w->yMax) / 2.0 * kMmPerPoint;
        EXPECT_NEAR(swatchMiddle, wordMiddle, 0.3);
    }
}

TEST_F(TachogramReportTest, ReportFormatChoosesTheLetterLayout) {
    auto layout = shell_ui::PrintForm2Click(1, Fields(), form->NarisiTimeDiagram(), nullptr);
    EXPECT_NE(dynamic_cast<shell_ui::TTimedQR2LForm*>(layout.get()), nullptr);
    EXPECT_EQ(layout->QuickRep1().paper(), common_ui::Paper::Letter);
    layout = shell_ui::PrintForm2Click(0, Fields(), form->NarisiTimeDiagram(), nullptr);
    EXPECT_NE(dynamic_cast<shell_ui::TTimedQR2Form*>(layout.get()), nullptr);
}

TEST_F(TachogramReportTest, PreviewOpensAndZoomsInStepsOfTen) {
    for (int run = 0; run < 2; ++run) {  // twice in a row: the layout is built anew each time
        bool checked = false;
        prompts.dialogs.push_back([&](QDialog& d) {
            auto* preview = qobject_cast<common_ui::TfrmNetScapePreview*>(&d);
            EXPECT_NE(preview, nullptr);
            if (!preview) return int(QDialog::Rejected);
            preview->show();
            QApplication::processEvents();
            EXPECT_EQ(preview->PageCount(), 1);
            EXPECT_TRUE(preview->btnPrint->isVisible());
            const double z = preview->ZoomPercent();
            EXPECT_GT(z, 10.0);
            if (run == 0) SavePicture(preview, QStringLiteral("print_preview.png"));
            preview->btnZoomIn->click();
            EXPECT_NEAR(preview->ZoomPercent(), z + 10, 1e-6);
            preview->btnZoomOut->click();
            preview->btnZoomOut->click();
            EXPECT_NEAR(preview->ZoomPercent(), z - 10, 1e-6);
            // From 17 % Zoom Out goes to 7 % and stops there.
            preview->QRPreview1->setZoomFactor(0.17);
            preview->btnZoomOut->click();
            EXPECT_NEAR(preview->ZoomPercent(), 7, 1e-6);
            preview->btnZoomOut->click();
            EXPECT_NEAR(preview->ZoomPercent(), 7, 1e-6);
            checked = true;
            preview->btnClose->click();
            return preview->result();
        });
        form->action(QStringLiteral("PrintPreview1"))->trigger();
        EXPECT_TRUE(checked);
        EXPECT_EQ(prompts.dialogsRun, run + 1);
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TachogramReportTest, PrintFromThePreview) {
    const QString out = QString::fromStdString((root / "from_preview.pdf").string());
    QPrinter& printer = common_ui::ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    int printDialogs = 0;
    prompts.dialogs.push_back([&](QDialog& d) {
        auto* preview = qobject_cast<common_ui::TfrmNetScapePreview*>(&d);
        EXPECT_NE(preview, nullptr);
        if (!preview) return int(QDialog::Rejected);
        prompts.dialogs.push_back([&](QDialog&) {
            ++printDialogs;
            return int(QDialog::Accepted);
        });
        preview->btnPrint->click();
        return int(QDialog::Rejected);
    });
    form->action(QStringLiteral("PrintPreview1"))->trigger();
    EXPECT_EQ(printDialogs, 1);
    const auto info = RunTool(QStringLiteral("pdfinfo"), {out});
    if (!info) GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_EQ(InfoLine(*info, QStringLiteral("Pages:")), QStringLiteral("1"));
}

// As a user without a printer prints: the printer dialog comes up, "Print to File (PDF)" is chosen in it and a
// file name typed; the PDF is written, its texts spaced as the font spaces them.
TEST_F(TachogramReportTest, PrintToAPdfFileThroughThePrinterDialog) {
    const QString out = QString::fromStdString((root / "printed.pdf").string());
    QPrinter& printer = common_ui::ProgramPrinter();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QString());
    printer.setOutputFileName(QString());
    printer.setCopyCount(1);
    int shown = 0;
    prompts.dialogs.push_back([&](QDialog& d) {
        ++shown;
        d.show();  // the dialog lists its printers when it is shown
        QApplication::processEvents();
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !fileName) {
            ADD_FAILURE() << "the printer dialog has no printer list or file name";
            return int(QDialog::Rejected);
        }
        const int pdf = printers->count() - 1;  // the dialog lists "Print to File (PDF)" last
        EXPECT_TRUE(printers->itemText(pdf).contains(QStringLiteral("PDF"))) << printers->itemText(pdf).toStdString();
        printers->setCurrentIndex(pdf);
        fileName->setText(out);
        d.accept();
        return d.result();
    });
    form->action(QStringLiteral("Print1"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QStringLiteral(" | ")).toStdString();
    const auto info = RunTool(QStringLiteral("pdfinfo"), {out});
    if (!info) GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_EQ(InfoLine(*info, QStringLiteral("Pages:")), QStringLiteral("1"));
    EXPECT_EQ(InfoLine(*info, QStringLiteral("Page size:")), QStringLiteral("595 x 842 pts (A4)"));
    const QString text = RunTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).value_or(QString());
    for (const char* word : {"OVER NIGHT.RRI", "TACHOGRAM", "Physician", "tarvolin", "Patient Record"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
}

// A print that cannot begin says why instead of doing nothing.
TEST_F(TachogramReportTest, PrintThatCannotBeginSaysWhy) {
    struct Row {
        QPrinter::OutputFormat format;
        QString file, message;
    };
    const QString unwritable = QString::fromStdString((root / "no" / "such" / "folder" / "x.pdf").string());
    std::vector<Row> rows = {
        {QPrinter::PdfFormat, unwritable, QStringLiteral("The file %1 cannot be written.").arg(unwritable)}};
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        rows.push_back({QPrinter::NativeFormat, QString(), QStringLiteral("No printer is available.")});
    for (const Row& r : rows) {
        QPrinter& printer = common_ui::ProgramPrinter();
        printer.setOutputFormat(r.format);
        printer.setPrinterName(QString());
        printer.setOutputFileName(r.file);
        prompts.messages.clear();
        prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        form->action(QStringLiteral("Print1"))->trigger();
        ASSERT_EQ(prompts.messages.size(), 1u) << r.message.toStdString();
        EXPECT_EQ(prompts.messages[0].text, r.message);
    }
}

}  // namespace
}  // namespace qumo_test
