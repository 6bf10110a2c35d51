/*
 * Collects report elements placed in millimetres, converts them to 96-dpi layout units and draws
 * them on a paged device. The Add methods append to a page and Render draws in that same order, so
 * later elements cover earlier ones. RenderDocument starts the painter, scales layout units to the
 * device and steps through pages and copies; WritePdf and PrintDocument both draw through it,
 * after setting the page layout, which has to be in place before painting begins. PrintWithDialog
 * and PrinterSetup share one printer, so settings made in one are seen by the other.
 */
#include "common/ui/report_page.h"

#include "common/atomic_file.h"
#include "common/user_error.h"
#include "common/ui/prompt.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace common_ui {

Paper PaperOfReportFormat(int reportFormat) { return reportFormat == 0 ? Paper::A4 : Paper::Letter; }

QPageSize PageSizeOf(Paper paper) { return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter); }

// An inch is 25.4 mm and 96 units, so 210 mm, the width of A4, gives about 793.7.
double MmToLayout(double mm) { return mm * kLayoutDpi / 25.4; }

double TextWidthMm(const ReportFont& font, const QString& text) {
    // Measured at sixteen times the size, where the whole-pixel size of the font rounds away almost nothing.
    constexpr double kScale = 16;
    // ToQFont would round 12.4 pixels to 12; enlarged, 198.4 becomes 198, which stands for 12.375.
    // Dividing the advance by the same factor brings it back to layout pixels, and then to
    // millimetres.
    ReportFont large = font;
    large.pixels = font.pixels * kScale;
    const QFontMetricsF metrics(large.ToQFont());
    return metrics.horizontalAdvance(text) / kScale * 25.4 / kLayoutDpi;
}

// The list must hold at least one width, since its size is a divisor. Widths 20 and 30 over 0 to
// 100 with a gap of 10 leave a room of 90, so each column gains 20: they become 40 and 50 wide,
// starting at 0 and 50, and the last ends exactly at 100.
ColumnSpread SpreadColumns(const std::vector<double>& needed, double x0, double x1, double gap) {
    double total = 0;
    for (double w : needed) total += w;
    const double room = x1 - x0 - gap * static_cast<double>(needed.size() - 1);
    ColumnSpread s;
    // Needed widths of 60 and 60 in a room of 90 give 90 / 120 * 0.98 = 0.735, two percent below
    // the exact fit. The positions below still use the unshrunk widths and run past x1, so they
    // are of use only after measuring again with smaller fonts.
    if (total > room) s.scale = room / total * 0.98;
    const double extra = std::max(0.0, room - total) / static_cast<double>(needed.size());
    double x = x0;
    for (double w : needed) {
        s.lefts.push_back(x);
        s.widths.push_back(w + extra);
        x += w + extra + gap;
    }
    return s;
}

QFont ReportFont::ToQFont() const {
    QFont f(family);
    // Rounds to the nearest whole pixel, 12.5 to 13, and never below 1, because Qt does not accept
    // a pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    f.setBold(bold);
    f.setUnderline(underline);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferOutline);
    // Unhinted design metrics: the advances of a hinted 13-pixel font, rounded to whole pixels and then scaled to
    // the printer, open visible gaps inside words.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void SetChartPrintFonts(QCustomPlot& chart, const QString& family, double tickPixels, double labelPixels) {
    const QFont tick = ReportFont{family, tickPixels}.ToQFont();
    const QFont label = ReportFont{family, labelPixels}.ToQFont();
    // axisRect() is the chart's first axis rect and null in a layout without one; the loop then
    // runs over an empty list.
    for (QCPAxis* a : chart.axisRect() ? chart.axisRect()->axes() : QList<QCPAxis*>()) {
        a->setTickLabelFont(tick);
        a->setLabelFont(label);
    }
    chart.legend->setFont(tick);
    for (int i = 0; i < chart.legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(i))) item->setFont(tick);
    }
    for (int i = 0; i < chart.plotLayout()->elementCount(); ++i) {
        // Empty layout cells give null and other elements fail the cast, so only titles and
        // similar texts placed directly in the plot layout are changed.
        if (auto* t = qobject_cast<QCPTextElement*>(chart.plotLayout()->elementAt(i))) t->setFont(label);
    }
}

void CopyChartSeries(const QCustomPlot& source, QCustomPlot& report) {
    // Starting from no graphs keeps a second call from adding the series twice.
    report.clearGraphs();
    for (int i = 0; i < source.graphCount(); ++i) {
        const QCPGraph* from = source.graph(i);
        QCPGraph* to = report.addGraph();
        // Since the container is shared, a change to the source's points also shows in the report
        // chart when it is next drawn.
        to->setData(from->data());
        to->setName(from->name() + QStringLiteral("copy"));
        to->setPen(from->pen());
        to->setBrush(from->brush());
        to->setLineStyle(from->lineStyle());
        to->setScatterStyle(from->scatterStyle());
        to->setAdaptiveSampling(from->adaptiveSampling());
        to->setVisible(from->visible());
        // By default addGraph enters the new graph in the report's legend, so a series that the
        // source keeps out of its legend has to be taken out again.
        if (!source.legend || !source.legend->hasItemWithPlottable(from)) to->removeFromLegend();
    }
    report.xAxis->setRange(source.xAxis->range());
    report.yAxis->setRange(source.yAxis->range());
    report.xAxis->setLabel(source.xAxis->label());
    report.yAxis->setLabel(source.yAxis->label());
    // Tickers are held by shared pointer: both charts now use the same object, and changing its
    // settings affects both.
    report.xAxis->setTicker(source.xAxis->ticker());
    report.yAxis->setTicker(source.yAxis->ticker());
}

QSizeF ReportPage::SizeMm() const { return PageSizeOf(paper_).size(QPageSize::Millimeter); }

// The reference points into a vector. It may dangle once another element is added, so finish
// changing an element before the next Add call; the same holds for pointers from Find.
ReportPage::Element& ReportPage::Push(Kind kind, const QString& name, const QRectF& mm) {
    Element& e = elements_.emplace_back();
    e.kind = kind;
    e.name = name;
    e.mm = mm;
    return e;
}

ReportPage::Element& ReportPage::AddText(const QString& name, const QRectF& mm, const QString& text,
                                         const ReportFont& font, Qt::Alignment align, const QColor& colour) {
    Element& e = Push(Kind::Text, name, mm);
    // Only the right edge moves: a box at x = 20 with no width becomes 190 mm wide on A4. Centred
    // and right-aligned texts then align within that box.
    if (e.mm.width() <= 0) e.mm.setRight(SizeMm().width());
    e.text = text;
    e.font = font;
    e.align = align;
    e.colour = colour;
    return e;
}

ReportPage::Element& ReportPage::AddRule(const QString& name, double yMm, double x0Mm, double x1Mm, const QPen& pen) {
    Element& e = Push(Kind::Rule, name, QRectF(QPointF(x0Mm, yMm), QPointF(x1Mm, yMm)));
    e.pen = pen;
    return e;
}

ReportPage::Element& ReportPage::AddFill(const QString& name, const QRectF& mm, const QColor& colour) {
    Element& e = Push(Kind::Fill, name, mm);
    e.colour = colour;
    return e;
}

ReportPage::Element& ReportPage::AddChart(const QString& name, const QRectF& mm, QCustomPlot* chart) {
    Element& e = Push(Kind::Chart, name, mm);
    // Held by a QPointer, which turns null when the chart is deleted; Render then skips the
    // element. The chart is drawn in the state it has at that time, not as it was when added.
    e.chart = chart;
    return e;
}

ReportPage::Element& ReportPage::AddPainting(const QString& name, const QRectF& mm,
                                             std::function<void(QPainter&, const QRectF&)> paint) {
    Element& e = Push(Kind::Painting, name, mm);
    // Runs at each rendering of the page, so whatever the function refers to must live as long as
    // the page is used.
    e.paint = std::move(paint);
    return e;
}

// Names are not checked for duplicates when added; the first element with the name wins, and null
// means there is none.
const ReportPage::Element* ReportPage::Find(const QString& name) const {
    for (const Element& e : elements_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

ReportPage::Element* ReportPage::Find(const QString& name) {
    for (Element& e : elements_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

namespace {

QRectF ToLayout(const QRectF& mm) {
    return QRectF(MmToLayout(mm.x()), MmToLayout(mm.y()), MmToLayout(mm.width()), MmToLayout(mm.height()));
}

void DrawChart(QCPPainter& painter, QCustomPlot& chart, const QRectF& r) {
    painter.save();
    // The chart paints from its own origin, so the painter is moved to the element's corner first.
    // The clip is set after the move and is therefore given in the chart's coordinates.
    painter.translate(r.topLeft());
    painter.setClipRect(QRectF(0, 0, r.width(), r.height()));
    // toPainter lays the chart out for the given size, draws every layer directly (no pixmap buffers, so the
    // output stays vectors) and restores the chart's own viewport.
    chart.toPainter(&painter, static_cast<int>(r.width() + 0.5), static_cast<int>(r.height() + 0.5));
    painter.restore();
}

}  // namespace

void ReportPage::Render(QCPPainter& painter) const {
    for (const Element& e : elements_) {
        const QRectF r = ToLayout(e.mm);
        switch (e.kind) {
            case Kind::Text: {
                // Texts are laid out at the device's resolution, in device units, so that their letter spacing
                // is the font's own whatever the scale from the layout unit.
                painter.save();
                const QTransform t = painter.transform();
                // For an even scale the determinant is the square of the factor, so its root is
                // the factor itself. At 1200 dpi that is 12.5, and a 13-pixel font becomes 163
                // device pixels.
                const double scale = std::sqrt(std::abs(t.determinant()));
                QFont font = e.font.ToQFont();
                font.setPixelSize(std::max(1, static_cast<int>(e.font.pixels * scale + 0.5)));
                // The old transform was saved in t because the box still has to be mapped through
                // it to land in device units.
                painter.resetTransform();
                painter.setFont(font);
                painter.setPen(e.colour);
                // Without clipping, a text too large for its box runs over the edge instead of
                // being cut off.
                painter.drawText(t.mapRect(r), static_cast<int>(e.align) | Qt::TextDontClip, e.text);
                painter.restore();
                break;
            }
            case Kind::Rule:
                painter.save();
                painter.setPen(e.pen);
                painter.drawLine(r.topLeft(), QPointF(r.right(), r.top()));
                painter.restore();
                break;
            case Kind::Fill:
                painter.fillRect(r, e.colour);
                break;
            case Kind::Chart:
                if (e.chart) DrawChart(painter, *e.chart, r);
                break;
            case Kind::Painting:
                if (e.paint) {
                    // Whatever the function does to pen, transform or clip is undone before the
                    // next element.
                    painter.save();
                    e.paint(painter, r);
                    painter.restore();
                }
                break;
        }
    }
}

bool RenderDocument(const ReportDocument& doc, QPagedPaintDevice& device, int firstPage, int lastPage, int copies) {
    const int count = static_cast<int>(doc.pages.size());
    int from = 1, to = count;
    // A firstPage of 0 selects all pages and ignores lastPage. Of five pages, 2 to 9 is cut to 2
    // to 5; a start beyond the last page draws nothing and still returns true.
    if (firstPage > 0) {
        from = std::max(1, firstPage);
        to = lastPage > 0 ? std::min(count, lastPage) : count;
    }
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    // Each call adds a flag to those already set. The last one gives zero-width pens a width of 1,
    // so that hairlines scale with the page rather than stay one device pixel wide.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Layout units to device dots, separately for each direction because the two resolutions can
    // differ; 1200 dpi gives 12.5.
    const double sx = device.logicalDpiX() / kLayoutDpi;
    const double sy = device.logicalDpiY() / kLayoutDpi;
    bool first = true;
    // The whole range is repeated, so copies come out collated; a count below 1 still draws once.
    for (int c = 0; c < std::max(1, copies); ++c) {
        for (int i = from; i <= to; ++i) {
            // The first page is already open when the painter begins. Three pages in two copies
            // thus need five calls, and no blank page is left at either end.
            if (!first) device.newPage();
            first = false;
            // Without save and restore the scale would multiply from page to page.
            painter.save();
            painter.scale(sx, sy);
            doc.pages[static_cast<std::size_t>(i - 1)].Render(painter);
            painter.restore();
        }
    }
    painter.end();
    return true;
}

void ConfigurePrinter(const ReportDocument& doc, QPrinter& printer) {
    // Puts the origin at the corner of the sheet instead of its printable area, which is where
    // element positions are measured from.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(PageSizeOf(doc.paper()), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!doc.title.isEmpty()) printer.setDocName(doc.title);
}

// The PDF is built wholly in memory, so the target file is not touched while pages are being
// drawn.
void WritePdf(const ReportDocument& doc, const QString& path) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(PageSizeOf(doc.paper()), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Must be set before drawing, because RenderDocument takes its scale from the device's
        // resolution.
        writer.setResolution(1200);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Qumo"));
        RenderDocument(doc, writer);
    }
    buffer.close();
    // A closed QBuffer keeps its bytes.
    const QByteArray bytes = buffer.data();
    common::WriteFileAtomic(path.toStdString(),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Looks only at the printer's present settings and gives a text even if nothing has failed, which
// lets PrintDocument ask in advance. The tests narrow down: no name, a name that is not valid,
// then a valid printer that would not start.
QString PrintFailureText(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Without a printer Qt falls back to PDF output; without a file that is no output at all.
        if (printer.outputFileName().isEmpty()) return QStringLiteral("No printer is available.");
        return QStringLiteral("The file %1 cannot be written.").arg(printer.outputFileName());
    }
    if (printer.printerName().isEmpty()) return QStringLiteral("No printer is available.");
    if (!printer.isValid()) return QStringLiteral("The printer %1 is not available.").arg(printer.printerName());
    return QStringLiteral("The printer %1 cannot start printing.").arg(printer.printerName());
}

void PrintDocument(const ReportDocument& doc, QPrinter& printer) {
    ConfigurePrinter(doc, printer);
    int copies = 1;
    // Stays 1 when the printer repeats pages itself. Doing both would multiply: three copies asked
    // for would give nine.
    if (printer.copyCount() > 1 && !printer.supportsMultipleCopies()) copies = printer.copyCount();
    // Said as the printer stands before it tries: a failed start can reset its output file.
    const QString failure = PrintFailureText(printer);
    if (!RenderDocument(doc, printer, printer.fromPage(), printer.toPage(), copies))
        throw common::UserError(failure.toStdString());
}

QPrinter& ProgramPrinter() {
    // Kept for the whole run (never freed): the printer choice and copies carry over from print to print.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool PrintWithDialog(const ReportDocument& doc, QWidget* parent) {
    QPrinter& printer = ProgramPrinter();
    // Done before the dialog so that it opens with the document's page size. PrintDocument does it
    // again, so a size picked in the dialog gives way to the document's.
    ConfigurePrinter(doc, printer);
    // The printer is shared, so the range of an earlier print would otherwise still be set.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Select the printer"));
    // Without PrintToFile the dialog still offers its PDF entry but never hands the chosen file to the printer.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintToFile);
    // An empty document gives 1 to 1 rather than the reversed range 1 to 0.
    dialog.setMinMax(1, std::max<int>(1, static_cast<int>(doc.pages.size())));
    if (Prompts().ExecDialog(dialog) != QDialog::Accepted) return false;
    // Any choice but a page range prints everything, so from and to go back to 0, which
    // RenderDocument takes as all pages.
    if (dialog.printRange() != QAbstractPrintDialog::PageRange) printer.setFromTo(0, 0);
    PrintDocument(doc, printer);
    return true;
}

bool PrinterSetup(QWidget* parent) {
    // The dialog writes its settings straight into the shared printer, which is how the next print
    // finds them.
    QPrintDialog dialog(&ProgramPrinter(), parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    return Prompts().ExecDialog(dialog) == QDialog::Accepted;
}

}  // namespace common_ui
