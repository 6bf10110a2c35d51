#pragma once
// The preferences dialog (TDesktopForm, "DesktopForm"): one modal dialog with a page per window of the program
// (1 Tachogram, 2 Statistics, 3 Segmented Statistics, 4 System, 5 Histogram, 6 FFT, 8 AR Spectrum,
// 9 Scatterogram, 10 Data Editor). A caller shows one page at a time: the chart pages are filled from the active
// preference set and OK stores them into the Custom set; the System page edits the system settings.
//
// The Standard and Presentation sets can be looked at but not changed: OK is enabled on a chart page only while
// the Custom set is active.

#include "analysis/shell/session.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace common_ui {
class NumericEdit;
}

namespace shell_ui {

class TDesktopForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesktopForm(QWidget* parent = nullptr);
    ~TDesktopForm() override;

    // Shown live on the main window's tachogram while page 1 is open on the Custom set: called with a copy of the
    // active set holding the page's current controls, whenever one of the controls that preview changes.
    using LivePreview = std::function<void(const shell::PreferenceSet& preview)>;
    // Called after Cancel on a page that previewed live, so the owner re-applies the stored set.
    using Reapply = std::function<void()>;

    // Shows chart page `page` (any page but 4) filled from the active set of `settings`. On OK the Custom set becomes
    // active and the page's controls are stored into it; returns true. On Cancel nothing is stored, `reapply` runs
    // (when given) and false is returned. `live` is used on page 1 only.
    bool ExecuteChartPage(int page, shell::Settings& settings, const LivePreview& live = {},
                          const Reapply& reapply = {});

    // The System page (4): results folder, text-file extension and scale, save policy, report format, from
    // `session`. On OK they are stored back into `session` and true is returned; the caller writes them to the
    // system settings file. OK is refused while the results folder is missing (its creation is offered) or the
    // extension is not 1 to 3 letters or digits or is "rri".
    bool ExecuteSystemPage(shell::AnalysisSession& session);

    int DesktopPage() const { return page_; }

    // The gradient direction last chosen on `page` (-1 when none was chosen) and the last pattern chosen in the
    // histogram's "Pattern:" list, recorded when the drop-downs change.
    int RecordedDirection(int page) const;
    int RecordedPattern() const { return recordedPattern_; }

    // The AR page's resolution edit (Hz, four decimals, 0.0001..1); the AR window fills and reads it.
    common_ui::NumericEdit* resEdit() const { return resEdit_; }

    // Copies the controls of chart page `page` from / into a preference set by the record layout.
    void LoadPage(int page, const shell::PreferenceSet& set);
    void StorePage(int page, shell::PreferenceSet& set) const;

private:
    struct ColourField {
        QLineEdit* edit = nullptr;
        std::int32_t stored = 0;
    };

    void BuildChartPage(int page);
    void BuildSystemPage();
    void ShowOnlyPage(int page);
    void SetColour(ColourField& field, std::int32_t stored);
    void ChooseColour(const QString& fieldName);
    void ButtonOKClick();
    bool SystemPageValid();
    void NotifyLive();

    QTabWidget* pages_ = nullptr;
    std::map<int, QWidget*> sheets_;  // DesktopPage -> tab sheet
    std::map<QString, ColourField> colours_;
    std::map<int, int> recordedDirection_;
    int recordedPattern_ = -1;
    int page_ = 1;
    bool live_ = false;
    bool loading_ = false;
    LivePreview livePreview_;
    const shell::PreferenceSet* liveBase_ = nullptr;

    QPushButton* ButtonOK_ = nullptr;
    QPushButton* ButtonCancel_ = nullptr;
    common_ui::NumericEdit* resEdit_ = nullptr;
    QLineEdit* ResultsDirEdit_ = nullptr;
    QLineEdit* TXTextEdit_ = nullptr;
    common_ui::NumericEdit* TXTsrEdit_ = nullptr;
    QButtonGroup* RadioGroup3_ = nullptr;
    QButtonGroup* RadioGroup1_ = nullptr;
};

// Text-file extension check: 1 to 3 letters or digits and not the program's own "rri".
bool ValidTextFileExtension(const QString& extension);

}  // namespace shell_ui
