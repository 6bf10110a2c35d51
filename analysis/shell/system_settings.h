#pragma once
// Values of the system settings file "QumoSystem.cfg" that have no other home in the session. (Data and results
// folders, the input format, the active preference set, the time format, the NN threshold, the marker switch and
// the quantity live in their own session structs.) Every value starts in its valid range, so a missing key or a
// missing file leaves a usable value.

#include <array>
#include <string>

namespace shell {

// Settings of a column converter section ("CSV Format", "Text Format", ...).
struct ColumnFormatSettings {
    int RriColumn = 0;  // 0-based column of the interval
    int Offset = 0;     // lines skipped before the data
    double Gain = 1.0;  // factor applied to the column value
    int EcgFormat = 0;  // 0 RR interval in ms, 1 heart rate in bpm, 2 running time in ms (column text formats)
};

// The ectopic-beat correction of the Burdick and Mortara converters.
struct EctopicSettings {
    bool RemoveEct = false;
    int MaxDRRI = 20;  // largest accepted interval change, percent
};

inline constexpr int kBandCount = 5;  // ULF, VLF, LF, HF, VHF

struct SystemSettings {
    int SaveSettingsPolicy = 0;  // 0 save everything at exit, 1 leave the files as they were, 2 ask
    int ReportFormat = 0;        // 0 A4, 1 Letter
    bool TimeAxisHMS = false;    // time axes in h:m:s
    int DecimalsBasic = 2;
    int DecimalsExtended = 3;

    ColumnFormatSettings Csv;                    // `CsvRriColumn` is Csv.RriColumn, `CsvOffset` is Csv.Offset
    ColumnFormatSettings Burdick{2, 1, 1.0, 0};  // "Msec,Beat,RR,HR": the RR column after the header line
    EctopicSettings BurdickEct;
    int MortaraSamplingRate = 200;  // samples per second of the time column
    EctopicSettings MortaraEct;
    int MortaraNrRRI = 10;                  // intervals averaged for the first reference interval
    ColumnFormatSettings MiniLogger;        // column and offset only
    std::string TextFileExtension = "txt";  // at most 3 characters
    double TextScale = 8.0;                 // 0.01..10000, the Zymed scale (8 ms per sample unit)
    ColumnFormatSettings Text;
    ColumnFormatSettings Chart;
    ColumnFormatSettings Zymed;                       // data format only
    ColumnFormatSettings Finometer{2, 1, 1000.0, 0};  // "Time,HR,RR": the interval in s after the header line

    int SeqFftDefaultScreen = 0;

    // Band table in Hz; the shipped settings file supplies it, these stand in when it lacks them.
    std::array<double, kBandCount> BandMin{0.0, 0.003, 0.04, 0.15, 0.4};
    std::array<double, kBandCount> BandMax{0.003, 0.04, 0.15, 0.4, 1.0};
    std::array<bool, kBandCount> BandEnabled{true, true, true, true, true};

    int AutoScale = 1;                        // 1 = the value axis follows the data
    int ScaleRRMin = 300, ScaleRRMax = 1500;  // ms
    int ScaleHRMin = 40, ScaleHRMax = 200;    // bpm

    int ARPointsPerHz = 1000;  // Round(1 / AR resolution)
};

}  // namespace shell
