// Prints, for every synthetic heart-sound case of the beat finder's tables and for the public recordings in the shared
// data folder (or WAV files given as arguments), the beats found against the true ones: their counts, the median RR
// against the true period, the share of intervals within 15 % of the period, the shortest interval over the period,
// and where the beats fall (the shares within 60 ms of a first and of a second sound). The true beats of a recording
// are its first sounds as read off it (heart_sound_fixture::RecordedFirstSounds); uit_AS.wav, whose first sounds can
// be told only within 40-48 s, is measured against the period they give (about 60 beats); a file without either
// gets its found figures only.
//
// `heart_sound_eval --envelope FILE.wav` prints instead, a line per envelope sample (500 Hz), the time (ms), the
// sound envelope smoothed over 62 ms as the finder sees it, and 1 where a beat was placed, for plotting;
// `heart_sound_eval --case N` the true first and second sounds of the synthetic table's case N (from 0) and the beats;
// `heart_sound_eval --noisy N` the same for case N of the aortic stenoses in heavy noise;
// `heart_sound_eval --wav N FILE.wav` writes the synthetic table's case N as a WAV file, to import it in the program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "prep/import/heart_sound_beats.h"
#include "tests/prep/import/heart_sound_fixture.h"

namespace fs = std::filesystem;
namespace hsf = heart_sound_fixture;

namespace {

void Print(const std::string& name, const hsf::BeatFigures& f, bool s2Known) {
    std::printf("%-58s %3zu/%-3zu median %+6.1f %%  in15 %5.1f %%  min %.2f  S1 %5.1f %%", name.c_str(), f.found,
                f.truth, 100 * f.medianError, 100 * f.within15, f.minRatio, 100 * f.onS1);
    if (s2Known) std::printf("  S2 %5.1f %%", 100 * f.onS2);
    std::printf("\n");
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
        case hsf::Murmur::kShortDiastolic:
            return "short diastolic";
        case hsf::Murmur::kRumble:
            return "rumble";
    }
    return "";
}

int DumpEnvelope(const fs::path& file) {
    const auto r = importer::AnalyseHeartSoundWav(file, {});
    const std::vector<double> smooth = importer::SmoothEnvelope(r.envelopes.sound, 31);
    std::size_t b = 0;
    for (std::size_t k = 0; k < smooth.size(); ++k) {
        const double t = (static_cast<double>(k) + 0.5) * 1000.0 / importer::kEnvelopeRate;
        int beat = 0;
        if (b < r.beats.size() && r.beats[b].time_ms <= t + 1) {
            beat = 1;
            ++b;
        }
        std::printf("%.0f\t%.2f\t%d\n", t, smooth[k], beat);
    }
    return 0;
}

// The true first and second sounds of a case and the beats found, for reading off where they fall.
int PrintSounds(const hsf::SoundCase& c, int smooth) {
    const hsf::Phono p = hsf::MakeHeartSounds(c);
    importer::HeartSoundOptions o;
    o.smooth = smooth;
    const auto list = [](const char* what, const std::vector<double>& t) {
        std::printf("%s", what);
        for (double v : t) std::printf(" %.0f", v);
        std::printf("\n");
    };
    list("S1:", p.beatsMs);
    list("S2:", p.s2Ms);
    list("beats:", Found(importer::HeartSoundBeats(p.samples, c.rate, o)));
    return 0;
}

int PrintCase(std::size_t index) {
    const std::vector<hsf::TableCase> cases = hsf::TableCases();
    return index < cases.size() ? PrintSounds(cases[index].Sound(), cases[index].smooth) : 1;
}

int WriteCase(std::size_t index, const char* file) {
    const std::vector<hsf::TableCase> cases = hsf::TableCases();
    if (index >= cases.size()) return 1;
    const hsf::Phono p = hsf::MakeHeartSounds(cases[index].Sound());
    std::ofstream out(file, std::ios::binary);
    out << hsf::Wav(p.samples, cases[index].rate, false);
    return out.good() ? 0 : 1;
}

int PrintNoisyCase(std::size_t index) {
    const std::vector<hsf::SoundCase> cases = hsf::NoisyStenosisCases();
    return index < cases.size() ? PrintSounds(cases[index], 0) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--envelope") == 0) return DumpEnvelope(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--case") == 0) return PrintCase(std::stoul(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--wav") == 0) return WriteCase(std::stoul(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--noisy") == 0) return PrintNoisyCase(std::stoul(argv[2]));
    std::printf("Synthetic table (case: found/true beats)\n");
    for (const hsf::TableCase& c : hsf::TableCases()) {
        const hsf::Phono p = hsf::MakeHeartSounds(c.Sound());
        importer::HeartSoundOptions o;
        o.smooth = c.smooth;
        char name[200];
        std::snprintf(name, sizeof name, "%d Hz %g%s bpm S2x%g %s x%g noise %g%s smooth %d", c.rate, c.bpm,
                      c.bpmEnd > 0 ? ("->" + std::to_string(static_cast<int>(c.bpmEnd))).c_str() : "", c.s2,
                      MurmurName(c.murmur), c.murmurLevel, c.noise, c.irregular ? " irregular" : "", c.smooth);
        Print(name, hsf::FiguresOf(Found(importer::HeartSoundBeats(p.samples, c.rate, o)), p.beatsMs, p.s2Ms), true);
    }
    std::printf("\nAortic stenosis in heavy noise\n");
    for (const hsf::SoundCase& c : hsf::NoisyStenosisCases()) {
        const hsf::Phono p = hsf::MakeHeartSounds(c);
        char name[200];
        std::snprintf(name, sizeof name, "%d Hz %g bpm var %g%% ejection x%g bursts x%g%s seed %u", c.rate, c.bpm,
                      100 * c.variability, c.murmurLevel, c.bursts, c.denseBursts ? " dense" : "", c.seed);
        Print(name, hsf::FiguresOf(Found(importer::HeartSoundBeats(p.samples, c.rate, {})), p.beatsMs, p.s2Ms), true);
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty() && fs::is_directory(fs::path(QUMO_SHARED_DATA) / "wav"))
        for (const auto& e : fs::directory_iterator(fs::path(QUMO_SHARED_DATA) / "wav"))
            if (e.path().extension() == ".wav") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (!files.empty()) std::printf("\nWAV files\n");
    const auto known = hsf::RecordedFirstSounds();
    for (const fs::path& file : files) {
        try {
            const auto r = importer::AnalyseHeartSoundWav(file, {});
            const auto it = known.find(file.filename().string());
            const std::vector<double> found = Found(r.beats);
            if (it != known.end()) {
                Print(file.filename().string(), hsf::FiguresOf(found, it->second), false);
            } else if (file.filename() == "uit_AS.wav") {
                // Against the period of the first sounds that can be told (40-48 s): "S1" is the share of them
                // that are beats.
                const std::vector<double> clear = hsf::StenosisClearFirstSounds();
                hsf::BeatFigures f = hsf::FiguresOf(found, clear);
                f.truth = 60;  // about
                f.onS1 = static_cast<double>(std::count_if(clear.begin(), clear.end(),
                                                           [&](double s1) {
                                                               return std::any_of(
                                                                   found.begin(), found.end(),
                                                                   [s1](double t) { return std::abs(t - s1) < 60; });
                                                           })) /
                         static_cast<double>(clear.size());
                Print(file.filename().string(), f, false);
            } else {
                std::vector<double> rr;
                for (std::size_t i = 1; i < found.size(); ++i) rr.push_back(found[i] - found[i - 1]);
                std::printf("%-58s %3zu beats  median RR %.0f ms\n", file.filename().string().c_str(), found.size(),
                            hsf::MedianOf(rr));
            }
            std::printf("    beats (ms):");
            for (double t : found) std::printf(" %.0f", t);
            std::printf("\n");
        } catch (const std::exception& e) {
            std::printf("%-58s %s\n", file.filename().string().c_str(), e.what());
        }
    }
    return 0;
}
