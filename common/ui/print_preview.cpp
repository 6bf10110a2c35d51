/*
 * Shows a report in a dialog by letting a Qt preview widget call back for its pages. The
 * constructor sets up the printer, wires the signals and then starts the first rendering; each
 * change the widget reports comes back to a handler that reveals printing, fits the page once and
 * refreshes the page and zoom labels. Printing goes through a separate printer dialog with the
 * same document, not through the printer behind the preview.
 */
#include "common/ui/print_preview.h"

#include "common/ui/prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace common_ui {

TfrmNetScapePreview::TfrmNetScapePreview(const ReportDocument& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("frmNetScapePreview"));
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Print Preview") : doc.title);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ConfigurePrinter(doc, *printer_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, a QPushButton in a dialog can be triggered by Enter.
        b->setAutoDefault(false);
        tools->addWidget(b);
        return b;
    };
    btnPrint = button("btnPrint", QStringLiteral("&Print"));
    btnZoomIn = button("btnZoomIn", QStringLiteral("Zoom &In"));
    btnZoomOut = button("btnZoomOut", QStringLiteral("&Zoom Out"));
    btnClose = button("btnClose", QStringLiteral("&Close"));
    tools->addStretch(1);
    layout->addLayout(tools);

    QRPreview1 = new QPrintPreviewWidget(printer_.get(), this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    layout->addWidget(QRPreview1, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(100);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setMinimumWidth(100);
    StatusBar->addWidget(pageLabel_);
    StatusBar->addWidget(zoomLabel_);
    layout->addWidget(StatusBar);

    // The Print button appears once a page has been prepared.
    btnPrint->setVisible(false);

    // The pages are drawn on demand, from the referenced document, each time the widget asks for
    // them.
    connect(QRPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { RenderDocument(doc_, *printer); });
    connect(QRPreview1, &QPrintPreviewWidget::previewChanged, this, [this] { QRPreview1PageAvailable(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { btnZoomInClick(); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { btnZoomOutClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    resize(900, 1000);
    // Comes after the connections because it requests the pages at once; unconnected, the preview
    // would stay blank.
    QRPreview1->updatePreview();
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
TfrmNetScapePreview::~TfrmNetScapePreview() = default;

double TfrmNetScapePreview::ZoomPercent() const { return QRPreview1->zoomFactor() * 100.0; }

int TfrmNetScapePreview::PageCount() const { return QRPreview1->pageCount(); }

void TfrmNetScapePreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Runs on each previewChanged, so it must bear repeated calls. With no pages it leaves the Print
// button and labels as they are.
void TfrmNetScapePreview::QRPreview1PageAvailable() {
    if (QRPreview1->pageCount() <= 0) return;
    btnPrint->setVisible(true);
    btnPrint->setEnabled(true);
    if (!fitted_) {
        // Fit the page once; the zoom buttons then step from there.
        fitted_ = true;
        QRPreview1->fitInView();
    }
    UpdateStatus();
}

void TfrmNetScapePreview::UpdateStatus() {
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(QRPreview1->currentPage()).arg(QRPreview1->pageCount()));
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(ZoomPercent())));
}

void TfrmNetScapePreview::btnZoomInClick() {
    QApplication::processEvents();
    // An explicit factor ends the fit-in-view mode, so later resizes keep the chosen zoom. A
    // factor of 0.63 becomes 0.73, shown as 73 %.
    QRPreview1->setZoomFactor(QRPreview1->zoomFactor() + 0.10);
    UpdateStatus();
}

void TfrmNetScapePreview::btnZoomOutClick() {
    QApplication::processEvents();
    // The small margin makes a zoom that rounding left just above 10 count as 10. From 25 % the
    // steps go to 15 %, then 5 %, and stop there.
    if (ZoomPercent() > 10.0 + 1e-9) QRPreview1->setZoomFactor(QRPreview1->zoomFactor() - 0.10);
    UpdateStatus();
}

void TfrmNetScapePreview::btnCloseClick() { reject(); }

void TfrmNetScapePreview::btnPrintClick() {
    // Failures are caught here because exceptions must not pass through Qt's signal delivery.
    try {
        PrintWithDialog(doc_, this);
    } catch (const std::exception& e) {
        ShowError(this, QString::fromUtf8(e.what()));
    }
}

void PreviewDocument(const ReportDocument& doc, QWidget* parent, bool* busy) {
    if (busy && *busy) return;
    if (busy) *busy = true;
    // Resets the flag on every way out, exceptions included. Being declared before the preview, it
    // is destroyed after it, so the flag stays set until the window is gone. A null flag means no
    // guard.
    struct Clear {
        bool* b;
        ~Clear() {
            if (b) *b = false;
        }
    } clear{busy};
    TfrmNetScapePreview preview(doc, parent);
    Prompts().ExecDialog(preview);
}

}  // namespace common_ui
