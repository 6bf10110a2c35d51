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
// `heart_sound_eval --wav N FILE.wav` writes the synthetic table's case N as a WAV file, to import it in the program;
// `heart_sound_eval --sweep [tuning|rest|all] [real|synthetic|all]` prints the sweep below and nothing else;
// `heart_sound_eval --warp W FILE.wav OUT.wav` writes FILE.wav warped by warp number W of the list below (its whole
// cycles first repeated where the warp asks it) and OUT.wav.txt with its true first sounds (ms), one a line.
//
// Then, for a heart whose rate changes (heart_sound_warp), every real recording under every warp, the short
// diastolic murmur cases cut to their first four cycles and those cycles repeated to 60 s, and noise with no heart in
// it: the true first sounds after the first that a beat finds within 60 ms, the beats with no first sound within
// 60 ms, and the correlation of the found intervals with the true ones. uit_AS.wav, whose first sounds are known only
// within 40-48 s, is measured there and by the median RR of each third of the recording against the heart's (its
// period of 1016 ms times the mean stretch over that third).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "prep/import/heart_sound_beats.h"
#include "tests/prep/import/heart_sound_fixture.h"
#include "tests/prep/import/heart_sound_warp.h"

namespace fs = std::filesystem;
namespace hsf = heart_sound_fixture;
namespace hsw = heart_sound_warp;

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

using hsw::BeatTimes;

void PrintFollowing(const std::string& name, const hsw::Following& f) {
    std::printf("%-62s found %3zu/%-3zu %5.1f %%  elsewhere %3zu/%-3zu %4.1f %%  r %.3f\n", name.c_str(), f.found,
                f.truth, 100 * f.FoundShare(), f.elsewhere, f.beats, 100 * f.ElsewhereShare(), f.correlation);
}

// A WAV file with the first sounds known of it (none for an unknown file).
hsw::Recording ReadRecording(const fs::path& file) {
    const auto known = hsf::RecordedFirstSounds();
    const auto it = known.find(file.filename().string());
    return hsw::ReadRecording(file, it != known.end()                 ? it->second
                                    : file.filename() == "uit_AS.wav" ? hsf::StenosisClearFirstSounds()
                                                                      : std::vector<double>{});
}

// uit_AS.wav: the beats among its clear first sounds and the median RR of each third against the heart's.
void PrintStenosis(const std::string& name, const hsw::Recording& original, const hsw::Warp* w) {
    constexpr double kPeriod = 1016;
    const hsw::Recording r = w ? hsw::Warped(original, *w) : original;
    const std::vector<double> beats = BeatTimes(r);
    const hsw::Following f = hsw::FollowingOf(hsw::BeatsAmong(beats, r.s1Ms), r.s1Ms);
    std::printf("%-62s found %3zu/%-3zu  elsewhere %zu/%zu  %zu beats  thirds", name.c_str(), f.found, f.truth,
                f.elsewhere, f.beats, beats.size());
    for (const hsw::Third& t : hsw::Thirds(beats, original, w, kPeriod))
        std::printf("  %4.0f/%4.0f (%+4.1f %%)", t.foundMs, t.heartMs, 100 * (t.foundMs / t.heartMs - 1));
    std::printf("\n");
}

void PrintChangingRates(const std::vector<fs::path>& files) {
    std::printf("\nA heart whose rate changes: real recordings under warps\n");
    for (const fs::path& file : files) {
        const hsw::Recording r = ReadRecording(file);
        const std::string base = file.filename().string();
        if (r.s1Ms.empty()) continue;
        if (base == "uit_AS.wav") {
            PrintStenosis(base, r, nullptr);
            for (const hsw::Warp& w : hsw::HeartWarps()) PrintStenosis(base + ", " + w.name, r, &w);
            continue;
        }
        PrintFollowing(base, hsw::FollowingOf(BeatTimes(r), r.s1Ms));
        const hsw::Recording repeated = hsw::RepeatCycles(r, 60);
        PrintFollowing(base + ", repeated to 60 s", hsw::FollowingOf(BeatTimes(repeated), repeated.s1Ms));
        for (const hsw::Warp& w : hsw::HeartWarps()) {
            const hsw::Recording warped = hsw::Warped(r, w);
            PrintFollowing(base + ", " + w.name, hsw::FollowingOf(BeatTimes(warped), warped.s1Ms));
        }
    }
}

// The short diastolic murmur cases of the table cut to their first 3.7 s (four cycles), and those cycles repeated.
void PrintShortMurmurs() {
    std::printf("\nShort diastolic murmurs: the first four cycles, and those cycles repeated to 60 s\n");
    for (const hsf::TableCase& c : hsf::TableCases()) {
        if (c.murmur != hsf::Murmur::kShortDiastolic) continue;
        const hsw::Recording r = hsw::OpeningOf(hsf::MakeHeartSounds(c.Sound()), c.rate, 3700);
        char name[120];
        std::snprintf(name, sizeof name, "%d Hz %g bpm S2x%g murmur x%g%s", c.rate, c.bpm, c.s2, c.murmurLevel,
                      c.irregular ? " irregular" : "");
        PrintFollowing(std::string(name) + ", 3.7 s", hsw::FollowingOf(BeatTimes(r), r.s1Ms));
        const hsw::Recording repeated = hsw::RepeatCycles(r, 60);
        PrintFollowing(std::string(name) + ", repeated", hsw::FollowingOf(BeatTimes(repeated), repeated.s1Ms));
    }
}

// Noise with no heart in it must give no beats.
void PrintNoise() {
    std::printf("\nWhite noise, 20 s at 2000 Hz (beats found; fewer than 2 is refused)\n");
    for (double sd : {3.0, 10.0, 30.0, 300.0, 3000.0})
        std::printf("  standard deviation %6.0f: %zu beats\n", sd,
                    importer::HeartSoundBeats(hsw::WhiteNoise(sd, 40000), 2000, {}).size());
}

// The sweep: every recording (uit_normal and uit_MR as they are and their cycles repeated to 60 s, uit_AS, and the
// synthetic table's cases whose beats stand on the first sound) under breathing at 0.1, 0.15, 0.25 and 0.33 Hz of
// depth +-5, 10 and 15 % and at the rates between them (0.08, 0.09, 0.11, 0.12, 0.13, 0.18, 0.2, 0.22, 0.28 and 0.3 Hz)
// of depth +-5, 8 and 10 %, an irregular rhythm (each cycle its own stretch, uniform in 1 +- 4, 8 and 12 %, six seeds),
// pairs (cycles alternately 10, 15 and 20 % shorter and longer, the systole kept) and steps of +-15 %, each also with
// noise bursts; uit_AS also under the ramps of the changing-rate list and breathing +-12 % at 0.15 Hz. The tuning part
// is breathing at 0.15 and 0.33 Hz and between at 0.09, 0.11, 0.13, 0.18, 0.22 and 0.28 Hz, seeds 1 and 2, pairs of 10
// and 20 %, the step up and uit_AS's extra warps; the rest is breathing at 0.1 and 0.25 Hz and between at 0.08, 0.12,
// 0.2 and 0.3 Hz, seeds 3-6, pairs of 15 % and the step down. One row a class (recording x warp x depth x bursts),
// every run of it against what the class must meet:
//  A  breathing up to +-10 %, irregular up to +-8 %, pairs up to 15 %, steps: at least 95 % of the first sounds after
//     the first found within 60 ms (a recording of fewer than 20: at most one missed), at most 5 % of the beats
//     elsewhere, r >= 0.8; with bursts at least 90 % found and at most 10 % elsewhere;
//  C  breathing +-15 % and irregular +-12 %: beats within 5 % of the heartbeats, no interval of 1.6 true ones or more
//     (one beat for two cycles), at least 90 % found;
//  D  uit_AS under breathing up to +-10 %, +-12 % at 0.15 Hz and the ramps: at least 6 of its 7 clear first sounds
//     found and the median RR of each third within 6 % of the heart's.
// Other rows are shown for information.
namespace sweep {

struct Group {
    std::string name;
    std::vector<hsw::Recording> recordings;
    bool stenosis = false;         // first sounds known only within 40-48 s
    std::vector<int> caseNumbers;  // of the synthetic table, for each recording
};

struct Job {
    std::size_t group, recording;
    std::string row;
    char kind;  // 'A', 'C', 'D' or ' '
    bool bursts;
    hsw::Warp warp;
};

struct Result {
    hsw::Following f;
    double beats = 0, hearts = 0;
    int doubles = 0;
    double worstThird = 0;  // uit_AS: the third's median RR that errs most, over the heart's, less 1 (signed)
    bool pass = true;
};

Result Measure(const Group& g, const hsw::Recording& original, const Job& job) {
    constexpr double kPeriod = 1016;
    hsw::Recording r = hsw::WarpRecording(original, job.warp.stretch);
    if (job.bursts) r = hsw::WithBursts(r, 17 + static_cast<unsigned>(job.recording));
    const std::vector<double> beats = BeatTimes(r);
    Result x;
    x.beats = static_cast<double>(beats.size());
    if (g.stenosis) {
        x.f = hsw::FollowingOf(hsw::BeatsAmong(beats, r.s1Ms), r.s1Ms);
        const double total = 1000.0 * static_cast<double>(r.samples.size()) / r.rate;
        const auto thirds = hsw::Thirds(beats, original, &job.warp, kPeriod);
        double heart = 0;
        for (const hsw::Third& t : thirds) {
            x.hearts += total / 3 / t.heartMs;
            if (const double error = t.foundMs / t.heartMs - 1; std::abs(error) > std::abs(x.worstThird))
                x.worstThird = error;
            heart += t.heartMs / 3;
        }
        for (std::size_t i = 1; i < beats.size(); ++i) x.doubles += beats[i] - beats[i - 1] >= 1.6 * heart ? 1 : 0;
    } else {
        x.f = hsw::FollowingOf(beats, r.s1Ms);
        // The beats among the true first sounds (a synthetic recording ends in two periods without a heart).
        x.beats = static_cast<double>(hsw::BeatsAmong(beats, r.s1Ms).size());
        x.hearts = static_cast<double>(r.s1Ms.size());
        const std::vector<double>& s1 = r.s1Ms;
        for (std::size_t i = 1; i < beats.size(); ++i) {
            if (s1.size() < 2 || beats[i - 1] < s1.front() - 60 || beats[i] > s1.back() + 60) continue;
            // The true interval that ends at the first sound nearest to the beat.
            auto k = std::lower_bound(s1.begin(), s1.end(), beats[i]) - s1.begin();
            if (k > 0 && (k == std::ssize(s1) ||
                          beats[i] - s1[static_cast<std::size_t>(k - 1)] < s1[static_cast<std::size_t>(k)] - beats[i]))
                --k;
            k = std::clamp<std::ptrdiff_t>(k, 1, std::ssize(s1) - 1);
            x.doubles +=
                beats[i] - beats[i - 1] >= 1.6 * (s1[static_cast<std::size_t>(k)] - s1[static_cast<std::size_t>(k - 1)])
                    ? 1
                    : 0;
        }
    }
    const double found = x.f.FoundShare(), elsewhere = x.f.ElsewhereShare();
    switch (job.kind) {
        case 'A':
            if (job.bursts)
                x.pass = found >= 0.9 && elsewhere <= 0.1;
            else
                x.pass = (found >= 0.95 || (x.f.truth < 20 && x.f.truth - x.f.found <= 1)) && elsewhere <= 0.05 &&
                         x.f.correlation >= 0.8;
            break;
        case 'C':
            x.pass = std::abs(x.beats / x.hearts - 1) <= 0.05 && x.doubles == 0 && found >= 0.9;
            break;
        case 'D':
            x.pass = x.f.found + 1 >= x.f.truth && std::abs(x.worstThird) <= 0.06;
            break;
        default:
            break;
    }
    return x;
}

std::vector<Group> Groups(const std::vector<fs::path>& files, bool real, bool synthetic) {
    std::vector<Group> groups;
    if (real)
        for (const fs::path& file : files) {
            const hsw::Recording r = ReadRecording(file);
            if (r.s1Ms.empty()) continue;
            const std::string name = file.stem().string();
            if (file.filename() == "uit_AS.wav") {
                groups.push_back({name, {r}, true, {}});
                continue;
            }
            groups.push_back({name, {r}, false, {}});
            groups.push_back({name + " 60 s", {hsw::RepeatCycles(r, 60)}, false, {}});
        }
    if (synthetic) {
        Group g{"synthetic", {}, false, {}};
        const std::vector<hsf::TableCase> cases = hsf::TableCases();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].onS1 < 0.9) continue;
            hsf::Phono p = hsf::MakeHeartSounds(cases[i].Sound());
            g.recordings.push_back({std::move(p.samples), cases[i].rate, std::move(p.beatsMs)});
            g.caseNumbers.push_back(static_cast<int>(i));
        }
        g.name += " (" + std::to_string(g.recordings.size()) + " cases)";
        groups.push_back(std::move(g));
    }
    return groups;
}

std::vector<Job> Jobs(const std::vector<Group>& groups, bool tuning, bool rest) {
    const std::vector<double> rates = tuning && rest ? std::vector<double>{0.1, 0.15, 0.25, 0.33}
                                      : tuning       ? std::vector<double>{0.15, 0.33}
                                                     : std::vector<double>{0.1, 0.25};
    std::vector<double> between;
    if (tuning) between = {0.09, 0.11, 0.13, 0.18, 0.22, 0.28};
    if (rest) between.insert(between.end(), {0.08, 0.12, 0.2, 0.3});
    std::sort(between.begin(), between.end());
    std::vector<unsigned> seeds;
    for (unsigned s = 1; s <= 6; ++s)
        if ((s <= 2 && tuning) || (s > 2 && rest)) seeds.push_back(s);
    std::vector<double> pairs, steps;
    if (tuning) {
        pairs = {0.1, 0.2};
        steps = {1.15};
    }
    if (rest) {
        pairs.push_back(0.15);
        steps.push_back(0.85);
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<Job> jobs;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        for (bool bursts : {false, true}) {
            const std::string suffix = bursts ? ", bursts" : "";
            const auto add = [&](const std::string& row, char kind, const auto& warpOf) {
                if (g.stenosis && (bursts || (kind != 'D'))) kind = ' ';
                for (std::size_t ri = 0; ri < g.recordings.size(); ++ri)
                    jobs.push_back({gi, ri, g.name + ", " + row + suffix, kind, bursts, warpOf(g.recordings[ri])});
            };
            char name[80];
            for (double depth : {0.05, 0.1, 0.15})
                for (double hz : rates) {
                    add(hsw::Breathing(depth, hz).name,
                        depth <= 0.1 ? (g.stenosis ? 'D' : 'A')
                        : bursts     ? ' '
                                     : 'C',
                        [&](const hsw::Recording&) { return hsw::Breathing(depth, hz); });
                }
            // Between those rates, where a finder that meets them may still fail.
            for (double depth : {0.05, 0.08, 0.1})
                for (double hz : between)
                    add(hsw::Breathing(depth, hz).name, g.stenosis ? 'D' : 'A',
                        [&](const hsw::Recording&) { return hsw::Breathing(depth, hz); });
            for (double depth : {0.04, 0.08, 0.12}) {
                std::snprintf(name, sizeof name, "irregular +-%g %%", 100 * depth);
                for (unsigned seed : seeds)
                    add(name,
                        depth <= 0.08 ? 'A'
                        : bursts      ? ' '
                                      : 'C',
                        [&](const hsw::Recording& r) { return hsw::Irregular(r, depth, seed); });
            }
            for (double d : pairs) {
                std::snprintf(name, sizeof name, "pairs +-%g %%", 100 * d);
                add(name, d <= 0.15 ? 'A' : ' ', [&](const hsw::Recording& r) { return hsw::Pairs(r, d); });
            }
            for (double to : steps) add(hsw::Step(to).name, 'A', [&](const hsw::Recording&) { return hsw::Step(to); });
            if (g.stenosis && tuning) {
                add(hsw::Breathing(0.12, 0.15).name, 'D',
                    [](const hsw::Recording&) { return hsw::Breathing(0.12, 0.15); });
                for (const hsw::Warp& w : hsw::HeartWarps())
                    if (w.name.starts_with("ramp")) add(w.name, 'D', [&](const hsw::Recording&) { return w; });
            }
        }
    }
    return jobs;
}

int Run(const std::vector<fs::path>& files, const std::string& part, const std::string& which) {
    const bool tuning = part != "rest", rest = part != "tuning";
    const std::vector<Group> groups = Groups(files, which != "synthetic", which != "real");
    const std::vector<Job> jobs = Jobs(groups, tuning, rest);
    std::vector<Result> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::min(4u, std::thread::hardware_concurrency())); ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < jobs.size();) {
                const Job& j = jobs[i];
                results[i] = Measure(groups[j.group], groups[j.group].recordings[j.recording], j);
            }
        });
    for (std::thread& t : threads) t.join();
    std::printf(
        "Sweep (%s part): one row a class; found and elsewhere pooled over its runs, r and the worst beats / "
        "heartbeats of any run, intervals of 1.6 true ones or more; uit_AS: the fewest of its 7 clear first "
        "sounds found and the worst third's median RR\n",
        part.c_str());
    std::printf("%-58s %4s %7s %7s %6s %6s %6s %4s %6s %6s  %s\n", "class", "runs", "found", "elsew", "r min", "beats",
                "worst", "2cyc", "clear", "third", "verdict");
    int failing = 0, judged = 0, failingRuns = 0, judgedRuns = 0;
    hsw::Following all;
    for (std::size_t i = 0; i < jobs.size();) {
        std::size_t j = i;
        hsw::Following sum;
        double rMin = 2, beats = 0, hearts = 0, worst = 1, worstThird = 0;
        int doubles = 0, fails = 0;
        std::string failed;
        std::size_t clearMin = 99;
        for (; j < jobs.size() && jobs[j].row == jobs[i].row; ++j) {
            const Result& x = results[j];
            sum.truth += x.f.truth;
            sum.found += x.f.found;
            sum.beats += x.f.beats;
            sum.elsewhere += x.f.elsewhere;
            rMin = std::min(rMin, std::isnan(x.f.correlation) ? -1 : x.f.correlation);
            beats += x.beats;
            hearts += x.hearts;
            if (std::abs(x.beats / x.hearts - 1) >= std::abs(worst - 1)) worst = x.beats / x.hearts;
            doubles += x.doubles;
            if (std::abs(x.worstThird) > std::abs(worstThird)) worstThird = x.worstThird;
            clearMin = std::min(clearMin, x.f.found);
            fails += x.pass ? 0 : 1;
            if (!x.pass && !groups[jobs[j].group].caseNumbers.empty())
                failed += " " + std::to_string(groups[jobs[j].group].caseNumbers[jobs[j].recording]);
        }
        const bool stenosis = groups[jobs[i].group].stenosis;
        std::printf("%-58s %4zu %6.1f%% %6.1f%% %6.3f %6.3f %6.3f %4d", jobs[i].row.c_str(), j - i,
                    100 * sum.FoundShare(), 100 * sum.ElsewhereShare(), rMin, beats / hearts, worst, doubles);
        if (stenosis)
            std::printf(" %4zu/7 %+5.1f%%", clearMin, 100 * worstThird);
        else
            std::printf(" %6s %6s", "", "");
        if (jobs[i].kind == ' ') {
            std::printf("  -\n");
        } else {
            ++judged;
            failing += fails > 0 ? 1 : 0;
            failingRuns += fails;
            judgedRuns += static_cast<int>(j - i);
            all.truth += sum.truth;
            all.found += sum.found;
            all.beats += sum.beats;
            all.elsewhere += sum.elsewhere;
            std::printf("  %c %s", jobs[i].kind, fails > 0 ? "FAIL" : "PASS");
            if (fails > 0)
                std::printf(" (%d of %zu runs%s%s)", fails, j - i, failed.empty() ? "" : "; cases", failed.c_str());
            std::printf("\n");
        }
        i = j;
    }
    std::printf("%d of %d judged classes fail (%d of %d runs); over them %.1f %% found, %.1f %% elsewhere\n", failing,
                judged, failingRuns, judgedRuns, 100 * all.FoundShare(), 100 * all.ElsewhereShare());
    return 0;
}

}  // namespace sweep

int WriteWarped(std::size_t index, const fs::path& in, const fs::path& out) {
    const std::vector<hsw::Warp> warps = hsw::HeartWarps();
    if (index >= warps.size()) return 1;
    const hsw::Recording r = hsw::Warped(ReadRecording(in), warps[index]);
    std::ofstream(out, std::ios::binary) << hsf::Wav(r.samples, r.rate, false);
    std::ofstream truth(out.string() + ".txt");
    for (double t : r.s1Ms) truth << std::lround(t) << "\n";
    return truth.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--envelope") == 0) return DumpEnvelope(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--case") == 0) return PrintCase(std::stoul(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--wav") == 0) return WriteCase(std::stoul(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--noisy") == 0) return PrintNoisyCase(std::stoul(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--warp") == 0) return WriteWarped(std::stoul(argv[2]), argv[3], argv[4]);
    if (argc >= 2 && std::strcmp(argv[1], "--sweep") == 0) {
        std::vector<fs::path> files;
        for (const char* name : {"uit_normal.wav", "uit_MR.wav", "uit_AS.wav"})
            if (fs::exists(fs::path(QUMO_SHARED_DATA) / "wav" / name))
                files.push_back(fs::path(QUMO_SHARED_DATA) / "wav" / name);
        return sweep::Run(files, argc >= 3 ? argv[2] : "all", argc >= 4 ? argv[3] : "all");
    }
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
    PrintChangingRates(files);
    PrintShortMurmurs();
    PrintNoise();
    return 0;
}
