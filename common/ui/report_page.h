#pragma once
// The page layout every report is drawn from: texts, rules, filled areas and charts placed in millimetres on an A4
// or Letter page (portrait), drawn with one painter onto a QPrinter, a QPdfWriter or the preview. Charts are
// rendered as vectors through QCustomPlot::toPainter. Fonts are sized in pixels at 96 dots per inch (the unit the
// layouts are specified in); the whole page is drawn in that unit and scaled to the device.

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QCPPainter;
class QCustomPlot;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace common_ui {

enum class Paper { A4, Letter };

// 0 = A4, anything else = Letter (the stored report format).
Paper PaperOfReportFormat(int reportFormat);
QPageSize PageSizeOf(Paper paper);

// Millimetres to the layout unit (pixels at 96 dpi).
inline constexpr double kLayoutDpi = 96.0;
double MmToLayout(double mm);

// A font given as character height in pixels at 96 dpi.
struct ReportFont {
    QString family = QStringLiteral("Liberation Sans");
    double pixels = 13;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    QFont ToQFont() const;
};

// The width of `text` in `font` on the page, in millimetres (the advance of the unhinted font the page draws).
double TextWidthMm(const ReportFont& font, const QString& text);

// Columns of a report table set side by side over [x0, x1], `gap` apart: each is as wide as its widest text
// (`needed`) plus an equal share of the room left. When the needed widths do not fit, `scale` (< 1) says by how much
// the fonts must shrink first; the caller shrinks them, measures again and spreads once more. Any unit will do.
struct ColumnSpread {
    double scale = 1;
    std::vector<double> lefts, widths;
};
ColumnSpread SpreadColumns(const std::vector<double>& needed, double x0, double x1, double gap);

// Sets every text font of a chart (tick labels, axis titles, legend, title elements) to pixel sizes in the given
// family, so that the chart prints at the intended size whatever the device resolution.
void SetChartPrintFonts(QCustomPlot& chart, const QString& family, double tickPixels, double labelPixels);

// CopyChartSeries: every graph of `source` is added to `report` with the same look, named after its source with
// the suffix "copy" (the copy of "Series2" is "Series2copy"). The copies share the source's data containers, so
// even two million points are never copied; the axis ranges and titles follow the source.
void CopyChartSeries(const QCustomPlot& source, QCustomPlot& report);

class ReportPage {
public:
    enum class Kind { Text, Rule, Fill, Chart, Painting };
    struct Element {
        Kind kind = Kind::Text;
        QString name;
        QRectF mm;  // position and size on the page, millimetres from the top-left corner
        QString text;
        ReportFont font;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
        QColor colour = Qt::black;
        QPen pen;
        QPointer<QCustomPlot> chart;
        std::function<void(QPainter&, const QRectF&)> paint;  // rectangle in layout units
    };

    explicit ReportPage(Paper paper = Paper::A4) : paper_(paper) {}

    Paper paper() const { return paper_; }
    QSizeF SizeMm() const;

    // A text in its box (the box is widened to the right edge of the page when width is 0).
    Element& AddText(const QString& name, const QRectF& mm, const QString& text, const ReportFont& font,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, const QColor& colour = Qt::black);
    // A horizontal rule at `yMm` from x0 to x1.
    Element& AddRule(const QString& name, double yMm, double x0Mm, double x1Mm, const QPen& pen = QPen(Qt::black, 1));
    Element& AddFill(const QString& name, const QRectF& mm, const QColor& colour);
    // The chart is drawn when the page is rendered; it must live as long as the page is shown.
    Element& AddChart(const QString& name, const QRectF& mm, QCustomPlot* chart);
    Element& AddPainting(const QString& name, const QRectF& mm, std::function<void(QPainter&, const QRectF&)> paint);

    const std::vector<Element>& Elements() const { return elements_; }
    const Element* Find(const QString& name) const;
    Element* Find(const QString& name);

    // Draws the page; the painter's origin is the page's top-left corner and its unit the layout unit.
    void Render(QCPPainter& painter) const;

private:
    // Appends an element of that kind, name and place; the Add functions fill in the rest.
    Element& Push(Kind kind, const QString& name, const QRectF& mm);

    Paper paper_;
    std::vector<Element> elements_;
};

// One or more pages of one paper.
struct ReportDocument {
    QString title;
    std::vector<ReportPage> pages;
    Paper paper() const { return pages.empty() ? Paper::A4 : pages.front().paper(); }
};

// Draws pages first..last (1-based, 0 = all) of the document onto a paged device whose page size, orientation
// and full-page mode were set by ConfigureDevice; `copies` repeats the pages (for printers that cannot).
// Returns false when the painter could not start on the device.
bool RenderDocument(const ReportDocument& doc, QPagedPaintDevice& device, int firstPage = 0, int lastPage = 0,
                    int copies = 1);

// Page size of the document, portrait, no margins (the layouts place everything from the page corner).
void ConfigurePrinter(const ReportDocument& doc, QPrinter& printer);

// Writes the document as a PDF file (written aside and renamed over the target when complete).
// Throws common::UserError when the file cannot be written.
void WritePdf(const ReportDocument& doc, const QString& path);

// Prints on `printer` as its settings say: its page range (from/to page) and its copy count; when the printer
// cannot make copies itself the pages are sent once per copy. Throws common::UserError saying why when painting
// cannot begin ("No printer is available.", the file that cannot be written, the printer that cannot start).
void PrintDocument(const ReportDocument& doc, QPrinter& printer);

// Why painting could not begin on `printer`, in the words of the message.
QString PrintFailureText(const QPrinter& printer);

// The program's printer (printer choice and copies are remembered between prints of a run).
QPrinter& ProgramPrinter();

// The printer dialog (printer, copies, page range, print to a PDF file) on the program's printer, then the
// print. False when cancelled; throws common::UserError as PrintDocument does.
bool PrintWithDialog(const ReportDocument& doc, QWidget* parent);

// Printer Setup: the printer dialog alone, remembering the choice. True when accepted.
bool PrinterSetup(QWidget* parent);

}  // namespace common_ui
