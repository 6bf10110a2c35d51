#pragma once
// Entry points that other windows of the program plug into the main window, and the parts of the program the
// main window is given: its hooks, the catalogue of analysis pages and the table of input file types. The program owns
// one ProgramParts and passes it to the main window (StartOptions::parts); the tests build their own. Until a window
// registers its hook, the command shows an information box saying that it is not available.

#include "analysis/shell/input_formats.h"
#include "analysis/shell/ui/analysis_pages.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCustomPlot;
class QWidget;

namespace shell_ui {

class TMainForm;

// What a converter of a foreign file type reports: the RRI file it wrote, or nothing when it was cancelled or the
// file was refused (the Open dialog is shown again).
using ConverterResult = std::optional<QString>;

struct MainFormHooks {
    // The preferences dialog on `page` (1 Tachogram, 4 System, ...); true when it was accepted.
    std::function<bool(TMainForm&, int page)> preferences;
    // Help > About.
    std::function<void(QWidget* parent)> about;
    // Options > Chart Editor on the given chart.
    std::function<void(QCustomPlot& chart, QWidget* parent)> chartEditor;
    // File > Print (preview = false) and Print Preview (true); File > Printer Setup.
    std::function<void(TMainForm&, bool preview)> print;
    std::function<void(TMainForm&)> printSetup;
    // Converter of a foreign file type (any row of the input-format table but the first) for the chosen source file.
    std::function<ConverterResult(TMainForm&, int inputFormat, const QString& sourceFile)> convert;
};

struct ProgramParts {
    MainFormHooks hooks;
    AnalysisCatalogue pages = StandardAnalysisPages();
    // The file types of the Open dialog and the default-input-format menu, for a text-format extension.
    std::function<std::vector<shell::InputFormatInfo>(const std::string& textFileExtension)> formats =
        shell::InputFormats;
};

}  // namespace shell_ui
