// Prints, for every synthetic heart-sound case of the beat finder's tables and for WAV files given as arguments
// (by default the public recordings in the shared data folder), the beats found against the true ones, the median
// RR error and the share of intervals within 15 % of the true period. The true beats of a WAV file are the first
// sounds read off it where they are known; otherwise only the found figures are printed.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "prep/import/heart_sound_beats.h"
#include "tests/prep/import/heart_sound_fixture.h"

namespace fs = std::filesystem;
namespace hsf = heart_sound_fixture;

namespace {

void Print(const std::string& name, const hsf::BeatFigures& f) {
    std::printf("%-60s %4zu / %-4zu  median RR %+6.1f %%  within 15 %% %5.1f %%\n", name.c_str(), f.found, f.truth,
                100 * f.medianError, 100 * f.within15);
}

std::vector<double> Found(const std::vector<prep::RrLine>& beats) {
    std::vector<double> t;
    for (const prep::RrLine& b : beats) t.push_back(b.time_ms);
    return t;
}

const char* MurmurName(hsf::Murmur m) {
    switch (m) {
        case hsf::Murmur::kNone:
            return "none";
        case hsf::Murmur::kHolosystolic:
            return "holosystolic";
        case hsf::Murmur::kEjection:
            return "ejection";
        case hsf::Murmur::kEarlyDiastolic:
            return "early diastolic";
        case hsf::Murmur::kRumble:
            return "rumble";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Synthetic table (case: found / true beats)\n");
    for (const hsf::TableCase& c : hsf::TableCases()) {
        const hsf::Phono p = hsf::MakeHeartSounds(c.Sound());
        importer::HeartSoundOptions o;
        o.smooth = c.smooth;
        char name[200];
        std::snprintf(name, sizeof name, "%d Hz %g%s bpm S2x%g %s x%g noise %g%s smooth %d", c.rate, c.bpm,
                      c.bpmEnd > 0 ? ("->" + std::to_string(static_cast<int>(c.bpmEnd))).c_str() : "", c.s2,
                      MurmurName(c.murmur), c.murmurLevel, c.noise, c.irregular ? " irregular" : "", c.smooth);
        Print(name, hsf::FiguresOf(Found(importer::HeartSoundBeats(p.samples, c.rate, o)), p.beatsMs));
    }
    std::printf("\nAortic stenosis in heavy noise\n");
    for (const hsf::SoundCase& c : hsf::NoisyStenosisCases()) {
        const hsf::Phono p = hsf::MakeHeartSounds(c);
        char name[200];
        std::snprintf(name, sizeof name, "%d Hz %g bpm var %g%% ejection x%g bursts x%g seed %u", c.rate, c.bpm,
                      100 * c.variability, c.murmurLevel, c.bursts, c.seed);
        Print(name, hsf::FiguresOf(Found(importer::HeartSoundBeats(p.samples, c.rate, {})), p.beatsMs));
    }
    // First sounds read off the public recordings (ms).
    const std::map<std::string, std::vector<double>> known = {
        {"uit_MR.wav", {70, 880, 1670, 2470, 3240, 4050, 4840, 5540, 6360, 7150, 7990, 8820, 9570, 10400, 11190}}};
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty() && fs::is_directory(fs::path(QUMO_SHARED_DATA) / "wav"))
        for (const auto& e : fs::directory_iterator(fs::path(QUMO_SHARED_DATA) / "wav")) files.push_back(e.path());
    if (!files.empty()) std::printf("\nWAV files\n");
    for (const fs::path& file : files) {
        try {
            const auto r = importer::AnalyseHeartSoundWav(file, {});
            const auto it = known.find(file.filename().string());
            const std::vector<double> found = Found(r.beats);
            if (it != known.end()) {
                Print(file.filename().string(), hsf::FiguresOf(found, it->second));
            } else {
                std::vector<double> rr;
                for (std::size_t i = 1; i < found.size(); ++i) rr.push_back(found[i] - found[i - 1]);
                std::printf("%-60s %4zu beats  median RR %.0f ms\n", file.filename().string().c_str(), found.size(),
                            hsf::MedianOf(rr));
            }
        } catch (const std::exception& e) {
            std::printf("%-60s %s\n", file.filename().string().c_str(), e.what());
        }
    }
    return 0;
}
