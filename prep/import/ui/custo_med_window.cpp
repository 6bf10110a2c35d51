/*
 * Fills the import frame's settings for one Custo med file: the captions, the function that opens
 * the reader and the rows beside the controls. The functions are stored in the settings and called
 * later, so they carry their own copy of the path. A small borderless panel stands on the screen
 * during the first opening of the file.
 */
#include "prep/import/ui/custo_med_window.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

#include "prep/import/custo_med_reader.h"

namespace prep_import_ui {

namespace {

// "Wait, processing data ..." over the program's active window while the file is read.
class WaitPanel {
public:
    WaitPanel() : panel_(new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)) {
        panel_->setObjectName(QStringLiteral("WaitPanel"));
        panel_->setWindowTitle(QString::fromLatin1(kWaitCaption));
        auto* layout = new QVBoxLayout(panel_.get());
        auto* label = new QLabel(QStringLiteral("Wait, processing data ..."), panel_.get());
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.5);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        panel_->resize(420, 140);
        // With no active window there is nothing to centre on, and the panel keeps its default
        // place.
        if (const QWidget* over = QApplication::activeWindow())
            panel_->move(over->geometry().center() - panel_->rect().center());
        panel_->show();
        // The reading follows in the same call, so the pending events are handled here; otherwise
        // the panel might not be painted before it.
        QApplication::processEvents();
    }

private:
    std::unique_ptr<QWidget> panel_;
};

}  // namespace

void ConfigureCustoMedFrame(FrameConfig& c, const std::filesystem::path& file, const importer::Recognition&) {
    c.caption = QStringLiteral("Custo med\u00ae Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("Custo med\u00ae Format");
    c.channelSpin = true;
    c.offsetIsFirstSample = false;
    // The panel covers the first reading, before the window opens; a change of lead reads without it.
    c.open = [file, first = std::make_shared<bool>(true)](
                 const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        std::unique_ptr<WaitPanel> panel;
        // The flag sits behind a shared pointer, so this non-mutable lambda can clear it and
        // copies of the lambda see the same value.
        if (*first) panel = std::make_unique<WaitPanel>();
        *first = false;
        // The panel goes away when the unique pointer leaves scope, also when the opening throws.
        return importer::OpenCustoMed(file);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        return std::vector<InfoRow>{
            {QStringLiteral("Sampling rate:"), QStringLiteral("%1 Hz").arg(importer::kCustoMedRate)},
            {QStringLiteral("Num. of chan.:"), QString::number(importer::kCustoMedChannels)},
            {QStringLiteral("LEAD:"), QString::fromStdString(r.Channels().at(static_cast<std::size_t>(channel)).label)},
        };
    };
}

}  // namespace prep_import_ui
