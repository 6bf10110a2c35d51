/*
 * Turns Poincaré results into text from one shared table of figures, so that the export and the
 * report give the same values in the same order. The export covers both periods and prints either
 * those figures or the successive beat pairs, while the report returns structured lines for a
 * single period. Number formatting and the period heads come from the stat_text helpers, and the
 * functions keep no state between calls.
 */
#include "analysis/stats/poincare_text.h"

#include "analysis/shell/session.h"

namespace stats {

namespace {

// Each entry joins its captions to a function that reads a field or derives a value, so adding or
// moving a row changes the export, the report and what PoincareFigures hands out together. The
// width of 10 or 14 is used by the report; the export pads each figure to 10.
const PoincareFigure kFigures[] = {
    {"SD1 (ms)", "  SD1 abs. (ms)     = ", "SD1 abs.:", "ms", 10, [](const PoincareResult& r) { return r.SD1; }},
    {"SD2 (ms)", "  SD2 abs. (ms)     = ", "SD2 abs.:", "ms", 10, [](const PoincareResult& r) { return r.SD2; }},
    {"SD1 (n.u.)", "  SD1 norm. (n.u.)  = ", "SD1 norm.:", "n.u.", 10, [](const PoincareResult& r) { return r.SD1Nu; }},
    {"SD2 (n.u.)", "  SD2 norm. (n.u.)  = ", "SD2 norm.:", "n.u.", 10, [](const PoincareResult& r) { return r.SD2Nu; }},
    {"SD1/SD2", "  SD1/SD2           = ", "SD1/SD2:", " ", 10, Sd1Sd2Ratio},
    {"CSI", "  CSI               = ", "CSI:", " ", 10, Csi},
    {"CVI", "  CVI               = ", "CVI:", " ", 10, Cvi},
    {"dRRt (ms)", "  dRRt abs. (ms)    = ", "dRRt abs.:", "ms", 10, [](const PoincareResult& r) { return r.dRRt; }},
    {"dRRr (ms)", "  dRRr abs. (ms)    = ", "dRRr abs.:", "ms", 10, [](const PoincareResult& r) { return r.dRRr; }},
    {"dRRt (n.u.)", "  dRRt norm. (n.u.) = ", "dRRt norm.:", "n.u.", 10,
     [](const PoincareResult& r) { return r.dRRtNu; }},
    {"dRRr (n.u.)", "  dRRr norm. (n.u.) = ", "dRRr norm.:", "n.u.", 10,
     [](const PoincareResult& r) { return r.dRRrNu; }},
    {"dRRt/dRRr", "  dRRt/dRRr         = ", "dRRt/dRRr:", " ", 10, RangeRatio},
    {"Centroid", "  Centroid (ms)     = ", "Centroid:", "ms", 14, [](const PoincareResult& r) { return r.Centroid; }},
    {"Ellipse Area", "  Ell. Area (ms*ms) = ", "Ellipse Area:", "ms*ms", 14, EllipseArea},
    {"R^2", "  sqr.R             = ", "R sqr.:", " ", 14, [](const PoincareResult& r) { return r.R2; }},
    {"SEE", "  SEE               = ", "SEE:", " ", 14, [](const PoincareResult& r) { return r.SEE; }},
};

void PairLines(std::string& out, std::span<const float> rr) {
    // Each beat is paired with its successor, so n beats give n - 1 lines: 800, 810, 790 give
    // "800.0 810.0" and "810.0 790.0". Adding 1 to k, rather than subtracting 1 from the unsigned
    // size, keeps an empty span from wrapping to a huge bound.
    for (std::size_t k = 0; k + 1 < rr.size(); ++k) {
        out += Fixed(rr[k], 1);
        out += ' ';
        out += Fixed(rr[k + 1], 1);
        out += "\r\n";
    }
}

}  // namespace

std::span<const PoincareFigure> PoincareFigures() { return kFigures; }

std::string PoincareExport(PoincareExportForm form, const ExportContext& ctx,
                           const shell::OneBased<PoincareResult, 2>& results,
                           const shell::OneBased<std::span<const float>, 2>& beats) {
    std::string out;
    if (form != PoincareExportForm::PairsNoHeader) {
        Line(out, "POINCARE ANALYSIS");
        Line(out, HeaderOfLine(ctx.fileName, ctx.window, ctx.longHeader));
    }
    for (int p = 1; p <= 2; ++p) {
        if (form == PoincareExportForm::Results) {
            AppendPeriodHead(out, ctx, p);
            for (const PoincareFigure& f : kFigures)
                Line(out, f.exportCaption + Field(f.value(results[p]), 10, ctx.decimalsExtended, ctx.sep));
            Line(out, "  ");
            continue;
        }
        // The form without header drops the period heads as well as the title, so just the two
        // blank lines after each block separate the periods.
        if (form == PoincareExportForm::Pairs) AppendPeriodHead(out, ctx, p);
        PairLines(out, beats[p]);
        Line(out, "  ");
        Line(out, "  ");
    }
    return out;
}

std::vector<ResultLine> PoincareReportLines(const PoincareResult& r, int decimalsExtended, char sep) {
    std::vector<ResultLine> lines;
    for (const PoincareFigure& f : kFigures)
        lines.push_back({f.reportCaption, Field(f.value(r), f.reportWidth, decimalsExtended, sep), f.unit});
    return lines;
}

}  // namespace stats
