/*
 * Sets up an import frame for an HL7 ECG document that is parsed at the first opening and kept for
 * later ones. The open callback covers the given widget with a wait panel while it parses, then
 * hands out light readers that forward to the one kept document.
 */
#include "prep/import/ui/mortara_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <memory>

#include "prep/import/hl7_ecg_reader.h"

namespace prep_import_ui {

namespace {

// The parsed document, shared by every reading of the preview (a channel change does not parse it again).
class SharedReader : public importer::AcquisitionReader {
public:
    // Shares ownership, so the parsed document lives on while a reader still uses it, even after
    // the frame's callbacks are gone.
    explicit SharedReader(std::shared_ptr<const importer::AcquisitionReader> r) : r_(std::move(r)) {}
    const std::vector<importer::ChannelInfo>& Channels() const override { return r_->Channels(); }
    std::unique_ptr<importer::ChannelStream> OpenChannel(int channel) const override {
        return r_->OpenChannel(channel);
    }

private:
    std::shared_ptr<const importer::AcquisitionReader> r_;
};

// "    Wait, processing data ..." over the whole client area of `parent` while it lives.
class WaitPanel {
public:
    // Without a parent there is nothing to cover, and panel_ stays null.
    explicit WaitPanel(QWidget* parent) {
        if (!parent) return;
        panel_ = new QLabel(QStringLiteral("Wait, processing data ..."), parent);
        panel_->setObjectName(QStringLiteral("WaitPanel"));
        panel_->setWindowTitle(QStringLiteral("    Wait, processing data ..."));
        panel_->setAlignment(Qt::AlignCenter);
        panel_->setAutoFillBackground(true);
        QFont f = panel_->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        panel_->setFont(f);
        panel_->setGeometry(parent->rect());
        panel_->show();
        panel_->raise();
        // Draws the label now, because the parsing that follows keeps the event loop from painting
        // it. The event round leaves clicks and keys queued.
        panel_->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The parent may have deleted its child label already; the QPointer is null then, and deleting
    // null does nothing.
    ~WaitPanel() { delete panel_.data(); }
    WaitPanel(const WaitPanel&) = delete;
    WaitPanel& operator=(const WaitPanel&) = delete;

private:
    QPointer<QLabel> panel_;
};

}  // namespace

void ConfigureMortaraFrame(FrameConfig& c, const std::filesystem::path& file, QWidget* panelParent) {
    c.caption = QStringLiteral("Mortara\u00ae Format - ") + QString::fromStdString(file.filename().string());
    c.formCaption = QStringLiteral("Mortara\u00ae Format");
    c.channelSpin = true;
    auto parsed = std::make_shared<std::shared_ptr<const importer::AcquisitionReader>>();
    // Guarded, as the callback may outlive the widget; a null parent means parsing without a
    // panel.
    QPointer<QWidget> parent(panelParent);
    c.open = [file, parsed, parent](const importer::TImportSettings&) -> std::unique_ptr<importer::AcquisitionReader> {
        if (!*parsed) {
            // The panel goes at the end of this block, also when parsing throws; the cache then
            // stays empty and the next opening parses again.
            WaitPanel wait(parent);
            *parsed = importer::OpenHl7Ecg(file);
        }
        return std::make_unique<SharedReader>(*parsed);
    };
    c.particulars = [](const importer::AcquisitionReader& r, int channel) {
        const auto& ch = r.Channels().at(static_cast<std::size_t>(channel));
        return std::vector<InfoRow>{
            {QStringLiteral("Sampling rate:"), QStringLiteral("%1 Hz").arg(importer::RoundRate(ch.rate))},
            {QStringLiteral("Num. of chan.:"), QString::number(r.Channels().size())},
            {QStringLiteral("Channel ID:"), QString::fromStdString(ch.label)},
        };
    };
}

}  // namespace prep_import_ui
