#pragma once
// Entry points that other windows of the program plug into the main window. Until a window registers its hook,
// the command shows an information box saying that it is not available.

#include <QString>

#include <functional>
#include <optional>

class QCustomPlot;
class QWidget;

namespace shell_ui {

class TMainForm;

enum class AnalysisCommand { Statistics, Segmented, Histogram, Poincare, Autoregressive, FFT };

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
    // The analysis commands (period check, then the analysis page).
    std::function<void(TMainForm&, AnalysisCommand)> analysis;
    // File > Data Editor.
    std::function<void(TMainForm&)> dataEditor;
    // File > Print (preview = false) and Print Preview (true); File > Printer Setup.
    std::function<void(TMainForm&, bool preview)> print;
    std::function<void(TMainForm&)> printSetup;
    // Converter of file type 2..14 for the chosen source file.
    std::function<ConverterResult(TMainForm&, int inputFormat, const QString& sourceFile)> convert;
};

// The hooks of this run (one main window per program).
MainFormHooks& Hooks();

}  // namespace shell_ui
