/*
 * Shows the time-domain results of both periods as two text grids and turns the same text into an
 * export and a printed report. Data runs one way: settings and results in the shared session are
 * gathered by Input, formatted into tables_ by NarisiStat, and copied into the grids by FillGrids.
 * The export and the report read tables_ rather than the session, so a change to a setting reaches
 * them only once NarisiStat has run again. A new NN threshold also needs the statistics of both
 * periods recomputed first, while new decimal places need only the refill.
 */
#include "analysis/stats/ui/stat_form.h"

#include "analysis/shell/period_statistics.h"
#include "analysis/shell/preference_keys.h"
#include "analysis/shell/ui/main_window_state.h"
#include "analysis/stats/ui/stats_charts.h"
#include "analysis/stats/ui/stats_page.h"
#include "analysis/stats/ui/stats_reports.h"
#include "common/ui/colours.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/prompt.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace stats_ui {

namespace {

// Backgrounds of the cells that belong to neither period: silver for the heading row of the main
// grid, green for captions and the remaining columns.
const QColor kSilver(192, 192, 192);
const QColor kMoneyGreen(192, 220, 192);

// Takes columns before rows, the reverse of the QTableWidget constructor, so that sizes read like
// the [column][row] indices of the tables. With both scroll bars off, a column beyond the grid's
// width could not be scrolled to, which is why FillGrids fits the widths again after each fill.
QTableWidget* MakeGrid(QWidget* parent, const QString& name, int columns, int rows) {
    auto* g = new QTableWidget(rows, columns, parent);
    g->setObjectName(name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

// Writes one cell, column before row. The item is created on the first fill and reused afterwards,
// so text, alignment, colours and font are all set on each call and nothing is left over from the
// previous fill. The grid owns the item once setItem has taken it.
void SetCell(QTableWidget* g, int c, int r, const std::string& text, Qt::Alignment align, const QColor& back,
             bool bold = false, const QColor& fore = Qt::black) {
    auto* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(r, c, item);
    }
    item->setText(QString::fromStdString(text));
    item->setTextAlignment(align);
    item->setBackground(back);
    item->setForeground(fore);
    QFont f = g->font();
    f.setBold(bold);
    item->setFont(f);
}

}  // namespace

TStatDlgForm::TStatDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StatDlgForm"));
    setWindowTitle(QStringLiteral("Decimal Places"));
    auto* layout = new QGridLayout(this);
    stdec1Edit = new common_ui::NumericEdit(this);
    stdec1Edit->setObjectName(QStringLiteral("stdec1Edit"));
    stdec2Edit = new common_ui::NumericEdit(this);
    stdec2Edit->setObjectName(QStringLiteral("stdec2Edit"));
    // Both fields take whole numbers from 0 to 10, the limits DecimalPlaces1Click relies on when
    // it stores the values without checking them again.
    for (common_ui::NumericEdit* e : {stdec1Edit, stdec2Edit}) {
        e->setDecimals(0);
        e->setRange(0, 10);
        e->setMaxLength(10);
        e->setInvalidText(QStringLiteral("Invalid entry!"));
    }
    layout->addWidget(new QLabel(QStringLiteral(" Basic \nparameters"), this), 0, 0);
    layout->addWidget(stdec1Edit, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Extended \nparameters"), this), 1, 0);
    layout->addWidget(stdec2Edit, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TStatDlgForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TStatDlgForm::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

// Keeps the dialog open while either field is invalid. The second field is not checked until the
// first one passes, so one failed check is dealt with at a time.
void TStatDlgForm::accept() {
    if (!stdec1Edit->Validate() || !stdec2Edit->Validate()) return;
    QDialog::accept();
}

// Builds the controls, sets them from the session, connects them and only then fills the grids.
// The grids must exist before NarisiStat runs, because FillGrids writes to both without a null
// check.
TStatForm::TStatForm(shell_ui::AnalysisHost& host, QWidget* parent)
    : AnalysisPageBase(host, shell_ui::AnalysisKind::Statistics,
                       shell_ui::PagePart::Navigation | shell_ui::PagePart::Print | shell_ui::PagePart::SaveAs |
                           shell_ui::PagePart::ExitButton | shell_ui::PagePart::Open,
                       parent) {
    setObjectName(QStringLiteral("StatForm"));
    QMenu* show = AddMenu(QStringLiteral("&Show"));
    show->setObjectName(QStringLiteral("Show1"));
    AddAction<TStatForm>(show, "DecimalPlaces1", QStringLiteral("&Decimal Places"), &TStatForm::DecimalPlaces1Click);

    panels_ = new QWidget(this);
    auto* top = new QHBoxLayout(panels_);
    top->setContentsMargins(6, 6, 6, 0);
    // "Segmented Data" holds the NN threshold of the segment counts, "File Info" the periods of the file.
    auto* segmented = new QGroupBox(QStringLiteral("Segmented Data"), panels_);
    segmented->setObjectName(QStringLiteral("Panel2"));
    auto* segmentedLayout = new QVBoxLayout(segmented);
    auto* nn = new QGroupBox(QStringLiteral("NN threshold"), segmented);
    segmentedLayout->addWidget(nn);
    segmentedLayout->addStretch(1);
    auto* nnLayout = new QHBoxLayout(nn);
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    const QString items[] = {QStringLiteral("NN50"), QStringLiteral("NN27"), QStringLiteral("NN     ")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(items[i], nn);
        b->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        // The button id doubles as NNThresholdIndex and as the index into NNThresholds, so the
        // order of the items must not change. Id 2 is the custom threshold.
        RadioGroup1->addButton(b, i);
        nnLayout->addWidget(b);
    }
    NEdit1 = new common_ui::NumericEdit(nn);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setDecimals(0);
    // A minus sign can be typed, but RadioGroup1Click stores the absolute value: -35 becomes a
    // threshold of 35. The limit of 999 also keeps the value within the 16 bits it is stored in.
    NEdit1->setRange(-999, 999);
    NEdit1->setMaxLength(4);
    NEdit1->setFixedWidth(50);
    nnLayout->addWidget(NEdit1);
    top->addWidget(segmented);

    auto* info = new QGroupBox(QStringLiteral("File Info"), panels_);
    info->setObjectName(QStringLiteral("Panel3"));
    auto* infoLayout = new QVBoxLayout(info);
    SSgrid1 = MakeGrid(info, QStringLiteral("SSgrid1"), 3, 3);
    infoLayout->addWidget(SSgrid1);
    top->addWidget(info);
    top->addStretch(1);
    Content()->addWidget(panels_);

    // The strip under the panels names the two quantities of the columns.
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 2, 8, 2);
    stripLayout->setSpacing(24);
    for (const char* text : {"RRI", "HR"}) {
        QLabel* label = Caption(strip, QString::fromLatin1(text), Qt::black, true);
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(text));
        stripLayout->addWidget(label);
    }
    stripLayout->addStretch(1);
    auto* stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(6, 6, 6, 0);
    stripRow->addWidget(strip, 1);
    Content()->addLayout(stripRow);

    // The 7 columns and 22 rows must match the loop bounds in FillGrids, which address cells by
    // fixed index.
    SSGrid2 = MakeGrid(this, QStringLiteral("SSGrid2"), 7, 22);
    auto* tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(6, 6, 6, 6);
    tableRow->addWidget(SSGrid2, 0, Qt::AlignTop);
    tableRow->addStretch(1);
    Content()->addLayout(tableRow);
    Content()->addStretch(1);

    // This chart stays hidden and belongs to no layout, so it gets its size here. PrepareReport
    // fills it for the report.
    timeDiagram_ = new StatChart(this);
    timeDiagram_->setObjectName(QStringLiteral("Chart1"));
    timeDiagram_->setVisible(false);
    timeDiagram_->resize(900, 580);
    logo_ = MakeLogoChart(this);

    const shell::StatisticsSettings& st = Session().statistics;
    NEdit1->setValue(st.NNThresholds[2]);
    // An index without a button gives null here and leaves all items unchecked. Setting the value
    // and the check mark from code emits neither textEdited nor idClicked, so showing the stored
    // choice does not count as a user's change.
    if (QAbstractButton* b = RadioGroup1->button(st.NNThresholdIndex)) b->setChecked(true);
    NEdit1->setEnabled(st.NNThresholdIndex == 2);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
    connect(NEdit1, &QLineEdit::textEdited, this, [this] { NEdit1Change(); });

    FinishFrame();
    NarisiStat();
    // Set last: until then RadioGroup1Click returns without touching the session.
    ready_ = true;
}

TStatForm::~TStatForm() = default;

// Collects what the tables depend on from the current session, afresh for each fill. The results
// are passed by pointer and stay owned by the session, so the returned value must not outlive
// them.
stats::SummaryInput TStatForm::Input() const {
    const shell::AnalysisSession& s = Session();
    stats::SummaryInput in;
    in.results = &s.results;
    in.segmentsValid = s.periods.SegmentsValid;
    in.nnThreshold = static_cast<int>(shell::CurrentNNThreshold(s.statistics));
    in.decimalsBasic = s.system.DecimalsBasic;
    in.decimalsExtended = s.system.DecimalsExtended;
    in.sep = DecimalSeparator();
    in.hms = Axis().hms;
    in.borderStart = s.periods.PeriodBorderStart;
    in.borderEnd = s.periods.PeriodBorderEnd;
    in.segmentLength = s.periods.SegmentLength;
    return in;
}

// Call this after any change to the results, the threshold or the decimal places; it replaces the
// stored tables and then the visible cells.
void TStatForm::NarisiStat() {
    tables_ = stats::SummaryTablesOf(Input());
    FillGrids();
}

// Copies the tables into the grids; the tables are indexed [column][row], while the item lookup in
// SetCell is by row and column. For example, column 3 of row 13 gets the sleep colour with bold
// blue centred text, and column 0 of row 5 is green, left-aligned and plain black.
void TStatForm::FillGrids() {
    const Qt::Alignment centre = Qt::AlignCenter;
    const QColor blue(0, 0, 160);
    for (int r = 0; r <= 21; ++r)
        for (int c = 0; c <= 6; ++c) {
            QColor back = kMoneyGreen;
            // The heading row is tested first, so it stays silver above the period columns too.
            if (r == 0)
                back = kSilver;
            else if (c == 1 || c == 2)
                back = kAwakeColour;
            else if (c == 3 || c == 4)
                back = kSleepColour;
            // These row numbers follow the row order of the main table; if rows are added or moved
            // there, they must move with them.
            const bool emphasised = r == 13 || r == 16 || r == 20;
            const Qt::Alignment align = c == 0 && r > 0 ? Qt::AlignLeft | Qt::AlignVCenter : centre;
            SetCell(SSGrid2, c, r, tables_.main[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], align, back,
                    r == 0 || emphasised, emphasised ? blue : Qt::black);
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QColor back = c == 1 ? kAwakeColour : c == 2 ? kSleepColour : kMoneyGreen;
            SetCell(SSgrid1, c, r, tables_.info[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)],
                    c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : centre, back, c == 0);
        }
    // The grids' usual column widths; a wider text widens its column.
    FitGridColumns(SSGrid2, {170, 118, 118, 118, 118, 118, 118}, 4);
    FitGridColumns(SSgrid1, {130, 221, 221}, 4);
}

// Stores the choice, recomputes and redraws, in that order: the counts depend on the threshold, so
// refilling the grids without recomputing would show the old ones.
void TStatForm::RadioGroup1Click(int item) {
    if (!ready_) return;
    shell::AnalysisSession& s = Session();
    s.statistics.NNThresholdIndex = item;
    NEdit1->setEnabled(item == 2);
    // The field is stored whichever item was clicked, so a typed value is kept even when NN50 or
    // NN27 is chosen next.
    s.statistics.NNThresholds[2] = static_cast<std::uint16_t>(std::abs(std::lround(NEdit1->value())));
    shell::PeriodStatistics(s, 1);
    shell::PeriodStatistics(s, 2);
    NarisiStat();
}

// Typing changes only the buttons; the session keeps its old threshold until an item is clicked.
// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
// the loop and restored afterwards.
void TStatForm::NEdit1Change() {
    RadioGroup1->setExclusive(false);
    for (QAbstractButton* b : RadioGroup1->buttons()) b->setChecked(false);
    RadioGroup1->setExclusive(true);
}

void TStatForm::DecimalPlaces1Click() {
    shell::SystemSettings& sys = Session().system;
    TStatDlgForm dialog(this);
    dialog.stdec1Edit->setValue(sys.DecimalsBasic);
    dialog.stdec2Edit->setValue(sys.DecimalsExtended);
    // Cancel leaves both settings as they were, and the refill below then works with unchanged
    // decimals.
    if (common_ui::Prompts().ExecDialog(dialog) == QDialog::Accepted) {
        sys.DecimalsBasic = static_cast<int>(std::lround(dialog.stdec1Edit->value()));
        sys.DecimalsExtended = static_cast<int>(std::lround(dialog.stdec2Edit->value()));
    }
    NarisiStat();
}

// Colours the group boxes from the preferences. The search is recursive, so the nested "NN
// threshold" box is included, and the background fill must be on for the Window colour to be
// painted.
void TStatForm::Opcija(const shell::PreferenceSet& set) {
    const QColor panel =
        common_ui::ColourFromStored(shell::pref::Get(set, shell::pref::stats::SubtitlesBack).raw, palette());
    const QColor font = common_ui::ColourFromStored(shell::pref::Get(set, shell::pref::stats::Results).raw, palette());
    for (QGroupBox* box : panels_->findChildren<QGroupBox*>()) {
        QPalette p = box->palette();
        p.setColor(QPalette::Window, panel);
        p.setColor(QPalette::WindowText, font);
        box->setAutoFillBackground(true);
        box->setPalette(p);
    }
}

// Refills the hidden chart from the current session and builds a new report around the tables as
// last filled. The page owns the report: the returned pointer is valid until the next call or
// until the page is destroyed.
const common_ui::ReportDocument* TStatForm::PrepareReport(int reportFormat) {
    const shell::AnalysisSession& s = Session();
    const shell_ui::MainWindowState& st = Host().DisplayState();
    // Any quantity other than 2 is drawn as 1, RR.
    const int q = s.display.Quantity == 2 ? 2 : 1;
    FillTimeDiagram(*timeDiagram_, s, Axis(), q, st.ShowTimeSegments, s.view.ZoomStart, s.view.ZoomEnd);
    // Must follow FillTimeDiagram, which sets the value axis to the tachogram's own range and
    // would overwrite the fixed one.
    if (!st.AutoScale) {
        const shell::ValueRange fixed = st.FixedRange(q);
        timeDiagram_->yAxis->setRange(fixed.min, fixed.max);
    }
    timeDiagram_->SetGrid(st.ShowGrid);
    report_ = std::make_unique<common_ui::ReportDocument>(
        SummaryReport(common_ui::PaperOfReportFormat(reportFormat), ReportHeadOf(s, QDateTime::currentDateTime()),
                      stats::SummaryReportTextsOf(tables_), timeDiagram_, logo_));
    return report_.get();
}

// Exports the stored tables, so the file carries the same threshold and decimal places as the
// grids on screen.
void TStatForm::SaveResults() {
    SaveExport(this, Session(), QStringLiteral("Statistics files (*.txt)"),
               stats::SummaryExport(tables_, Session().facts.CurrentFileName));
}

}  // namespace stats_ui
