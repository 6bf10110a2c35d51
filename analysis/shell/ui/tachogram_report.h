#pragma once
// The tachogram report: the A4 layout TTimedQR2Form and the Letter layout TTimedQR2LForm (both portrait), with the
// logo strip, the program line, "TACHOGRAM" and the file name, the tachogram print copy, the patient record and
// the time of printing. Also the logo curve (NarisiLogo) and the print and preview commands of the main window.

#include "analysis/shell/session.h"
#include "common/ui/report_page.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

class QCustomPlot;

namespace shell_ui {

// Texts of the report.
struct TachogramReportFields {
    QString programLine;                // ProgramName + " - " + ProgramTitle + " / " + VersionText
    QString fileName;                   // file name of CurrentFileName without folder, upper case
    std::array<QString, 12> patient{};  // PatientRecord fields 1..12
    QString fileDate, fileTime;         // FileDateText, FileTimeText
    QString printed;                    // date and time of printing
};
TachogramReportFields TachogramReportFieldsOf(const shell::AnalysisSession& session, const QDateTime& printed);

// Positions of the parts that differ between the papers (mm from the top of the page).
struct TachogramReportGeometry {
    common_ui::Paper paper;
    double chartTop, chartHeight, patientTitleTop, firstRowTop, noteTop, noteLinesTop, ruleTop, printedTop;
};

class TachogramReportLayout {
public:
    // `tachogram` is the print copy (Chart2), `logo` the logo chart (Chart3); both must outlive the layout.
    TachogramReportLayout(const TachogramReportGeometry& geometry, const TachogramReportFields& fields,
                          QCustomPlot* tachogram, QCustomPlot* logo);
    virtual ~TachogramReportLayout() = default;
    const common_ui::ReportDocument& QuickRep1() const { return doc_; }

private:
    common_ui::ReportDocument doc_;
};

class TTimedQR2Form : public TachogramReportLayout {  // A4
public:
    static const TachogramReportGeometry kGeometry;
    TTimedQR2Form(const TachogramReportFields& fields, QCustomPlot* tachogram, QCustomPlot* logo)
        : TachogramReportLayout(kGeometry, fields, tachogram, logo) {}
};

class TTimedQR2LForm : public TachogramReportLayout {  // Letter
public:
    static const TachogramReportGeometry kGeometry;
    TTimedQR2LForm(const TachogramReportFields& fields, QCustomPlot* tachogram, QCustomPlot* logo)
        : TachogramReportLayout(kGeometry, fields, tachogram, logo) {}
};

// PrintForm2Click: the layout of the paper `reportFormat` selects (0 A4, else Letter).
std::unique_ptr<TachogramReportLayout> PrintForm2Click(int reportFormat, const TachogramReportFields& fields,
                                                       QCustomPlot* tachogram, QCustomPlot* logo);

// NarisiLogo: the logo curve (one stylised heartbeat on a flat line, red, width 2) on a grey chart without axes,
// value axis -15..40.
void NarisiLogo(QCustomPlot& chart3);

// Report fonts.
inline const QString kReportSans = QStringLiteral("Liberation Sans");
inline const QString kReportSerif = QStringLiteral("Liberation Serif");

}  // namespace shell_ui
