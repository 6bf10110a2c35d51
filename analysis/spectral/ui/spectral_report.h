#pragma once
// The one-page reports of the two spectrum windows on A4 (TFFTAnQRForm, TARAnQRForm) or Letter (TFFTAnQRLForm,
// TARAnQRLForm): the logo strip and program line, the title and the file name, the AWAKE and SLEEP spectrum
// charts, and under each the ratio labels and the band table with its column header.

#include "analysis/spectral/band_texts.h"
#include "common/ui/report_page.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCustomPlot;

namespace spectral_ui {

struct SpectrumReportFields {
    QString programLine;                             // ProgramName + " - " + ProgramTitle + " / " + VersionText
    QString fileName;                                // file-name part of CurrentFileName, upper case
    QString title;                                   // "FFT SPECTRUM" or "Autoregressive Spectrum"
    std::array<QString, 2> periodNames{};            // "AWAKE", "SLEEP"
    std::array<std::array<QString, 5>, 2> ratios{};  // LF/HF, LF/(LF+HF), HF/(LF+HF) (empty: hidden), CCV LF, HF
    // The band tables (QRMemo1, QRMemo2): per row the band name and the cells under the five column titles.
    std::array<std::vector<spectral::GridRow>, 2> bandRows{};
    QString powerHeader = QStringLiteral("Power (ms x ms)");
    QString nuHeader = QStringLiteral("Power (n.u.)");
    QString printed;  // date and time of printing
};

// Positions (pixels at 96 dpi from the page corner) of the parts that differ between the papers and windows.
struct SpectrumReportGeometry {
    common_ui::Paper paper;
    double shiftX;  // the Letter FFT layout sits a little to the right
    double awakeTop, sleepTop, chartHeight;
    double tableShift;  // the tables' offset from the A4 positions (negative: higher)
    double fileLeft;    // left edge of the right-aligned file name
};

class SpectrumReportLayout {
public:
    // The charts must outlive the layout; `logo` may be null.
    SpectrumReportLayout(const SpectrumReportGeometry& geometry, const SpectrumReportFields& fields, QCustomPlot* awake,
                         QCustomPlot* sleep, QCustomPlot* logo);
    const common_ui::ReportDocument& QuickRep1() const { return doc_; }

private:
    common_ui::ReportDocument doc_;
};

// The geometry of each window's layout on each paper.
SpectrumReportGeometry FftReportGeometry(common_ui::Paper paper);
SpectrumReportGeometry ARReportGeometry(common_ui::Paper paper);

}  // namespace spectral_ui
