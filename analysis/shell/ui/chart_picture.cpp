/*
 * Renders a chart at its present widget size, either into two clipboard formats or into a bitmap
 * file. Both paths hide the cursor layer with a scope guard while they draw. Saving first settles
 * the folder and name with the user, then draws into memory and writes the file last, so that a
 * failure in drawing or writing ends in the same message.
 */
#include "analysis/shell/ui/chart_picture.h"

#include "common/atomic_file.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace shell_ui {

namespace {

// The cursor line follows the mouse on the screen only: while a picture is made its layer is hidden.
class CursorLayerHidden {
public:
    // A chart without a layer of this name gives a null pointer, and the guard then does nothing.
    // The chart must outlive the guard.
    explicit CursorLayerHidden(QCustomPlot& chart) : layer_(chart.layer(QStringLiteral("cursor"))) {
        if (layer_) {
            wasVisible_ = layer_->visible();
            layer_->setVisible(false);
        }
    }
    ~CursorLayerHidden() {
        // Puts back the state found earlier, so a layer that was already hidden stays hidden.
        if (layer_) layer_->setVisible(wasVisible_);
    }
    CursorLayerHidden(const CursorLayerHidden&) = delete;
    CursorLayerHidden& operator=(const CursorLayerHidden&) = delete;

private:
    QCPLayer* layer_;
    bool wasVisible_ = true;
};

}  // namespace

void CopyChartToClipboard(QCustomPlot& chart, const QString& title) {
    // Lives to the end of the function, because the chart is drawn twice: for the SVG and for the
    // bitmap.
    const CursorLayerHidden noCursor(chart);
    const int w = chart.width(), h = chart.height();
    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // Size and view box are equal, so one chart unit stays one picture unit: a 400 x 300 chart
        // gives a 402 x 302 picture. Both must be set before the painter begins, as the generator
        // refuses changes while it is active.
        generator.setSize(QSize(w + 2, h + 2));
        generator.setViewBox(QRect(0, 0, w + 2, h + 2));
        generator.setTitle(title);
        QCPPainter painter;
        painter.begin(&generator);
        chart.toPainter(&painter, w, h);
        painter.end();
    }
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svg);
    mime->setImageData(chart.toPixmap(w, h).toImage());
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void SaveChartAsBmp(QCustomPlot& chart, const QString& resultsFolder, QWidget* parent, const QString& recordingPath) {
    const QFileInfo recording(recordingPath);
    QString folder = resultsFolder;
    // An empty folder skips the question and goes to the file dialog as it is.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const bool create = common_ui::AskYesNo(
            parent,
            QStringLiteral("The results folder %1 does not exist. Create it?").arg(QDir::toNativeSeparators(folder)));
        // mkpath runs only after a yes. A refusal or a failed creation falls back to the
        // recording's folder; without a recording path the folder stays unchanged.
        if ((!create || !QDir().mkpath(folder)) && !recordingPath.isEmpty()) folder = recording.absolutePath();
    }
    // Only the last suffix is dropped: "night.1.dat" proposes "night.1.bmp".
    const QString proposed =
        recording.completeBaseName().isEmpty() ? QString() : recording.completeBaseName() + QStringLiteral(".bmp");
    const QString path =
        common_ui::Prompts().SaveFileName(parent, QStringLiteral("Save to Bitmap"), folder, proposed,
                                          QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("BMP"));
    if (path.isEmpty()) return;
    common_ui::BusyCursor busy;
    // The picture is made in memory and then replaces the file in one step: a failed write leaves an existing
    // file of that name as it was.
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    bool written = false;
    {
        // The inner scope brings the cursor layer back before the file is written or an error is
        // shown.
        const CursorLayerHidden noCursor(chart);
        written = chart.toPixmap(chart.width(), chart.height()).save(&bmp, "BMP");
    }
    if (written) {
        // An exception from the write becomes the same flag as a failed encoding, so both reach
        // the one message below.
        try {
            common::WriteFileAtomic(path.toStdString(),
                                    std::string_view(bmp.data().constData(), static_cast<std::size_t>(bmp.size())));
        } catch (const std::exception&) {
            written = false;
        }
    }
    if (!written) common_ui::ShowError(parent, QStringLiteral("The picture could not be written to %1.").arg(path));
}

}  // namespace shell_ui
