#pragma once
// The catalogue of analysis pages: one row per page kind says everything the main window needs to offer it (its
// menu command and shortcut, its tool-bar button, its caption, the checks its command runs, whether the marker bar
// stays, the editions that offer it) and holds the factory that builds the page. The main window generates its
// menu items and tool-bar buttons from the rows, and LaunchAnalysis runs a row's checks and factory. Adding a page
// kind is one row plus its factory: nothing else in the main window changes.
//
// The program owns one catalogue (in ProgramParts, main_form_hooks.h) and passes it to the main window; the tests
// build their own.

#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace shell_ui {

class AnalysisHost;

// The built-in kinds. The enumeration is open: a kind is any value, and a page kind added later takes a value of
// its own (the tests use a stand-in kind of value 100).
enum class AnalysisKind : int { Statistics, Segmented, Histogram, Poincare, Autoregressive, FFT, DataEditor };

// Creates the page of a kind; the page belongs to the host widget and frees itself when it leaves.
using AnalysisFactory = std::function<QWidget*(AnalysisHost& host)>;

// Where the command of a page kind sits: in the File menu (with its button among the tachogram's commands) or in
// the Analyse menu (with its button among the navigation buttons after "Tacho").
enum class PageMenu { File, Analyse };

struct AnalysisPageRow {
    AnalysisKind kind = AnalysisKind::Statistics;
    QString actionName;  // object name of the menu command ("Statistics1")
    QString caption;     // "Statistics": the page's title and its "... is not available" message
    QString menuText;    // "&Statistics"
    QKeySequence shortcut;
    PageMenu menu = PageMenu::Analyse;
    QString buttonName;               // object name of the tool-bar button ("sbStatistics")
    QString buttonText;               // "Stat"
    QString buttonHint;               // tool tip
    bool spectralLengthTest = false;  // both periods must hold 64 resampled samples (FFT, AR)
    bool periodCheck = true;          // PreveriIzracun before the page opens
    bool hidesMarkerBar = true;       // the tachogram's marker bar is hidden while the page is shown
    QString editionsWithout;          // letters of the editions that do not offer it ("bg": those without navigation)
    AnalysisFactory factory;          // empty: the command says the page is not available

    bool OfferedIn(char edition) const { return !editionsWithout.contains(QLatin1Char(edition)); }
};

class AnalysisCatalogue {
public:
    // Appends a new kind, or replaces the row of a kind already listed (keeping its place).
    void Add(AnalysisPageRow page);
    // Sets the factory of a listed kind; throws std::invalid_argument for a kind that is not listed.
    void SetFactory(AnalysisKind kind, AnalysisFactory factory);
    const AnalysisPageRow* Find(AnalysisKind kind) const;
    const std::vector<AnalysisPageRow>& Rows() const { return rows_; }

private:
    std::vector<AnalysisPageRow> rows_;
};

// The program's page kinds in menu order, without factories (the windows install theirs).
AnalysisCatalogue StandardAnalysisPages();

// The caption of a built-in kind ("Statistics", "Segmented Statistics", "Histogram", "Poincare Plot",
// "Autoregressive Spectrum", "FFT Spectrum", "Data Editor").
QString AnalysisTitle(AnalysisKind kind);

}  // namespace shell_ui
