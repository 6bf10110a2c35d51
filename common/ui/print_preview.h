#pragma once
// The program's print preview ("Print Preview"): the pages of a report with "&Print", "Zoom &In", "&Zoom Out" and
// "&Close". Zoom steps are 10 percentage points; Zoom Out stops once the zoom is 10 % or less. Print opens the
// printer dialog (printer, copies, page range) and prints on the chosen printer.

#include "common/ui/report_page.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QStatusBar;

namespace common_ui {

class TfrmNetScapePreview : public QDialog {
    Q_OBJECT
public:
    // The document must outlive the window.
    explicit TfrmNetScapePreview(const ReportDocument& doc, QWidget* parent = nullptr);
    ~TfrmNetScapePreview() override;

    // Zoom in percent of the page's real size.
    double ZoomPercent() const;
    int PageCount() const;

    void btnPrintClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnCloseClick();

    QPrintPreviewWidget* QRPreview1 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnZoomIn = nullptr;
    QPushButton* btnZoomOut = nullptr;
    QPushButton* btnClose = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void QRPreview1PageAvailable();
    void UpdateStatus();

    const ReportDocument& doc_;
    std::unique_ptr<QPrinter> printer_;
    QLabel* pageLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    bool fitted_ = false;
};

// Shows the preview modally (through the prompter, so tests can drive it) and returns when it is closed.
// `busy` guards against a second preview of the same window while one is being prepared.
void PreviewDocument(const ReportDocument& doc, QWidget* parent, bool* busy = nullptr);

}  // namespace common_ui
