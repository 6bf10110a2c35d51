// A file type that exists only in this test: its recognition and conversion steps, where it keeps its options, and
// one row added to the input-format table. The main window offers it in the default-input-format menu and the
// Open dialog, converts and loads its files, and keeps its confirmed options, with no other change.

#include "analysis/shell/convert/convert_text.h"
#include "analysis/shell/convert/ui/converter_dialog.h"
#include "tests/analysis/shell/ui/main_form_fixture.h"

#include <QMenu>

#include <string>

namespace qumo_test {
namespace {

namespace cv = shell::convert;
namespace text = shell::convert::detail;

constexpr char kSignature[] = "STAND-IN BEATS";

// Where the stand-in keeps its options: its own store and its own section.
struct StandInStore {
    int offset = 1;
    int writes = 0;
} store;

void LoadStandIn(const shell::AnalysisSession&, cv::Options& o) { o.offset = store.offset; }
void StoreStandIn(shell::AnalysisSession&, const cv::Options& o) { store.offset = o.offset; }
void WriteStandIn(common::IniFile& ini, const shell::AnalysisSession&) {
    ini.WriteInt("Stand-in Format", "offset", store.offset);
    ++store.writes;
}

// The stand-in's files: a signature line, then `offset` lines to skip, then one interval in ms a line.
cv::Recognition RecognizeStandIn(std::string_view source, const std::string&, cv::Options stored) {
    if (source.substr(0, sizeof kSignature - 1) != kSignature)
        return text::NotRecognized(text::Refusal("Selected file is not a stand-in file!"));
    cv::Recognition r;
    r.dialog.caption = "Stand-in";
    r.dialog.preview = {std::string(kSignature), text::kPreviewEnd};
    r.options = stored;
    return r;
}

cv::Conversion ConvertStandIn(std::string_view source, const cv::Options& options) {
    const std::vector<std::string_view> lines = text::SplitLines(source);
    text::RriText rri;
    for (std::size_t i = 1 + static_cast<std::size_t>(options.offset); i < lines.size(); ++i)
        if (const auto rr = text::Number(lines[i])) rri.Beat(*rr);
    return text::Finish(std::move(rri), text::SkippedLines());
}

class StandInFormatTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        store = StandInStore();
        parts.formats = [](const std::string& textFileExtension) {
            std::vector<shell::InputFormatInfo> rows = shell::InputFormats(textFileExtension);
            rows.push_back({static_cast<int>(rows.size()) + 1, "Stand-in beat files (*.SIB)", "SIB",
                            cv::DialogKind::kLogger, RecognizeStandIn, ConvertStandIn,
                            cv::FormatSettings{.section = "Stand-in Format",
                                               .loadMore = LoadStandIn,
                                               .storeMore = StoreStandIn,
                                               .write = WriteStandIn}});
            return rows;
        };
        code = shell::InputFormatCount() + 1;
    }
    int code = 0;
};

TEST_F(StandInFormatTest, OneRowGivesMenuItemOpenFilterConversionAndKeptOptions) {
    StartWithRecording();
    prompts.messages.clear();
    // The menu has an item for the new row, under its title, checked once it is the default.
    auto* menu = form->findChild<QMenu*>(QStringLiteral("DefaultInputFormat1"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), code);
    QAction* item = form->action(QStringLiteral("w%1").arg(code - 1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Stand-in beat files (*.SIB)"));

    // Choosing it preselects it in the Open dialog, whose answer is a stand-in file; its dialog shows the stored
    // offset, the user changes it, and the file converts and loads.
    const fs::path source = dataDir / "beats.sib";
    WriteText(source, std::string(kSignature) + "\r\nskip\r\nskip too\r\n800\r\n820\r\n790\r\n");
    prompts.openFiles.push_back(QString::fromStdString(source.string()));
    prompts.openFilterIndexes.push_back(code);
    prompts.dialogs.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<shell_ui::ConverterDialog&>(dialog);
        EXPECT_EQ(d.HeaderEdit->text(), QStringLiteral("1"));
        d.HeaderEdit->setValue(2);
        d.OkButton->click();
        return dialog.result();
    });
    item->trigger();

    ASSERT_EQ(prompts.openFilterShown.size(), 1u);
    EXPECT_EQ(prompts.openFilterShown[0], code);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(S().facts.CurrentFileName, (dataDir / "beats.RRI").string());
    EXPECT_EQ(S().facts.InputFormat, code);
    EXPECT_EQ(S().beats.BeatCount + 1, 3);
    EXPECT_EQ(store.offset, 2);  // kept where its row says
    EXPECT_EQ(store.writes, 1);
}

}  // namespace
}  // namespace qumo_test
