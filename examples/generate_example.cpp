// Writes the bundled example recording: about eight hours of RR intervals from 22:15 with a date/time header,
// an event-marker file and a patient record. Deterministic: the same files on every machine.
//
//   example_generator [output folder]      (default: the current folder)
//
// The rhythm: awake until 23:40 at about 77 bpm with a strong 0.1 Hz (low-frequency) swing, falling asleep until
// 23:55, asleep until 05:50 at about 60 bpm with a strong respiratory (0.25 Hz) swing, then awake again; a slow
// drift and a little noise throughout, and a few premature beats each followed by a compensatory pause.

#include "common/atomic_file.h"
#include "common/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDuration = 8 * 3600.0;  // s
constexpr double kFallAsleep = 5100.0;    // 23:40
constexpr double kAsleep = 6000.0;        // 23:55
constexpr double kWaking = 27300.0;       // 05:50
constexpr double kAwake = 27900.0;        // 06:05

// A small portable generator (SplitMix64) so that the output does not depend on the standard library.
class Noise {
public:
    double Uniform() {  // [-1, 1)
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t state_ = 20261216;
};

double SmoothStep(double a, double b, double t) {
    if (t <= a) return 0;
    if (t >= b) return 1;
    const double u = (t - a) / (b - a);
    return u * u * (3 - 2 * u);
}

// 0 awake, 1 asleep.
double SleepDepth(double t) { return SmoothStep(kFallAsleep, kAsleep, t) * (1 - SmoothStep(kWaking, kAwake, t)); }

std::vector<double> Intervals() {
    Noise noise;
    std::vector<double> rr;
    double t = 0, lfPhase = 0, hfPhase = 0;
    const double ectopicAt[] = {1830.0, 9620.0, 16480.0, 24210.0, 28120.0};
    std::size_t nextEctopic = 0;
    while (t < kDuration) {
        const double s = SleepDepth(t);
        const double mean = 780 + 220 * s;
        const double lf = (45 - 33 * s) * std::sin(lfPhase);
        const double hf = (10 + 30 * s) * std::sin(hfPhase);
        const double drift = 20 * std::sin(2 * kPi * t / 1500.0) + 12 * std::sin(2 * kPi * t / 5400.0 + 1.0);
        double r = std::round(mean + lf + hf + drift + 5 * noise.Uniform());

        if (nextEctopic < std::size(ectopicAt) && t >= ectopicAt[nextEctopic]) {
            // A premature beat and the compensatory pause after it: together two ordinary intervals.
            const double premature = std::round(r * 0.6);
            rr.push_back(premature);
            rr.push_back(2 * r - premature);
            t += 2 * r / 1000;
            ++nextEctopic;
        } else {
            rr.push_back(r);
            t += r / 1000;
        }
        // Respiratory rate drifts a little around 0.25 Hz; the low-frequency swing stays near 0.1 Hz.
        const double step = r / 1000;
        hfPhase += 2 * kPi * (0.25 + 0.02 * std::sin(2 * kPi * t / 700.0)) * step;
        lfPhase += 2 * kPi * (0.1 + 0.01 * std::sin(2 * kPi * t / 900.0)) * step;
    }
    return rr;
}

std::string RriText(const std::vector<double>& rr) {
    std::string out = "12.11.2026\t22:15:00\r\n";
    double elapsed = 0;
    for (double r : rr) {
        elapsed += r;
        common::AppendFixed(out, elapsed, 2);
        out += '\t';
        common::AppendFixed(out, r, 2);
        out += "\r\n";
    }
    return out;
}

std::string MarkerText() {
    struct Marker {
        double seconds;
        const char* label;
    };
    const Marker markers[] = {{300, "Recording checked"},  {4500, "Lights off"},
                              {kAsleep, "Asleep (diary)"}, {13500, "Turned to the left side"},
                              {kWaking, "Awake (diary)"},  {28500, "Lights on"}};
    std::string out;
    for (const Marker& m : markers) {
        common::AppendFixed(out, m.seconds * 1000, 0);
        out += '\t';
        out += m.label;
        out += "\r\n";
    }
    return out;
}

std::string PatientText() {
    const char* fields[12] = {"Example, Patient",
                              "EX-0001",
                              "01.01.1970",
                              "78",
                              "180",
                              "M",
                              "Dr. Example",
                              "Night nurse",
                              "Generated example recording",
                              "Awake 22:15-23:40, asleep 23:55-05:50",
                              "",
                              ""};
    std::string out;
    for (const char* f : fields) {
        out += f;
        out += "\r\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
        const std::vector<double> rr = Intervals();
        common::WriteFileAtomic(folder / "overnight.rri", RriText(rr));
        common::WriteFileAtomic(folder / "overnight.ema", MarkerText());
        common::WriteFileAtomic(folder / "overnight.rec", PatientText());
        std::printf("%zu beats written to %s\n", rr.size(), (folder / "overnight.rri").string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
