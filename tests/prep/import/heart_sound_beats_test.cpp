#include "prep/import/heart_sound_beats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "prep/import/diagnostic.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A phonocardiogram: per cycle a first sound (S1, 40 ms of 60 Hz, amplitude 8000) at the beat and a weaker second
// sound (S2, 30 ms of 90 Hz, amplitude 5000) 300 ms later, on noise of amplitude 300. Cycle lengths swing between
// 700 and 1000 ms.
struct Phono {
    std::vector<std::int16_t> samples;
    std::vector<double> beatsMs;
};

Phono MakePhono(int rate, double seconds) {
    Phono p;
    p.samples.assign(static_cast<std::size_t>(rate * seconds), 0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-300, 300);
    std::vector<double> signal(p.samples.size());
    for (double& v : signal) v = noise(rng);
    const auto burst = [&](double startMs, double ms, double hz, double amp) {
        const auto first = static_cast<std::size_t>(startMs * rate / 1000);
        const auto n = static_cast<std::size_t>(ms * rate / 1000);
        for (std::size_t i = 0; i < n && first + i < signal.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double shape = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
            signal[first + i] += amp * shape * std::sin(2 * std::numbers::pi * hz * t);
        }
    };
    for (double t = 500, k = 0; t < seconds * 1000 - 1200; ++k) {
        p.beatsMs.push_back(t + 20);  // the envelope peaks in the middle of S1
        burst(t, 40, 60, 8000);
        burst(t + 300, 30, 90, 5000);
        t += 850 + 150 * std::sin(k / 3);
    }
    for (std::size_t i = 0; i < signal.size(); ++i) p.samples[i] = static_cast<std::int16_t>(std::lround(signal[i]));
    return p;
}

std::string Wav(const std::vector<std::int16_t>& samples, int rate) {
    import_fixtures::Bytes b;
    b.Text("RIFF").U32(static_cast<std::uint32_t>(36 + samples.size() * 2)).Text("WAVE");
    b.Text("fmt ")
        .U32(16)
        .U16(1)
        .U16(1)
        .U32(static_cast<std::uint32_t>(rate))
        .U32(static_cast<std::uint32_t>(rate * 2));
    b.U16(2).U16(16).Text("LIST").U32(3).Text("abc").U8(0);  // an odd chunk with its pad byte
    b.Text("data").U32(static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t s : samples) b.I16(s);
    return b.str();
}

TEST(HeartSoundBeats, FindsEveryFirstSoundAndNoSecondSound) {
    for (int rate : {500, 2000, 4000}) {
        const Phono p = MakePhono(rate, 60);
        const auto beats = importer::HeartSoundBeats(p.samples, rate, {});
        ASSERT_EQ(beats.size(), p.beatsMs.size()) << rate;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            EXPECT_NEAR(beats[i].time_ms, p.beatsMs[i], 15) << rate << " beat " << i;
            EXPECT_NEAR(beats[i].rr_ms, i == 0 ? 0 : p.beatsMs[i] - p.beatsMs[i - 1], 15) << rate << " beat " << i;
        }
    }
}

TEST(HeartSoundBeats, ShortRefractoryWindowTakesTheSecondSoundToo) {
    const Phono p = MakePhono(1000, 30);
    importer::HeartSoundOptions o;
    o.timeWindow2 = 200;  // shorter than the 300 ms S1-S2 gap
    EXPECT_EQ(importer::HeartSoundBeats(p.samples, 1000, o).size(), 2 * p.beatsMs.size());
}

TEST(HeartSoundBeats, WavImportWritesTheRrWorkFile) {
    test_support::TempDir tmp{"heart_sound"};
    const Phono p = MakePhono(4000, 40);
    const fs::path wav = import_fixtures::Write(tmp.path() / "steth.wav", Wav(p.samples, 4000));
    const fs::path rr = tmp.path() / "Temp.tmp";
    int rate = 0;
    const auto beats = importer::ImportHeartSoundWav(wav, {}, rr, &rate);
    EXPECT_EQ(rate, 4000);
    const auto load = prep::FileNalozi({rr, false});
    EXPECT_EQ(load.lines_read, static_cast<std::int64_t>(p.beatsMs.size()));
    EXPECT_EQ(beats.size(), p.beatsMs.size());
    // Silence has no beats; a rate that is no multiple of 500 is refused.
    const fs::path quiet =
        import_fixtures::Write(tmp.path() / "quiet.wav", Wav(std::vector<std::int16_t>(40000), 4000));
    EXPECT_THROW(importer::ImportHeartSoundWav(quiet, {}, rr), importer::ImportError);
    const fs::path odd = import_fixtures::Write(tmp.path() / "odd.wav", Wav(p.samples, 4100));
    EXPECT_THROW(importer::ImportHeartSoundWav(odd, {}, rr), importer::ImportError);
    EXPECT_EQ(prep::FileNalozi({rr, false}).lines_read, static_cast<std::int64_t>(p.beatsMs.size()));  // untouched
}

}  // namespace
