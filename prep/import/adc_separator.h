#pragma once
// The multichannel ADC file separator: a headerless file of interleaved signed 16-bit samples of 1 .. 8
// channels (the digit that ends its name), split into one file per channel, each sample divided by 16
// (truncated toward zero; the ECG channel negated first when asked). The ECG channel also becomes the ECG work
// file, with a rate trailer of the configured ADC rate so that the detection run knows it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/import/ecg_conversion.h"

namespace importer {

inline constexpr int kAdcMaxChannels = 8;

struct AdcSplitSettings {
    std::array<std::filesystem::path, kAdcMaxChannels> channelDirs;  // "Channel k dir."
    std::array<std::string, kAdcMaxChannels> channelExts;            // "Channel k ext.", without dot
    int ecgChannel = 0;                                              // AdcEcgChannel, 0-based
    bool invert = false;                                             // AdcInvert
    int rate = 500;                                                  // AdcSamplingRate, Hz
};

struct AdcSplitPlan {
    int channelCount = 0;
    std::string baseName;                        // file name less its last three characters ("REC01." of REC01.CH3)
    std::vector<std::filesystem::path> outputs;  // one per channel
    std::int64_t frames = 0;
    std::int64_t recordingSeconds = 0;  // Round(frames / rate)
};

// Checks everything before anything is written and returns the plan. Throws ImportError: kNotThisFormat for
// fewer than 4000 samples, kUnsupportedVariant for a name that does not end in a digit 1 .. 8, kBadChannel for
// an ECG channel outside the file's channels, kBadRate for a rate outside 1 .. 32767, kBadValue when two output
// paths are the same or one is the source.
AdcSplitPlan PlanAdcSplit(const std::filesystem::path& source, const AdcSplitSettings& settings);

// The planned outputs that exist already (the user confirms overwriting them).
std::vector<std::filesystem::path> ExistingOutputs(const AdcSplitPlan& plan);

// Writes the channel files and the ECG work file; all of them replace their targets together, and only when the
// split is complete (a cancelled or failed split leaves every file as it was). Progress over the frames.
ConversionResult SplitAdcFile(const std::filesystem::path& source, const AdcSplitSettings& settings,
                              const AdcSplitPlan& plan, const std::filesystem::path& workFile,
                              const ProgressFn& progress = {});

}  // namespace importer
