#include "prep/import/heart_sound_beats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "prep/import/diagnostic.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/heart_sound_fixture.h"
#include "tests/prep/import/heart_sound_warp.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using heart_sound_fixture::MakePhono;
using heart_sound_fixture::Phono;
using heart_sound_fixture::Wav;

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

// A refractory window shorter than the systole does not let the second sound in: the systole keeps the two sounds
// of a cycle apart.
TEST(HeartSoundBeats, ShortRefractoryWindowStillTakesNoSecondSound) {
    const Phono p = MakePhono(1000, 30);
    importer::HeartSoundOptions o;
    o.timeWindow2 = 200;  // shorter than the 300 ms S1-S2 gap
    EXPECT_EQ(importer::HeartSoundBeats(p.samples, 1000, o).size(), p.beatsMs.size());
}

using heart_sound_fixture::MedianOf;

// What the import makes of a sequence: the median RR over the true one, the share of intervals shorter than 0.65
// of the true median and the share of beats within 60 ms of a first sound.
struct BeatFit {
    double medianRatio = 0, shortShare = 0, onS1 = 0;
};

BeatFit MeasureBeats(const std::vector<prep::RrLine>& beats, const std::vector<double>& truth) {
    std::vector<double> trueRr, rr;
    for (std::size_t i = 1; i < truth.size(); ++i) trueRr.push_back(truth[i] - truth[i - 1]);
    for (std::size_t i = 1; i < beats.size(); ++i) rr.push_back(beats[i].rr_ms);
    const double period = MedianOf(trueRr);
    BeatFit f;
    if (rr.empty()) return f;
    f.medianRatio = MedianOf(rr) / period;
    f.shortShare =
        static_cast<double>(std::count_if(rr.begin(), rr.end(), [&](double r) { return r < 0.65 * period; })) /
        static_cast<double>(rr.size());
    f.onS1 = static_cast<double>(std::count_if(beats.begin(), beats.end(),
                                               [&](const prep::RrLine& b) {
                                                   return std::any_of(truth.begin(), truth.end(), [&](double t) {
                                                       return std::abs(t - b.time_ms) < 60;
                                                   });
                                               })) /
             static_cast<double>(beats.size());
    return f;
}

// Beats are first heart sounds, one a cycle, whatever the rate, the loudness of S2, murmurs, noise, the sampling
// rate, the smoothing, the regularity of the rhythm and its changes: the median RR lies within 10 % of the true one and
// fewer than 5 % of the intervals are shorter than 0.65 of it. Where S1 is the cycle's clearest sound, the beats sit on
// it; with a loud murmur a beat may sit on the murmur (still one a cycle).
TEST(HeartSoundBeats, SyntheticSequencesGiveOneBeatACycle) {
    for (const heart_sound_fixture::TableCase& c : heart_sound_fixture::TableCases()) {
        const Phono p = heart_sound_fixture::MakeHeartSounds(c.Sound());
        importer::HeartSoundOptions o;
        o.smooth = c.smooth;
        const BeatFit f = MeasureBeats(importer::HeartSoundBeats(p.samples, c.rate, o), p.beatsMs);
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bpm << " (" << c.bpmEnd << ") bpm, S2 x" << c.s2
                                        << ", murmur " << static_cast<int>(c.murmur) << " x" << c.murmurLevel
                                        << ", noise " << c.noise << (c.irregular ? ", irregular" : "") << ", smooth "
                                        << c.smooth);
        EXPECT_NEAR(f.medianRatio, 1, 0.1);
        EXPECT_LT(f.shortShare, 0.05);
        EXPECT_GE(f.onS1, c.onS1);
    }
}

// A loud ejection murmur and noise bursts several times as loud as S1 in a steady rhythm: the rhythm is found as it
// is, the median RR within 5 % of the true period and at least 90 % of the intervals within 15 % of it.
TEST(HeartSoundBeats, LoudMurmurInHeavyNoiseKeepsTheRhythm) {
    for (const heart_sound_fixture::SoundCase& c : heart_sound_fixture::NoisyStenosisCases()) {
        const Phono p = heart_sound_fixture::MakeHeartSounds(c);
        std::vector<double> found;
        for (const prep::RrLine& b : importer::HeartSoundBeats(p.samples, c.rate, {})) found.push_back(b.time_ms);
        const auto f = heart_sound_fixture::FiguresOf(found, p.beatsMs);
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bpm << " bpm, variability " << c.variability
                                        << ", murmur x" << c.murmurLevel << ", bursts x" << c.bursts << ", seed "
                                        << c.seed << ": " << f.found << " beats of " << f.truth);
        EXPECT_NEAR(f.medianError, 0, 0.05);
        EXPECT_GE(f.within15, 0.9);
        EXPECT_NEAR(static_cast<double>(f.found), static_cast<double>(f.truth), 0.1 * static_cast<double>(f.truth));
    }
}

// The smoothing width shapes the processed recording only: the beats stay where they are.
TEST(HeartSoundBeats, SmoothingDoesNotMoveTheBeats) {
    test_support::TempDir tmp{"heart_sound_smooth"};
    const Phono p = MakePhono(2000, 30);
    const fs::path wav = import_fixtures::Write(tmp.path() / "steth.wav", Wav(p.samples, 2000));
    std::vector<double> first;
    for (int smooth : {4, 10, 60, 200}) {
        importer::HeartSoundOptions o;
        o.smooth = smooth;
        const auto r = importer::ImportHeartSoundWav(wav, o, tmp.path() / "Temp1.tmp", tmp.path() / "Temp.tmp");
        std::vector<double> times;
        for (const prep::RrLine& b : r.beats) times.push_back(b.time_ms);
        if (first.empty()) first = times;
        EXPECT_EQ(times, first) << smooth;
    }
    EXPECT_EQ(first.size(), p.beatsMs.size());
}

// The envelopes run at 500 Hz, also where a block holds no whole number of samples.
TEST(HeartSoundBeats, EnvelopesRunAt500HzWhateverTheRate) {
    for (int rate : {500, 2000, 8000, 44100}) {
        const auto env =
            importer::EnvelopesOfSamples(std::vector<std::int16_t>(static_cast<std::size_t>(rate) * 3, 7), rate);
        EXPECT_EQ(env.peak.size(), 1500u) << rate;
        EXPECT_EQ(env.sound.size(), 1500u) << rate;
        EXPECT_EQ(env.murmur.size(), 1500u) << rate;
        EXPECT_EQ(env.peak.front(), 7) << rate;
    }
}

// Samples handed over in pieces of any length give the envelopes that all of them at once give, to the last bit: the
// filters and the block being summed carry over from one piece to the next.
TEST(HeartSoundBeats, EnvelopesOfPiecesAreThoseOfTheWhole) {
    for (int rate : {2000, 44100}) {
        heart_sound_fixture::SoundCase c;
        c.rate = rate;
        c.seconds = 4;
        c.murmur = heart_sound_fixture::Murmur::kHolosystolic;
        c.murmurLevel = 0.8;
        const Phono p = heart_sound_fixture::MakeHeartSounds(c);
        const importer::HeartSoundEnvelopes whole = importer::EnvelopesOfSamples(p.samples, rate);
        importer::HeartSoundEnveloper pieces(rate);
        const std::span<const std::int16_t> all(p.samples);
        std::size_t at = 0;
        for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, std::size_t{7}})
            for (; at + length <= all.size() / 2; at += length) pieces.Append(all.subspan(at, length));
        pieces.Append(all.subspan(at));
        const importer::HeartSoundEnvelopes& e = pieces.Envelopes();
        EXPECT_EQ(e.peak, whole.peak) << rate;
        EXPECT_EQ(e.sound, whole.sound) << rate;
        EXPECT_EQ(e.slope, whole.slope) << rate;
        EXPECT_EQ(e.murmur, whole.murmur) << rate;
    }
}

// The smoothed envelope is the triangular window (weights 1, 2, ... up to the middle and down again, summing to 1)
// centred on each sample, zero beyond the envelope, summed in the window's order: the same to the last bit near the
// ends, across the steps of four samples and where the envelope is shorter than the window.
TEST(HeartSoundBeats, SmoothedEnvelopeIsTheTriangularWindowAtEverySample) {
    for (const int width : {1, 10, 31, 200})
        for (const std::size_t size :
             {std::size_t{0}, std::size_t{1}, std::size_t{30}, std::size_t{31}, std::size_t{257}, std::size_t{1000}}) {
            std::vector<double> env(size);
            for (std::size_t k = 0; k < size; ++k) env[k] = std::fabs(std::sin(0.37 * static_cast<double>(k))) * 90;
            std::vector<double> w(static_cast<std::size_t>(width));
            double sum = 0;
            for (int i = 0; i < width; ++i) sum += w[static_cast<std::size_t>(i)] = std::min(i + 1, width - i);
            for (double& v : w) v /= sum;
            const std::vector<double> smooth = importer::SmoothEnvelope(env, width);
            ASSERT_EQ(smooth.size(), size);
            for (std::size_t k = 0; k < size; ++k) {
                double expected = 0;
                for (int i = 0; i < width; ++i) {
                    const auto at = static_cast<std::ptrdiff_t>(k) + i - (width - 1) / 2;
                    if (at >= 0 && at < static_cast<std::ptrdiff_t>(size))
                        expected += w[static_cast<std::size_t>(i)] * env[static_cast<std::size_t>(at)];
                }
                ASSERT_EQ(smooth[k], expected) << "width " << width << " size " << size << " sample " << k;
            }
        }
}

// Real recordings, whatever the smoothing: every first sound is a beat and nothing else is (each beat within 60 ms of
// a first sound as read off the recording), and every interval keeps within 25 % of the period (the median of the 17
// true intervals around). uit_MR.wav: mitral regurgitation, a loud systolic murmur, a beat about every 0.8 s.
// uit_normal.wav: clean sinus rhythm whose second sound is the louder, quickening to 770-780 ms for two beats near
// 29 s and slowing to 960 ms, where the first sound turns broad and weak: the rhythm follows the brief change and no
// beat is missed or moved to the second sound.
TEST(HeartSoundBeats, RealRecordingsGiveEveryFirstSoundAndNoOther) {
    for (const auto& [name, s1] : heart_sound_fixture::RecordedFirstSounds()) {
        const fs::path wav = fs::path(QUMO_SHARED_DATA) / "wav" / name;
        if (!fs::exists(wav)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
        const auto info = importer::ReadHeartSoundWav(wav);
        const auto samples = importer::ReadHeartSoundSamples(wav, info, 0, info.sampleCount);
        for (int smooth : {4, 10, 200}) {
            SCOPED_TRACE(testing::Message() << name << ", smooth " << smooth);
            importer::HeartSoundOptions o;
            o.smooth = smooth;
            const auto beats = importer::HeartSoundBeats(samples, info.rate, o);
            std::vector<double> found;
            for (const prep::RrLine& b : beats) found.push_back(b.time_ms);
            const auto f = heart_sound_fixture::FiguresOf(found, s1);
            EXPECT_EQ(beats.size(), s1.size());
            EXPECT_EQ(f.onS1, 1);
            EXPECT_NEAR(f.medianError, 0, 0.05);
            std::vector<double> trueRr;
            for (std::size_t i = 1; i < s1.size(); ++i) trueRr.push_back(s1[i] - s1[i - 1]);
            for (std::size_t i = 1; i < found.size(); ++i) {
                const auto k = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
                    std::lower_bound(s1.begin(), s1.end(), found[i] - 60) - s1.begin(), 1, std::ssize(trueRr)));
                const std::size_t from = k > 8 ? k - 8 : 0, to = std::min(trueRr.size(), k + 8);
                const double period = MedianOf(std::vector<double>(trueRr.begin() + static_cast<std::ptrdiff_t>(from),
                                                                   trueRr.begin() + static_cast<std::ptrdiff_t>(to)));
                EXPECT_NEAR((found[i] - found[i - 1]) / period, 1, 0.25) << "beat at " << found[i] << " ms";
            }
        }
    }
}

// uit_AS.wav: aortic stenosis whose first 39 s hold noise bursts as tall as S1 every 0.2-0.3 s over a low rumble,
// so that no stretch of 16 beats is clean. The noise must not add beats: about 60 beats (one every 1.0-1.05 s), the
// median RR within 5 % of the period of the first sounds that can be told (40-48 s, each of them a beat), at least
// 90 % of the intervals within 15 % of it and none below 0.65 of it.
TEST(HeartSoundBeats, NoiseAsLoudAsTheFirstSoundsAddsNoBeats) {
    const fs::path wav = fs::path(QUMO_SHARED_DATA) / "wav" / "uit_AS.wav";
    if (!fs::exists(wav)) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const auto info = importer::ReadHeartSoundWav(wav);
    const auto samples = importer::ReadHeartSoundSamples(wav, info, 0, info.sampleCount);
    std::vector<double> found;
    for (const prep::RrLine& b : importer::HeartSoundBeats(samples, info.rate, {})) found.push_back(b.time_ms);
    const std::vector<double> clear = heart_sound_fixture::StenosisClearFirstSounds();
    const auto f = heart_sound_fixture::FiguresOf(found, clear);
    SCOPED_TRACE(testing::Message() << f.found << " beats, median RR " << 100 * f.medianError << " %, "
                                    << 100 * f.within15 << " % within 15 %, shortest " << f.minRatio);
    EXPECT_NEAR(static_cast<double>(f.found), 60, 3);
    EXPECT_NEAR(f.medianError, 0, 0.05);
    EXPECT_GE(f.within15, 0.9);
    EXPECT_GE(f.minRatio, 0.65);
    for (double s1 : clear)
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [s1](double t) { return std::abs(t - s1) < 60; }))
            << "first sound at " << s1 << " ms";
    EXPECT_EQ(heart_sound_warp::BeatsAmong(found, clear).size(), clear.size()) << "a beat off the first sounds";
}

namespace hsw = heart_sound_warp;

using hsw::BeatTimes;

// A real recording with its known first sounds, or nothing where the public recordings are not present.
std::optional<hsw::Recording> RealRecording(const std::string& name, const std::vector<double>& s1) {
    const fs::path wav = fs::path(QUMO_SHARED_DATA) / "wav" / name;
    if (!fs::exists(wav)) return std::nullopt;
    return hsw::ReadRecording(wav, s1);
}

// A heart whose rate changes as a living heart's does: the clean recordings' time stretched by breathing, by the
// cyclic swing of sleep apnoea (their whole cycles repeated to 60 s first) and by ramps over the recording. The beats
// follow the heart: at least 95 % of the true first sounds after the first have a beat within 60 ms, at most 5 % of
// the beats stand elsewhere, and the found intervals correlate with the true ones at 0.8 or more.
TEST(HeartSoundBeats, RealRecordingsUnderAChangingRateKeepToTheFirstSounds) {
    const auto known = heart_sound_fixture::RecordedFirstSounds();
    for (const auto& [name, s1] : known) {
        const auto r = RealRecording(name, s1);
        if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
        for (const hsw::Warp& w : hsw::HeartWarps()) {
            const hsw::Recording warped = hsw::Warped(*r, w);
            const hsw::Following f = hsw::FollowingOf(BeatTimes(warped), warped.s1Ms);
            SCOPED_TRACE(testing::Message() << name << ", " << w.name << ": " << f.found << " of " << f.truth
                                            << " found, " << f.elsewhere << " of " << f.beats << " elsewhere");
            EXPECT_GE(f.FoundShare(), 0.95);
            EXPECT_LE(f.ElsewhereShare(), 0.05);
            EXPECT_GE(f.correlation, 0.8);
        }
    }
}

// The median RR of the beats in each third of uit_AS.wav under `w` within `tolerance` of the heart's (its period of
// about 1016 ms times the mean stretch there).
void ExpectThirdsNear(const std::vector<double>& beats, const hsw::Recording& as, const hsw::Warp& w,
                      double tolerance) {
    for (const hsw::Third& t : hsw::Thirds(beats, as, &w, 1016))
        EXPECT_NEAR(t.foundMs / t.heartMs, 1, tolerance) << t.foundMs << " ms for " << t.heartMs;
}

// uit_AS.wav under a changing rate: its clear first sounds (40-48 s) stay beats, one each and no other beat among
// them, and under a ramp or a deep breath the noise of its first 39 s does not hold the beats at one period: the
// median RR of each third of the recording lies within 6 % of the heart's (its period of about 1016 ms times the
// mean stretch there). Under breathing of +-10-12 % over 6.7 s, the breath swings the clear first sounds away from
// any period read through the noise around them: they stand out of it, and hold the beats.
TEST(HeartSoundBeats, NoisyRecordingUnderAChangingRateKeepsItsClearFirstSounds) {
    const auto r = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    std::vector<hsw::Warp> warps = hsw::HeartWarps();
    warps.push_back(hsw::Breathing(0.1, 0.15));
    for (const hsw::Warp& w : warps) {
        SCOPED_TRACE(w.name);
        const hsw::Recording warped = hsw::Warped(*r, w);
        const std::vector<double> beats = BeatTimes(warped);
        const hsw::Following f = hsw::FollowingOf(beats, warped.s1Ms);
        EXPECT_EQ(f.found, f.truth);
        EXPECT_EQ(hsw::BeatsAmong(beats, warped.s1Ms).size(), warped.s1Ms.size());
        if (w.name.starts_with("ramp") || w.name.starts_with("breathing +-1")) ExpectThirdsNear(beats, *r, w, 0.06);
    }
}

// uit_AS's noise must not move the period off the heart's (each third's median RR near the heart's):
//  - its noise bursts come about 0.2 s apart, which no systole is short enough to match: under breathing that blurs
//    its second sounds (+-12 % at 0.12 Hz, +-10 % at 0.3 Hz) the rhythm must not take half a cycle for the period,
//    with a beat on every first and second sound (each third's median RR would be half the heart's);
//  - a second or two of it holds no rhythm (under breathing of +-10 % at 0.33 Hz, around 42 s): the period passes
//    through it as it was, not above the periods the noise's score still falls from (where it read 1.2 s for the
//    heart's 1.0, and the beats of the first third missed a cycle in nine).
TEST(HeartSoundBeats, NoiseLeavesThePeriodAtTheHearts) {
    const auto r = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const struct {
        hsw::Warp w;
        double tolerance;
    } cases[] = {
        {hsw::Breathing(0.12, 0.12), 0.2}, {hsw::Breathing(0.1, 0.3), 0.06}, {hsw::Breathing(0.1, 0.33), 0.06}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w.name);
        ExpectThirdsNear(BeatTimes(hsw::Warped(*r, c.w)), *r, c.w, c.tolerance);
    }
}

// Over uit_AS.wav's first 39 s noise as loud as its first sounds hides them (about six sounds a second); its murmur,
// above their pitch, comes with every beat. Under a slow breath (+-8 to 12 % over 10 s) the noise alone read the rate
// 5 to 11 % slow there; with the murmur's rhythm beside it, the median RR of each of the first two thirds lies within
// 4 % of the heart's, and the clear first sounds of 40-48 s stay beats.
TEST(HeartSoundBeats, MurmurKeepsThePeriodWhereNoiseHidesTheFirstSounds) {
    const auto r = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    for (const double depth : {0.08, 0.1, 0.12}) {
        const hsw::Warp w = hsw::Breathing(depth, 0.1);
        SCOPED_TRACE(w.name);
        const hsw::Recording warped = hsw::Warped(*r, w);
        const std::vector<double> beats = BeatTimes(warped);
        const hsw::Following f = hsw::FollowingOf(beats, warped.s1Ms);
        EXPECT_EQ(f.found, f.truth);
        const std::vector<hsw::Third> thirds = hsw::Thirds(beats, *r, &w, 1016);
        ASSERT_EQ(thirds.size(), 3U);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_NEAR(thirds[i].foundMs / thirds[i].heartMs, 1, 0.04)
                << "third " << i + 1 << ": " << thirds[i].foundMs << " ms for " << thirds[i].heartMs;
    }
}

// Under breaths between 0.1 and 0.25 Hz the rhythm through uit_AS.wav's noisy first 39 s came out of it a phase off
// (beats on faint sounds 0.2-0.4 s before the first sounds of 41-45 s, 3 of the 7 clear ones found at +-8 % and 0.13
// Hz) or lost count of the cycles (the middle third's median RR 11 % short at +-10 % and 0.22 Hz). Where the murmur
// repeats more clearly than the heart sounds' band, its shape around the clear first sounds and its own rhythm within a
// breath keep the beats on them: all 7 found and every third's median RR within 6 % of the heart's.
TEST(HeartSoundBeats, MurmurKeepsThePhaseOfTheFirstSoundsThroughNoise) {
    const auto r = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    for (const auto& [depth, hz] : {std::pair{0.08, 0.13}, std::pair{0.1, 0.13}, std::pair{0.1, 0.22}}) {
        const hsw::Warp w = hsw::Breathing(depth, hz);
        SCOPED_TRACE(w.name);
        const hsw::Recording warped = hsw::Warped(*r, w);
        const std::vector<double> beats = BeatTimes(warped);
        const hsw::Following f = hsw::FollowingOf(hsw::BeatsAmong(beats, warped.s1Ms), warped.s1Ms);
        EXPECT_EQ(f.found, f.truth);
        ExpectThirdsNear(beats, *r, w, 0.06);
    }
}

// Whether beats follow the true first sounds as a heart that keeps time must be followed: at least 95 % of them
// found within 60 ms, at most 5 % of the beats elsewhere, the found intervals correlated with the true ones at 0.8.
void ExpectFollowed(const hsw::Recording& r) {
    const hsw::Following f = hsw::FollowingOf(BeatTimes(r), r.s1Ms);
    EXPECT_GE(f.FoundShare(), 0.95) << f.found << " of " << f.truth << " found";
    EXPECT_LE(f.ElsewhereShare(), 0.05) << f.elsewhere << " of " << f.beats << " beats elsewhere";
    EXPECT_GE(f.correlation, 0.8);
}

// The bar where noise bursts are added, or the period cannot follow the rate: at least 90 % of the true first sounds
// found within 60 ms, at most 10 % of the beats elsewhere.
void ExpectFollowedThroughNoise(const hsw::Recording& r) {
    const hsw::Following f = hsw::FollowingOf(BeatTimes(r), r.s1Ms);
    EXPECT_GE(f.FoundShare(), 0.9) << f.found << " of " << f.truth << " found";
    EXPECT_LE(f.ElsewhereShare(), 0.1) << f.elsewhere << " of " << f.beats << " beats elsewhere";
}

// A breath of 3 s swings uit_AS.wav's rate by 8-10 %, faster than any period read over several cycles can follow, and
// the crowd of its murmur holds the beats to that period: its clear first sounds (each far the strongest sound of its
// cycle) give the period between them, and at least 6 of the 7 of 40-48 s stay beats.
TEST(HeartSoundBeats, ClearFirstSoundsGiveThePeriodUnderAFastBreath) {
    const auto r = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    if (!r) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    for (const hsw::Warp& w : {hsw::Breathing(0.08, 0.33), hsw::Breathing(0.1, 0.33)}) {
        SCOPED_TRACE(w.name);
        const hsw::Recording warped = hsw::Warped(*r, w);
        const std::vector<double> beats = BeatTimes(warped);
        EXPECT_GE(hsw::FollowingOf(beats, warped.s1Ms).found, 6U);
        ExpectThirdsNear(beats, *r, w, 0.06);
    }
    // uit_normal.wav's clear sounds are its second sounds (the louder), noise bursts among them: two of them two
    // periods apart would average the two intervals of a breath, where the clear sound between them gives each; and
    // a pair gives the period of its own time, not of the seconds at its ends, where the breath has moved on.
    const auto normal =
        RealRecording("uit_normal.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_normal.wav"));
    ASSERT_TRUE(normal);
    for (const hsw::Warp& w : {hsw::Breathing(0.08, 0.2), hsw::Breathing(0.1, 0.3)}) {
        SCOPED_TRACE("uit_normal.wav, " + w.name + ", with noise bursts");
        ExpectFollowedThroughNoise(hsw::WithBursts(hsw::WarpRecording(*normal, w.stretch), 17));
    }
}

// A case of a table: a recording and what it is.
struct NamedRecording {
    const char* name;
    hsw::Recording r;
};

// Cycles alternately 10 % shorter and longer (the systole kept) repeat exactly every two cycles where one cycle does
// not: the period is still one cycle, and each cycle has its beat (a fast rate with a holosystolic murmur, a short
// diastolic murmur as loud as the first sound).
TEST(HeartSoundBeats, CyclesAlternatelyShorterAndLongerAreEachABeat) {
    for (const heart_sound_fixture::TableCase& c : heart_sound_fixture::TableCases()) {
        const bool fastMurmur = c.murmur == heart_sound_fixture::Murmur::kHolosystolic && c.bpm == 110;
        const bool loudDiastolic = c.murmur == heart_sound_fixture::Murmur::kShortDiastolic && c.bpm == 75;
        if (!fastMurmur && !loudDiastolic) continue;
        SCOPED_TRACE(testing::Message() << c.bpm << " bpm, murmur " << static_cast<int>(c.murmur));
        const Phono p = heart_sound_fixture::MakeHeartSounds(c.Sound());
        const hsw::Recording r{p.samples, c.rate, p.beatsMs};
        ExpectFollowed(hsw::WarpRecording(r, hsw::Pairs(r, 0.1).stretch));
    }
}

// A deep, fast breath (+-15 % over 3 s) swings the rate within a few cycles, faster than 10 s of rhythm can follow,
// and leaves the autocorrelation's period where the slow phase lasts longest (at 75 bpm 13 % longer than the heart's):
// the beats keep the heart's rate, each first sound a beat and no cycle skipped, with a holosystolic murmur at a fast
// rate and with an early diastolic murmur.
TEST(HeartSoundBeats, DeepFastBreathSkipsNoCycle) {
    using heart_sound_fixture::Murmur;
    for (const heart_sound_fixture::TableCase& c : heart_sound_fixture::TableCases()) {
        const bool fastMurmur = c.murmur == Murmur::kHolosystolic && c.bpm == 110;
        const bool diastolic = c.murmur == Murmur::kEarlyDiastolic && c.bpm == 75;
        if (!fastMurmur && !diastolic) continue;
        SCOPED_TRACE(testing::Message() << c.bpm << " bpm, murmur " << static_cast<int>(c.murmur));
        const Phono p = heart_sound_fixture::MakeHeartSounds(c.Sound());
        const hsw::Recording r =
            hsw::WarpRecording(hsw::Recording{p.samples, c.rate, p.beatsMs}, hsw::Breathing(0.15, 0.33).stretch);
        const std::vector<double> beats = BeatTimes(r);
        const hsw::Following f = hsw::FollowingOf(beats, r.s1Ms);
        EXPECT_EQ(f.found, f.truth);
        EXPECT_EQ(hsw::BeatsAmong(beats, r.s1Ms).size(), r.s1Ms.size());
    }
}

// A rate that changes within a breath, faster than 10 s of rhythm can follow, or from cycle to cycle: the beats keep
// to the first sounds of the clean recordings (a weak first sound under a loud second one included), and uit_AS.wav
// under a slow breath (+-5 % over 10 s) keeps the heart's rate through its noise (the median RR of each third within 6
// % of the heart's, about one beat a cycle).
TEST(HeartSoundBeats, RealRecordingsKeepToTheFirstSoundsWithinABreath) {
    const auto known = heart_sound_fixture::RecordedFirstSounds();
    const auto mr = RealRecording("uit_MR.wav", known.at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    {
        SCOPED_TRACE("uit_MR.wav repeated to 60 s, breathing +-10 % at 0.15 Hz");
        ExpectFollowed(hsw::WarpRecording(hsw::RepeatCycles(*mr, 60), hsw::Breathing(0.1, 0.15).stretch));
    }
    {
        // A weak first sound under a second sound nearly twice as loud, where a fast breath leaves the period behind:
        // the rhythm may put a beat on a lesser sound beside the first sound, and the sound moves it back.
        const auto normal = RealRecording("uit_normal.wav", known.at("uit_normal.wav"));
        ASSERT_TRUE(normal);
        SCOPED_TRACE("uit_normal.wav, breathing +-10 % at 0.33 Hz");
        ExpectFollowed(hsw::WarpRecording(*normal, hsw::Breathing(0.1, 0.33).stretch));
    }
    for (unsigned seed = 3; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "uit_MR.wav, each cycle its own stretch in 1 +- 8 %, seed " << seed);
        ExpectFollowed(hsw::WarpRecording(*mr, hsw::Irregular(*mr, 0.08, seed).stretch));
    }
    const auto as = RealRecording("uit_AS.wav", heart_sound_fixture::StenosisClearFirstSounds());
    ASSERT_TRUE(as);
    const hsw::Warp breath = hsw::Breathing(0.05, 0.1);
    const hsw::Recording warped = hsw::WarpRecording(*as, breath.stretch);
    const std::vector<double> beats = BeatTimes(warped);
    EXPECT_EQ(hsw::FollowingOf(hsw::BeatsAmong(beats, warped.s1Ms), warped.s1Ms).found, warped.s1Ms.size() - 1);
    ExpectThirdsNear(beats, *as, breath, 0.06);
}

// A loud systolic murmur and a second sound as loud as the first (uit_MR.wav): each cycle tells its first sound from
// its second by the sounds around them, where a rhythm that alternates or swings with a slow breath would take either
// (the second sound and the faint sound after it as a cycle, skipping the first sound), noise bursts included.
TEST(HeartSoundBeats, FirstSoundIsToldFromTheSecondWithinEachCycle) {
    const auto mr = RealRecording("uit_MR.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    {
        SCOPED_TRACE("uit_MR.wav, pairs +-10 %");
        ExpectFollowed(hsw::WarpRecording(*mr, hsw::Pairs(*mr, 0.1).stretch));
    }
    {
        SCOPED_TRACE("uit_MR.wav, breathing +-10 % at 0.1 Hz, with noise bursts");
        ExpectFollowed(hsw::WithBursts(hsw::WarpRecording(*mr, hsw::Breathing(0.1, 0.1).stretch), 17));
    }
}

// A breath stretches the whole cycle, the systole with it. Under a breath faster than 10 s of rhythm can follow, the
// short systoles of the fast phase still close their cycles, and the beats stay on uit_MR.wav's first sounds (its
// second sounds as loud) rather than moving onto the second sounds, whose diastoles a systole of the slow phase fits.
TEST(HeartSoundBeats, ABreathShortensTheSystoleWithTheCycle) {
    const auto mr = RealRecording("uit_MR.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    for (const hsw::Warp& breath : {hsw::Breathing(0.1, 0.33), hsw::Breathing(0.15, 0.15)}) {
        SCOPED_TRACE("uit_MR.wav, " + breath.name);
        ExpectFollowed(hsw::WarpRecording(*mr, breath.stretch));
    }
}

// A breath that swings the rate by 15 % every 3 s holds about four cycles, so the envelope is more alike a breath on
// than a cycle on, and two cycles on more than one: the period stays one cycle, and the beats keep the heart's rate
// (as many beats as heartbeats, within 5 %). Where the period lags the breath, the rhythm would open a cycle on a
// faint sound before a first sound and take the first sound for its second: the first sound, far more like a beat,
// opens its own cycle, and where the chain took the faint sound all the same, the first sound after it that opens a
// better cycle takes the beat (at least 90 % of the first sounds found, over 12 s and over a minute).
TEST(HeartSoundBeats, AFastDeepBreathKeepsTheHeartsRate) {
    const auto mr = RealRecording("uit_MR.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const NamedRecording cases[] = {{"uit_MR.wav", *mr}, {"uit_MR.wav repeated to 60 s", hsw::RepeatCycles(*mr, 60)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", breathing +-15 % at 0.33 Hz");
        const hsw::Recording r = hsw::WarpRecording(c.r, hsw::Breathing(0.15, 0.33).stretch);
        const auto heartbeats = static_cast<double>(r.s1Ms.size());
        const std::vector<double> beats = BeatTimes(r);
        EXPECT_NEAR(static_cast<double>(beats.size()), heartbeats, 0.05 * heartbeats);
        const hsw::Following f = hsw::FollowingOf(beats, r.s1Ms);
        EXPECT_GE(f.FoundShare(), 0.9) << f.found << " of " << f.truth;
    }
}

// uit_MR.wav's envelope marks a systole of 0.32 s where its rate (76 bpm) makes one of 0.35 s on average: every
// systole is expected that much shorter. Where a breath shortens the cycles faster than the period follows (+-13 % at
// 0.3 Hz, over a minute), the first sounds keep their beats rather than giving them to faint diastolic sounds a longer
// systole before them, and where each cycle has its own length (+-12 %) under noise bursts, the beats stay off the
// second sounds, whose diastoles a systole of the average fits (every beat stood there).
TEST(HeartSoundBeats, AHeartsOwnSystoleKeepsTheBeatsOnItsFirstSounds) {
    const auto mr = RealRecording("uit_MR.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const NamedRecording cases[] = {
        {"uit_MR.wav repeated to 60 s, breathing +-13 % at 0.3 Hz",
         hsw::WarpRecording(hsw::RepeatCycles(*mr, 60), hsw::Breathing(0.13, 0.3).stretch)},
        {"uit_MR.wav, each cycle its own stretch in 1 +- 12 %, seed 12, with noise bursts",
         hsw::WithBursts(hsw::WarpRecording(*mr, hsw::Irregular(*mr, 0.12, 12).stretch), 17)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFollowedThroughNoise(c.r);
    }
}

// Noise bursts (40 ms, four a second, half as loud as the first sounds, higher in pitch than any heart sound) under
// a breath that the period cannot follow: where the rhythm takes a burst alone just before a first sound, the first
// sound that opens a cycle with its second sound takes the beat, and a burst where a second sound would be speaks for
// its cycle no more than a second sound an octave above the first does, or, far higher than the first sounds around
// it, closes no systole at all (at least 90 % of the first sounds found, at most 10 % of the beats elsewhere).
TEST(HeartSoundBeats, NoiseBurstsLeaveTheBeatsOnTheFirstSounds) {
    const auto mr = RealRecording("uit_MR.wav", heart_sound_fixture::RecordedFirstSounds().at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const struct {
        const char* name;
        hsw::Recording heart;
        double breathHz;
    } cases[] = {{"uit_MR.wav, breathing +-10 % at 0.33 Hz", *mr, 0.33},
                 {"uit_MR.wav repeated to 60 s, breathing +-10 % at 0.15 Hz", hsw::RepeatCycles(*mr, 60), 0.15},
                 {"uit_MR.wav repeated to 60 s, breathing +-10 % at 0.33 Hz", hsw::RepeatCycles(*mr, 60), 0.33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFollowedThroughNoise(
            hsw::WithBursts(hsw::WarpRecording(c.heart, hsw::Breathing(0.1, c.breathHz).stretch), 17));
    }
}

// Cycles alternately 10 % shorter and longer (the systole kept) under noise bursts: the envelope repeats every two
// cycles rather than every cycle, so that the 10-s period may take two cycles for one (uit_MR.wav over a minute, its
// second sounds as loud as its first) or an interval keeps to the period only to 10 % (uit_normal.wav); read in pairs,
// the beats keep to the first sounds (at least 90 % found, at most 10 % of the beats elsewhere).
TEST(HeartSoundBeats, PairRhythmUnderNoiseBurstsKeepsEachCycle) {
    const auto known = heart_sound_fixture::RecordedFirstSounds();
    const auto mr = RealRecording("uit_MR.wav", known.at("uit_MR.wav"));
    if (!mr) GTEST_SKIP() << "public recordings not present at " << QUMO_SHARED_DATA;
    const auto normal = RealRecording("uit_normal.wav", known.at("uit_normal.wav"));
    ASSERT_TRUE(normal);
    const NamedRecording cases[] = {{"uit_MR.wav repeated to 60 s", hsw::RepeatCycles(*mr, 60)},
                                    {"uit_normal.wav", *normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", pairs +-10 %, with noise bursts");
        ExpectFollowedThroughNoise(hsw::WithBursts(hsw::WarpRecording(c.r, hsw::Pairs(c.r, 0.1).stretch), 17));
    }
}

// A loud second sound that opens a short diastolic murmur as loud as itself, the first sound alone in silence
// before it: the beats stay on the first sound over four cycles and over those cycles repeated to a minute.
TEST(HeartSoundBeats, ShortDiastolicMurmurLeavesTheBeatsOnTheFirstSound) {
    for (const heart_sound_fixture::TableCase& c : heart_sound_fixture::TableCases()) {
        if (c.murmur != heart_sound_fixture::Murmur::kShortDiastolic || c.irregular) continue;
        const hsw::Recording r = hsw::OpeningOf(heart_sound_fixture::MakeHeartSounds(c.Sound()), c.rate, 3700);
        for (const hsw::Recording& case_ : {r, hsw::RepeatCycles(r, 60)}) {
            const hsw::Following f = hsw::FollowingOf(BeatTimes(case_), case_.s1Ms);
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bpm << " bpm, S2 x" << c.s2 << ", murmur x"
                                            << c.murmurLevel << ", " << case_.samples.size() / c.rate << " s");
            EXPECT_EQ(f.found, f.truth);
            EXPECT_EQ(f.elsewhere, 0u);
        }
    }
}

// Noise holds no heart: no sound rises out of quiet, so white noise of any loudness gives no beats (the import then
// refuses it as it refuses silence).
TEST(HeartSoundBeats, NoiseWithoutAHeartGivesNoBeats) {
    for (double sd : {10.0, 30.0, 300.0, 3000.0})
        EXPECT_LT(importer::HeartSoundBeats(hsw::WhiteNoise(sd, 2000 * 20), 2000, {}).size(), 2u)
            << "standard deviation " << sd;
}

// The import writes the beats into the RR work file and the processed recording (the smoothed envelope at
// 500 Hz, peak 2000) into the ECG work file; a refused file leaves both as they were.
TEST(HeartSoundBeats, WavImportWritesBothWorkFiles) {
    test_support::TempDir tmp{"heart_sound"};
    const Phono p = MakePhono(4000, 40);
    const fs::path wav = import_fixtures::Write(tmp.path() / "steth.wav", Wav(p.samples, 4000));
    const fs::path rr = tmp.path() / "Temp.tmp";
    const fs::path ecg = tmp.path() / "Temp1.tmp";
    const auto r = importer::ImportHeartSoundWav(wav, {}, ecg, rr);
    EXPECT_EQ(r.rate, 4000);
    const auto load = prep::FileNalozi({rr, false});
    EXPECT_EQ(load.lines_read, static_cast<std::int64_t>(p.beatsMs.size()));
    EXPECT_EQ(r.beats.size(), p.beatsMs.size());
    const auto info = prep::InspectEcgWorkFile(ecg);
    EXPECT_EQ(info.trailer_rate, 500);
    EXPECT_EQ(info.SampleCount(), 40 * 500);
    EXPECT_EQ(r.ecgSamples, 40 * 500);
    const auto words = prep::ReadAllWords(ecg);
    EXPECT_EQ(*std::max_element(words.begin(), words.end() - 4), 2000);
    // The processed recording peaks at the beats.
    const auto at = [&](double ms) { return words[static_cast<std::size_t>(ms / 2)]; };
    EXPECT_GT(at(p.beatsMs[3]), 1000);
    EXPECT_LT(at(p.beatsMs[3] + 150), 200);
    // Silence has no beats; a rate that is no multiple of 500 is refused.
    const auto rrBefore = prep::FileNalozi({rr, false}).lines_read;
    const fs::path quiet =
        import_fixtures::Write(tmp.path() / "quiet.wav", Wav(std::vector<std::int16_t>(40000), 4000));
    EXPECT_THROW(importer::ImportHeartSoundWav(quiet, {}, ecg, rr), importer::ImportError);
    // Nor has the noise of the lowest bits.
    std::vector<std::int16_t> lsb(40000);
    for (std::size_t i = 0; i < lsb.size(); ++i) lsb[i] = static_cast<std::int16_t>((i * 7919 % 3) - 1);
    const fs::path hiss = import_fixtures::Write(tmp.path() / "hiss.wav", Wav(lsb, 2000));
    EXPECT_THROW(importer::ImportHeartSoundWav(hiss, {}, ecg, rr), importer::ImportError);
    const fs::path odd = import_fixtures::Write(tmp.path() / "odd.wav", Wav(p.samples, 4100));
    EXPECT_THROW(importer::ImportHeartSoundWav(odd, {}, ecg, rr), importer::ImportError);
    EXPECT_EQ(prep::FileNalozi({rr, false}).lines_read, rrBefore);  // untouched
    EXPECT_EQ(prep::ReadAllWords(ecg), words);
}

}  // namespace
