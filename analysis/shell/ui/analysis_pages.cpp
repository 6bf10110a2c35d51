/*
 * Keeps the page rows in one vector that is searched by kind, so a kind occurs at most once and
 * the rows stay in the order they were added. StandardAnalysisPages turns a static table of
 * literals into rows by way of Add, and their factories stay empty until SetFactory fills them in.
 * AnalysisTitle reads a catalogue of its own, so rows added or changed in another catalogue do not
 * affect it.
 */
#include "analysis/shell/ui/analysis_pages.h"

#include <algorithm>
#include <stdexcept>

namespace shell_ui {

void AnalysisCatalogue::Add(AnalysisPageRow page) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const AnalysisPageRow& r) { return r.kind == page.kind; });
    // The whole row is replaced, factory included: adding a listed kind again with an empty
    // factory drops the one SetFactory installed.
    if (it != rows_.end())
        *it = std::move(page);
    else
        rows_.push_back(std::move(page));
}

void AnalysisCatalogue::SetFactory(AnalysisKind kind, AnalysisFactory factory) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const AnalysisPageRow& r) { return r.kind == kind; });
    if (it == rows_.end()) throw std::invalid_argument("analysis page kind not in the catalogue");
    it->factory = std::move(factory);
}

const AnalysisPageRow* AnalysisCatalogue::Find(AnalysisKind kind) const {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const AnalysisPageRow& r) { return r.kind == kind; });
    // The pointer leads into the vector, so an Add that appends a row may invalidate it; look the
    // row up again instead of keeping it.
    return it == rows_.end() ? nullptr : &*it;
}

AnalysisCatalogue StandardAnalysisPages() {
    using K = AnalysisKind;
    // The table fills these members by position. The three flags stand side by side, so swapped
    // values still compile: false, true, false for Statistics means no spectral length test, a
    // period check, and a marker bar that stays.
    struct Row {
        K kind;
        const char* action;
        const char* caption;
        const char* menuText;
        Qt::Key key;
        PageMenu menu;
        const char* button;
        const char* buttonText;
        const char* hint;
        bool spectral, periodCheck, hidesMarkerBar;
        const char* editionsWithout;
    };
    static const Row rows[] = {
        {K::Statistics, "Statistics1", "Statistics", "&Statistics", Qt::Key_F2, PageMenu::Analyse, "sbStatistics",
         "Stat", "Statistics", false, true, false, "bg"},
        {K::Segmented, "EBars1", "Segmented Statistics", "Se&gmented Statistics", Qt::Key_F3, PageMenu::Analyse,
         "sbEBars", "Segm", "Segmented\nStatistics", false, true, true, "bg"},
        {K::Histogram, "Histogram1", "Histogram", "&Histogram", Qt::Key_F5, PageMenu::Analyse, "sbhistogram", "Hist",
         "Histogram", false, true, true, "bg"},
        {K::Poincare, "Scat1", "Poincare Plot", "Poincare Plot", Qt::Key_F6, PageMenu::Analyse, "sbScat", "Poinc",
         "Poincare\nPlot", false, true, true, "bg"},
        {K::Autoregressive, "AR1", "Autoregressive Spectrum", "Auto&regressive Spectrum", Qt::Key_F7, PageMenu::Analyse,
         "SbAR", "AR", "Autoregressive\nSpectrum", true, true, true, "bg"},
        {K::FFT, "FFT1", "FFT Spectrum", "&FFT Spectrum", Qt::Key_F8, PageMenu::Analyse, "sbFFT", "FFT",
         "FFT\nSpectrum", true, true, true, "bg"},
        {K::DataEditor, "DataEditor1", "Data Editor", "Data Editor", Qt::Key_F11, PageMenu::File, "sbDataEditor",
         "Editor", "Data Editor", false, false, true, ""},
    };
    AnalysisCatalogue catalogue;
    // Table order becomes the order of Rows(). A second entry of the same kind would overwrite the
    // first, in the first one's place.
    for (const Row& r : rows) {
        AnalysisPageRow p;
        p.kind = r.kind;
        p.actionName = QString::fromLatin1(r.action);
        p.caption = QString::fromLatin1(r.caption);
        p.menuText = QString::fromLatin1(r.menuText);
        p.shortcut = QKeySequence(r.key);
        p.menu = r.menu;
        p.buttonName = QString::fromLatin1(r.button);
        p.buttonText = QString::fromLatin1(r.buttonText);
        p.buttonHint = QString::fromLatin1(r.hint);
        p.spectralLengthTest = r.spectral;
        p.periodCheck = r.periodCheck;
        p.hidesMarkerBar = r.hidesMarkerBar;
        p.editionsWithout = QString::fromLatin1(r.editionsWithout);
        catalogue.Add(std::move(p));
    }
    return catalogue;
}

QString AnalysisTitle(AnalysisKind kind) {
    // Built on the first call and kept, so later calls only search it.
    static const AnalysisCatalogue standard = StandardAnalysisPages();
    const AnalysisPageRow* p = standard.Find(kind);
    // A kind outside the standard table, such as the value 100, gives a null string.
    return p ? p->caption : QString();
}

}  // namespace shell_ui
