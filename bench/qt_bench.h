#pragma once
// What the benchmarks of Qumo's windows share: a program folder with the default settings files and a registry that
// points at it (a normal window of a fixed size), and a main that runs the benchmarks offscreen.

#include "analysis/shell/default_settings.h"
#include "common/registry.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace bench_support {

// Writes the default settings files into `root`/program and points `registry` at them.
inline void PrepareProgramFolder(const std::filesystem::path& root, common::MemoryRegistry& registry) {
    std::filesystem::create_directories(root);
    shell::WriteDefaultSettingsFiles(root / "program");
    registry.CreateKey("Tarvolin/Qumo");
    registry.WriteString("Tarvolin/Qumo", "ProgramDir", (root / "program").string());
    registry.WriteString("Tarvolin/Qumo", "State", "0");
    registry.WriteString("Tarvolin/Qumo", "Width", "1280");
    registry.WriteString("Tarvolin/Qumo", "Height", "800");
}

// Runs the registered benchmarks under a QApplication (offscreen unless a platform is set).
inline int RunQtBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
