// The rows of the format table as the program uses them: every row has what the program needs once the windows are
// installed, and a format added as one row (with its recognition test, reader and window) is offered and imported
// with no other change.

#include <QAction>
#include <QMenu>

#include "prep/import/binary_reader.h"
#include "prep/import/import_settings.h"
#include "prep/import/ui/import_dispatcher.h"
#include "prep/import/ui/import_frame_dialog.h"
#include "prep/import/ui/import_windows.h"
#include "prep/shell/ui/main_form.h"
#include "tests/prep/import/import_fixtures.h"
#include "tests/prep/shell/ui/prep_form_fixture.h"

namespace {

namespace fs = std::filesystem;

using prep_import_ui::ImportFrameDialog;
using prep_import_ui::TExForm;

TEST(ImportWindows, EveryRowHasWhatTheProgramNeeds) {
    prep_ui::ProgramParts parts;
    prep_import_ui::InstallImportDispatcher(parts);
    for (const importer::FormatInfo& f : importer::Formats()) {
        const auto missing = importer::MissingFacts(f);
        EXPECT_TRUE(missing.empty()) << f.code << " lacks " << (missing.empty() ? "" : missing.front());
    }
}

// ---- a stand-in format: what adding a format brings along, here in the test instead of its own files

// Its recognition test (recognition.cpp or beside its reader): a recording of at least 4000 samples.
importer::Recognition RecognizeStandIn(const fs::path& file) {
    return fs::file_size(file) >= 8000 ? importer::Recognition{} : importer::Recognition::Wrong();
}

// Its reader (<name>_reader.h/.cpp): 16-bit samples at 250 Hz.
std::unique_ptr<importer::AcquisitionReader> OpenStandIn(const fs::path& file, const importer::ReaderOptions&) {
    return importer::OpenSingleChannelBinary(file, 250);
}

// Its window (prep/import/ui/<name>_window.h/.cpp, installed by InstallImportWindows): the import frame.
bool StandInWindow(importer::ImportWindowContext& x, const importer::FormatInfo& format, const fs::path& file,
                   const importer::Recognition&) {
    prep_import_ui::FrameConfig c = prep_import_ui::FrameFor(x, format, file);
    c.caption = QStringLiteral("Stand-in Format - ") + QString::fromStdString(file.filename().string());
    c.channelSpin = true;
    c.open = [file](const importer::TImportSettings&) { return OpenStandIn(file, {}); };
    return prep_import_ui::RunImportFrame(x, format, file, c);
}

// Its row (formats.cpp, under the next code of format_code.h).
constexpr importer::FormatInfo kStandIn{static_cast<importer::FormatCode>(importer::kFormatCount + 1),
                                        "Stand-in format (*.SIF)",
                                        "*.SIF",
                                        importer::ExtensionRule::kPattern,
                                        "Stand-in format (*.SIF)",
                                        "w23",
                                        "Stand-in Format",
                                        importer::kKeyDeleteSource | importer::kKeyEcgChannel | importer::kKeyEcgGain,
                                        "a stand-in format",
                                        {"", "", "", ""},
                                        false,
                                        RecognizeStandIn,
                                        OpenStandIn,
                                        StandInWindow};

class StandInFormatTest : public prep_test::PrepFormTest {
protected:
    void SetUp() override {
        PrepFormTest::SetUp();
        prep_import_ui::InstallImportDispatcher(parts);
        importer::AddFormat(kStandIn);
        Start();
    }
    void TearDown() override {
        PrepFormTest::TearDown();
        importer::RemoveAddedFormat();
    }
    fs::path Recording(const char* name, double seconds) {
        import_fixtures::Bytes b;
        for (std::int16_t v : prep_test::SyntheticEcg(250, seconds)) b.I16(v);
        return import_fixtures::Write(dataDir / name, b.str());
    }
    QMenu* Menu() { return form->findChild<QAction*>(QStringLiteral("DefaultInputFormat1"))->menu(); }
};

TEST_F(StandInFormatTest, OneRowGivesFilterEntryMenuItemWrongFileTextsWindowAndSettings) {
    const int code = importer::kFormatCount + 1;
    const int filter = *importer::FilterIndexOf(code);
    EXPECT_EQ(filter, 20);  // by its description: after "SON ...", before "Stethographics ..."

    // The Default Input Format menu offers it in the filter order.
    const auto items = Menu()->actions();
    ASSERT_EQ(items.size(), importer::kFormatCount + 1);
    EXPECT_EQ(items[filter - 1]->objectName(), QStringLiteral("w23"));
    EXPECT_EQ(items[filter - 1]->text(), QStringLiteral("Stand-in format (*.SIF)"));

    // Its item opens the Open dialog on its entry; a short file gets the wrong-file window with its texts, a
    // long one its window, whose "Continue" converts the file and runs the detection.
    const fs::path shortFile = Recording("short.sif", 2);
    const fs::path night = Recording("night.sif", 30);
    prompts.openFiles = {QString::fromStdString(shortFile.string()), QString::fromStdString(night.string())};
    QString wrongFile, caption;
    prompts.dialogs = {[&](QDialog& d) {
                           wrongFile = dynamic_cast<TExForm&>(d).Texts();
                           return QDialog::Accepted;
                       },
                       [&](QDialog& d) {
                           auto& f = dynamic_cast<ImportFrameDialog&>(d);
                           caption = f.windowTitle();
                           f.Continue();
                           return f.result();
                       }};
    form->findChild<QAction*>(QStringLiteral("w23"))->trigger();

    ASSERT_EQ(prompts.openFilterLists.size(), 2u);
    EXPECT_EQ(prompts.openFilterLists[0].size(), importer::kFormatCount + 1);
    EXPECT_EQ(prompts.openFilterLists[0].at(filter - 1), QStringLiteral("Stand-in format (*.SIF)"));
    EXPECT_EQ(prompts.openFilterShown, (std::vector<int>{filter, filter}));
    EXPECT_EQ(wrongFile, QStringLiteral("Selected file is not a stand-in format compatible file.\n"
                                        "The example file is not included in the downloaded package."));
    EXPECT_EQ(caption, QStringLiteral("Stand-in Format - night.sif"));
    EXPECT_TRUE(S().rec.Loaded());
    EXPECT_EQ(S().rec.FormatCode, code);
    const auto rr = form->rrSeries(1)->data();
    ASSERT_GE(rr->size(), 30);
    EXPECT_DOUBLE_EQ(rr->at(rr->size() / 2)->value, 800.0);  // converted and detected at the reader's 250 Hz
    EXPECT_EQ(Ini().ReadInt("General", "default format", 0), code);
    EXPECT_TRUE(items[filter - 1]->isChecked());
    // Its section holds the row's keys and the folder, nothing else.
    EXPECT_EQ(Ini().ReadInt("Stand-in Format", "ECG channel", 0), 1);
    EXPECT_EQ(Ini().ReadString("Stand-in Format", "source directory", ""), dataDir.string());
    EXPECT_FALSE(Ini().HasKey("Stand-in Format", "sampling rate"));
}

}  // namespace
