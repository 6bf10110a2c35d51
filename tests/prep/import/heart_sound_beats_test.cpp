#include "prep/import/heart_sound_beats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "prep/import/diagnostic.h"
#include "prep/shell/ecg_work_file.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/heart_sound_fixture.h"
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

TEST(HeartSoundBeats, ShortRefractoryWindowTakesTheSecondSoundToo) {
    const Phono p = MakePhono(1000, 30);
    importer::HeartSoundOptions o;
    o.timeWindow2 = 200;  // shorter than the 300 ms S1-S2 gap
    EXPECT_EQ(importer::HeartSoundBeats(p.samples, 1000, o).size(), 2 * p.beatsMs.size());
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
    const fs::path odd = import_fixtures::Write(tmp.path() / "odd.wav", Wav(p.samples, 4100));
    EXPECT_THROW(importer::ImportHeartSoundWav(odd, {}, ecg, rr), importer::ImportError);
    EXPECT_EQ(prep::FileNalozi({rr, false}).lines_read, rrBefore);  // untouched
    EXPECT_EQ(prep::ReadAllWords(ecg), words);
}

}  // namespace
