// An import whose rate the detection run could not use, tried while a recording is loaded: the format's window
// says why and keeps "Continue" disabled before anything is converted, so the loaded recording (its work files,
// beats and markers) stays exactly as it was. Unchecking the filter makes the same rate usable again.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ui/numeric_edit.h"
#include "prep/import/ui/edf_window.h"
#include "prep/import/ui/raw_window.h"
#include "prep/import/ui/text_window.h"
#include "prep/import/ui/vitaport_window.h"
#include "prep/shell/rr_work_file.h"
#include "tests/prep/import/acq_wdq_fixtures.h"
#include "tests/prep/import/edf_fixture.h"
#include "tests/prep/import/ui/import_window_fixture.h"
#include "tests/prep/import/ui/open_filters.h"

namespace {
namespace unusable_rate {

namespace fs = std::filesystem;

using common_ui::NumericEdit;
using import_window_test::ImportWindowTest;
using prep_import_ui::ImportFrameDialog;

// Comes from a build macro. The folder may be absent, so the test that uses it looks for its file
// first.
fs::path SharedData() { return fs::path(QUMO_SHARED_DATA); }

// The format windows share these object names, so one set of helpers serves them. findChild
// returns null for an unknown name and the callers use the result at once, so the names here have
// to follow those in the windows.
QPushButton* ContinueButton(QDialog& d) { return d.findChild<QPushButton*>(QStringLiteral("OKBtn")); }
QCheckBox* FilterBox(QDialog& d) { return d.findChild<QCheckBox*>(QStringLiteral("filtbox")); }
NumericEdit* Edit(QDialog& d, const char* name) { return d.findChild<NumericEdit*>(QString::fromLatin1(name)); }

// The synthetic ECG (an R wave every 0.8 s) as headerless 16-bit samples, whatever rate the user then states.
std::string SyntheticSamples(int rate, double seconds) {
    import_fixtures::Bytes b;
    for (std::int16_t v : prep_test::SyntheticEcg(rate, seconds)) b.I16(v);
    return b.str();
}

// What the user has of the loaded recording: its work files, beats, markers and the main window's caption.
struct Loaded {
    std::map<std::string, std::string> files;
    std::vector<double> times, intervals, markerTimes;
    std::vector<std::string> markerLabels;
    QString caption;
    // Compares every member, including any added later, and the doubles exactly: a refused import
    // has nothing to recompute, so no tolerance is wanted.
    bool operator==(const Loaded&) const = default;
};

// The order within a test is LoadRecording, a Snapshot, TryFrame with a file to be refused, and a
// second Snapshot to compare with the first.
class UnusableRateTest : public ImportWindowTest {
protected:
    // Imports the synthetic recording (30 s at 500 Hz) with two markers through the AcqKnowledge window.
    void LoadRecording() {
        const std::vector<std::int16_t> ecg = prep_test::SyntheticEcg(500, 30);
        import_fixtures::AcqFile acq;
        acq.channels[0].samples = static_cast<std::int32_t>(ecg.size());
        acq.channels[0].amplitudeScale = 1.0 / 2048;  // stored values are work-file units
        // Holds its own copy of the samples and ignores the channel number, so every channel would
        // deliver the same ECG.
        acq.stored = [ecg](std::size_t, std::int64_t i) {
            return static_cast<double>(ecg[static_cast<std::size_t>(i)]);
        };
        acq.markers = {{2500, "Tilt"}, {10000, "Back"}};
        const fs::path src = import_fixtures::Write(dataDir / "loaded.acq", acq.Bytes());
        // No empty name follows, because this import succeeds and the Open dialog does not come
        // back.
        prompts.openFiles = {QString::fromStdString(src.string())};
        prompts.openFilterIndexes = {kAcqFilter};
        prompts.dialogs = {[](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            f.Continue();
            return f.result();
        }};
        form->Open1Click();
        // Gives the later comparison something to compare: without beats and markers, an unchanged
        // recording would prove little.
        ASSERT_GE(S().rec.beats.BeatCount(), 30) << prompts.Texts().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(S().rec.markers.MarkerCount(), 2);
        // The tests compare all messages with the text of the refusal, so those of this import
        // have to go.
        prompts.messages.clear();
    }

    // Takes the state from the disk and from memory, so that a work file rewritten behind
    // unchanged beats, or the other way round, shows up.
    Loaded Snapshot() {
        Loaded l;
        const fs::path work = S().paths.WorkDir;
        for (const char* name : {prep::kEcgWorkFileName, prep::kRrWorkFileName, prep::kMarkerWorkFileName})
            l.files[name] = fs::exists(work / name) ? test_support::ReadText(work / name) : "<none>";
        l.times = S().rec.beats.BeatTime;
        l.intervals = S().rec.beats.BeatRR;
        l.markerTimes = S().rec.markers.MarkerTimes;
        l.markerLabels = S().rec.markers.MarkerLabels;
        l.caption = form->windowTitle();
        return l;
    }

    // Opens `file` through `filter`; the frame is set up by `setUp`, then its refusal is noted, "Continue" is
    // pressed all the same and "Back" leaves the window.
    void TryFrame(const fs::path& file, int filter, const std::function<void(ImportFrameDialog&)>& setUp) {
        prompts.openFiles = {QString::fromStdString(file.string()), QString()};
        prompts.openFilterIndexes = {filter};
        // LoadRecording has already run a window of its own, which must not count here.
        prompts.dialogsRun = 0;
        refusal.clear();
        infoLine.clear();
        // Starts as the opposite of what the tests expect, so that a window that never came cannot
        // look like a refusal.
        continueEnabled = true;
        prompts.dialogs = {[&](QDialog& d) {
            auto& f = dynamic_cast<ImportFrameDialog&>(d);
            // The cut-off rule applies only with the filter on, whatever the stored setting says,
            // so the box is checked before setUp changes the rate or the channel.
            FilterBox(f)->setChecked(true);
            setUp(f);
            // Read before the filter is unchecked below, which lifts the refusal.
            refusal = f.PreviewError();
            infoLine = f.findChild<QLabel*>(QStringLiteral("InfoLabel"))->text();
            continueEnabled = ContinueButton(f)->isEnabled();
            // Called as a method because click() does nothing on a disabled button; this way
            // Continue itself has to refuse and show the message.
            f.Continue();
            // Without the filter the detector takes the same rate.
            FilterBox(f)->setChecked(false);
            // There is no Reload in between: unchecking the box has to enable the button by
            // itself.
            enabledUnfiltered = ContinueButton(f)->isEnabled();
            f.Back();
            return f.result();
        }};
        form->Open1Click();
        ASSERT_EQ(prompts.dialogsRun, 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    }

    // GoogleTest's ASSERT_ macros need a function that returns void, so TryFrame hands over its
    // findings in these members.
    QString refusal, infoLine;
    bool continueEnabled = true, enabledUnfiltered = false;
};

TEST_F(UnusableRateTest, SingleChannelBinaryAtALowRateLeavesTheLoadedRecording) {
    LoadRecording();
    const Loaded before = Snapshot();
    // 6000 samples of 2 bytes each. The file carries no rate, so the same one serves all the
    // cases.
    const fs::path slow = import_fixtures::Write(dataDir / "slow.ecg", SyntheticSamples(50, 120));
    // A cut-off has to lie below half the rate, not at it: at 1 Hz half the rate is 0.50 Hz, and
    // the lower cut-off of 0.50 Hz is refused. That case also shows that the lower one is reported
    // first, as 40 Hz is too high there as well. 79 Hz falls just short, with 39.50 Hz against 40.
    const struct {
        int rate;
        const char* message;
    } cases[] = {
        {50, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (25.00 Hz)."},
        {79, "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (39.50 Hz)."},
        {1, "The lower cut-off frequency (0.50 Hz) must be below half the sampling rate (0.50 Hz)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        prompts.messages.clear();
        TryFrame(slow, kBinaryFilter, [&](ImportFrameDialog& f) {
            Edit(f, "PBNumEdit2")->setValue(c.rate);
            f.Reload();
        });
        // One text has to appear in three places: the window's refusal, its information label and
        // the message after Continue.
        EXPECT_EQ(refusal.toStdString(), c.message);
        EXPECT_EQ(infoLine.toStdString(), c.message);
        EXPECT_FALSE(continueEnabled);
        EXPECT_TRUE(enabledUnfiltered);
        // "Continue" pressed all the same says the same and converts nothing.
        EXPECT_EQ(prompts.Texts().join(QLatin1Char('|')).toStdString(), c.message);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_TRUE(Action("SbEDIAction")->isEnabled());
    }
}

TEST_F(UnusableRateTest, WinDaqRecordingAtNineHertzLeavesTheLoadedRecording) {
    const fs::path from = SharedData() / "windaq" / "AUTO.WDQ";
    // Comes before LoadRecording, so a machine without the recordings skips the test at once.
    if (!fs::exists(from)) GTEST_SKIP() << "public recordings not present at " << SharedData();
    fs::copy_file(from, dataDir / "AUTO.WDQ");
    LoadRecording();
    const Loaded before = Snapshot();
    // The channel's rate as the window shows it, and as the work file takes it.
    const std::string message =
        "The upper cut-off frequency (40.00 Hz) must be below half the sampling rate (4.50 Hz). The ECG work file "
        "takes the channel's 9.375 Hz as 9 Hz.";
    // The limit is half of the whole 9 Hz that the work file takes, 4.50 Hz, and not half of 9.375
    // Hz, which would be 4.69 Hz. Only the channel is set, without a Reload, so the change of
    // channel alone has to bring the refusal.
    TryFrame(dataDir / "AUTO.WDQ", kWdqFilter,
             [](ImportFrameDialog& f) { f.findChild<QSpinBox*>(QStringLiteral("FnpEditCh"))->setValue(2); });
    EXPECT_EQ(refusal.toStdString(), message);
    EXPECT_EQ(infoLine.toStdString(), message);
    EXPECT_FALSE(continueEnabled);
    EXPECT_TRUE(enabledUnfiltered);
    EXPECT_EQ(prompts.Texts().join(QLatin1Char('|')).toStdString(), message);
    EXPECT_TRUE(Snapshot() == before);
}

// Every window with a rate applies the same rule, with the cut-offs of the preferences: the text of the run, and
// "Continue" disabled until the filter is unchecked.
TEST_F(UnusableRateTest, EveryFormatWindowRefusesARateTheRunCannotUse) {
    edf_fixture::Edf edf;
    // With 60 samples in a record the signal runs at 60 Hz, which gives the limit of 30.00 Hz
    // expected below.
    edf.sigs = {edf_fixture::Signal{"ECG", 60}};
    edf.records = 120;
    const import_fixtures::Bytes raw = import_window_test::RawTwoChannelEcg();
    const import_fixtures::Bytes embla = import_window_test::EmblaEcg();
    import_fixtures::Bytes vitaport;
    // These 16 bytes match the offset preset in the Vitaport case.
    vitaport.Fill(16, 'H');
    // Each sample is raised by 2048 and written high byte first: 0 becomes 2048, the bytes 8 and
    // 0.
    for (std::int16_t v : prep_test::SyntheticEcg(512, 30)) vitaport.U8((v + 2048) >> 8).U8(v + 2048);
    std::string text;
    // 12000 lines, above the 10000 that the first text window asks for; a shorter file would be
    // refused there and never reach the window with the rate.
    for (std::int16_t v : prep_test::SyntheticEcg(50, 240)) text += std::to_string(v) + "\r\n";

    struct Case {
        const char* name;
        std::string file, bytes;
        int filter;
        // Above half the rate in each case, but not always 40 Hz: at a rate of 200 Hz a window
        // with a fixed limit of 40 Hz would accept the file, while the 150 Hz set here must be
        // refused.
        double highFreq;
        const char* section;
        // Stored before the window opens, so it comes up with the unusable rate. The EDF case has
        // none, since its rate comes from the file.
        std::vector<std::pair<const char*, int>> keys;
        // Only the end of the text; the beginning is common to all cases and is checked on its
        // own.
        const char* message;
    } cases[] = {
        {"EDF",
         "slow.edf",
         edf.Bytes(),
         kEdfFilter,
         40.0,
         "Europe",
         {},
         "(40.00 Hz) must be below half the sampling rate (30.00 Hz)."},
        {"Data Translation",
         "rec.raw",
         raw.str(),
         kRawFilter,
         150.0,
         "RAW Format",
         {{"sampling rate", 200}, {"no. of channels", 2}, {"offset", 512}, {"ECG channel", 2}},
         "(150.00 Hz) must be below half the sampling rate (100.00 Hz)."},
        {"Embla",
         "night.ebm",
         embla.str(),
         kEmblaFilter,
         150.0,
         "Embla",
         {{"offset", 4}, {"sampling rate", 200}},
         "(150.00 Hz) must be below half the sampling rate (100.00 Hz)."},
        {"Vitaport",
         "night.vpd",
         vitaport.str(),
         kVitaportFilter,
         300.0,
         "Vitaport",
         {{"offset", 16}, {"sampling rate", 512}},
         "(300.00 Hz) must be below half the sampling rate (256.00 Hz)."},
        {"text",
         "slow.txt",
         text,
         kTextFilter,
         40.0,
         "Text Format",
         {{"sampling rate", 50}},
         "(40.00 Hz) must be below half the sampling rate (25.00 Hz)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        Start(edition);
        for (const auto& [key, value] : c.keys) Ini().WriteInt(c.section, key, value);
        // With the filter stored as on, the windows open with the refusal already in place and the
        // box need not be touched first.
        Ini().WriteInt(c.section, "filter", 1);
        S().settings.detector.StdDetectorParams.HighFreq = c.highFreq;
        const fs::path src = import_fixtures::Write(dataDir / c.file, c.bytes);
        prompts.openFiles = {QString::fromStdString(src.string()), QString()};
        prompts.openFilterIndexes = {c.filter};
        prompts.messages.clear();
        QString shown;
        bool enabled = true, enabledUnfiltered = false;
        // The common end for all the windows: notes the button before and after the filter is
        // unchecked, then leaves. The refusal is passed in because the EDF window shows it in a
        // label, whereas the others give it through PreviewError.
        const auto note = [&](QDialog& d, const QString& refusal) {
            shown = refusal;
            enabled = ContinueButton(d)->isEnabled();
            FilterBox(d)->setChecked(false);
            enabledUnfiltered = ContinueButton(d)->isEnabled();
            d.reject();
            return static_cast<int>(QDialog::Rejected);
        };
        prompts.dialogs = {[&](QDialog& d) {
            if (auto* first = dynamic_cast<prep_import_ui::TTXTFileDlgForm*>(&d)) {
                first->Continue();
                // The text import asks for the rate in its second window. The answer for it goes
                // to the front of the queue before this one returns, so it is ready when that
                // window opens.
                prompts.dialogs.push_front([&](QDialog& frame) {
                    return note(frame, dynamic_cast<ImportFrameDialog&>(frame).PreviewError());
                });
                return first->result();
            }
            if (auto* f = dynamic_cast<prep_import_ui::TEDFFileForm*>(&d))
                return note(d, f->findChild<QLabel*>(QStringLiteral("MessageLabel"))->text());
            if (auto* f = dynamic_cast<prep_import_ui::TRawFileForm*>(&d)) return note(d, f->PreviewError());
            // Serves both the Vitaport and the Embla case.
            if (auto* f = dynamic_cast<prep_import_ui::TVPDlgForm*>(&d)) return note(d, f->PreviewError());
            // Fails the test but still answers the window, so the run goes on to the checks below.
            ADD_FAILURE() << "unexpected window " << d.metaObject()->className();
            return static_cast<int>(QDialog::Rejected);
        }};
        form->Open1Click();
        EXPECT_TRUE(shown.endsWith(QString::fromLatin1(c.message))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The upper cut-off frequency"))) << shown.toStdString();
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(enabledUnfiltered);
        // Continue is not pressed in the window with the rate, so the refusal stands there alone
        // and no message comes up.
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(fs::exists(S().paths.EcgWorkFilePath));
    }
}

}  // namespace unusable_rate
}  // namespace
