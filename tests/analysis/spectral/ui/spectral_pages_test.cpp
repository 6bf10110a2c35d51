// The FFT and autoregressive pages as a user meets them: opened from the main window on the example recording,
// every control recomputing or redrawing and keeping its setting for the next page, the Retry loops of the
// dialogs, navigation, failures shown as messages, exports, pictures and reports.

#include "spectral_fixture.h"

#include "analysis/shell/system_ini.h"
#include "analysis/shell/ui/desktop_hooks.h"
#include "analysis/spectral/spectral_settings.h"
#include "analysis/spectral/ui/spectral_dialogs.h"
#include "common/ini_file.h"
#include "common/ui/numeric_edit.h"
#include "common/ui/report_page.h"
#include "tests/support/pdf_words.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace qumo_test {
namespace {

using spectral_ui::TARAnForm;
using spectral_ui::TFFTAnForm;

// The width of a cell's text in the font the table draws it with.
int CellTextWidth(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table->font();
    return QFontMetrics(font).horizontalAdvance(item->text().trimmed());
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(SpectralPageTest, BothPagesOpenWithSpectraBandTablesAndRatios) {
    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QLatin1Char('\n')).toStdString();
    for (int p = 1; p <= 2; ++p) {
        QTableWidget* table = fft->Chart(p)->ResultsTable();
        ASSERT_EQ(table->rowCount(), 7);  // header, five bands, total
        EXPECT_EQ(Cell(table, 3, 0), QStringLiteral(" LF"));
        EXPECT_EQ(Cell(table, 3, 1), QStringLiteral("0.040-0.150"));
        EXPECT_FALSE(Cell(table, 3, 3).isEmpty());
        EXPECT_EQ(Cell(table, 6, 5), QStringLiteral("100"));
        EXPECT_EQ(fft->Chart(p)->Line()->dataCount(), fft->Spectra().Result(p).L);
        const spectral::BandResult& lf = fft->Spectra().Result(p).bands[spectral::kLF];
        EXPECT_EQ(fft->Chart(p)->Area(spectral::kLF)->dataCount(), lf.lastPoint - lf.firstPoint + 1);
        EXPECT_TRUE(fft->Chart(p)->Area(spectral::kLF)->visible());
        EXPECT_NE(fft->Chart(p)->Area(spectral::kLF)->brush().style(), Qt::NoBrush);
        EXPECT_NE(fft->RatioLabels(p)[0]->text(), QStringLiteral("-"));
        EXPECT_TRUE(fft->Chart(p)->Title().contains(QStringLiteral("data points, Rectangular Window, res.=")));
    }
    SavePicture(form.get(), QStringLiteral("fft_page.png"));
    Leave(fft);

    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().join(QLatin1Char('\n')).toStdString();
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(ar->Chart(p)->Line()->dataCount(), 1000);  // R = 1000 at 0.5 s
        EXPECT_FALSE(Cell(ar->Chart(p)->ResultsTable(), 3, 3).isEmpty());
        EXPECT_TRUE(ar->Chart(p)->Title().contains(QStringLiteral("order=10 res.=0.0010 Hz")));
    }
    SavePicture(form.get(), QStringLiteral("ar_page.png"));
}

// Both pages save and copy either chart; each picture command names the chart it takes and proposes a file name.
TEST_F(SpectralPageTest, PictureCommandsTakeTheAwakeOrTheSleepChart) {
    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->action(QStringLiteral("SaveAsBMP1"))->text(), QStringLiteral("Save Awake Graph as BMP File"));
    EXPECT_EQ(ar->action(QStringLiteral("CopySleepGraphtoClipboard1"))->text(),
              QStringLiteral("Copy Sleep Graph to Clipboard"));
    const std::filesystem::path bmp = root / "sleep.bmp";
    prompts.saveFiles.push_back(QString::fromStdString(bmp.string()));
    prompts.saveProposals.clear();
    ar->action(QStringLiteral("SaveSleepGraphasBMPFile1"))->trigger();
    const QImage picture(QString::fromStdString(bmp.string()));
    EXPECT_EQ(picture.size(), ar->Chart(2)->size());
    // Both bitmap commands propose the recording's name with ".bmp".
    prompts.saveFiles.push_back(QString());
    ar->action(QStringLiteral("SaveAsBMP1"))->trigger();
    const QString proposed =
        QFileInfo(QString::fromStdString(S().facts.CurrentFileName)).completeBaseName() + QStringLiteral(".bmp");
    ASSERT_EQ(prompts.saveProposals.size(), 2u);
    EXPECT_EQ(prompts.saveProposals[0], proposed);  // the SLEEP chart
    EXPECT_EQ(prompts.saveProposals[1], proposed);  // the AWAKE chart
    Leave(ar);

    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    EXPECT_NE(fft->action(QStringLiteral("SaveSleepGraphasBMPFile1")), nullptr);
    EXPECT_NE(fft->action(QStringLiteral("CopySleepGraphtoClipboard1")), nullptr);
}

// Each control of the FFT page writes its setting and changes what is shown; a new page starts from it.
TEST_F(SpectralPageTest, FftControlsRecomputeAndAreKeptForTheNextPage) {
    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    const double powerLF = fft->Spectra().Result(1).bands[spectral::kLF].BandArea;

    fft->TypeButtons[0]->click();  // amplitude
    EXPECT_EQ(Common(13), 1);
    EXPECT_NE(fft->Spectra().Result(1).bands[spectral::kLF].BandArea, powerLF);
    EXPECT_TRUE(fft->Chart(1)->yAxis->label().startsWith(QStringLiteral("Amplitude Spectral Density")));
    fft->ComboBox1->setCurrentIndex(3);
    emit fft->ComboBox1->activated(3);
    EXPECT_EQ(Common(14), 3);
    EXPECT_TRUE(fft->Chart(2)->Title().contains(QStringLiteral("FlatTop Window")));
    fft->action(QStringLiteral("w9"))->trigger();
    EXPECT_EQ(Common(14), 9);
    EXPECT_EQ(fft->ComboBox1->currentText(), QStringLiteral("Chebyshev"));
    Child<QToolButton>(fft, "sbNU")->click();
    EXPECT_EQ(Common(87), 1);
    EXPECT_TRUE(fft->Chart(1)->yAxis->label().startsWith(QStringLiteral("Norm.")));
    fft->ComboCalc->setCurrentIndex(1);
    emit fft->ComboCalc->activated(1);
    EXPECT_EQ(Common(43), 1);
    // The Smooth Index dialog shows its whole caption beside the title bar's icon and buttons (about 120 pixels).
    const int dialogsBefore = prompts.dialogsRun;
    prompts.dialogs.push_back([](QDialog& d) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Smooth Index"));
        EXPECT_GE(d.width(), d.fontMetrics().horizontalAdvance(d.windowTitle()) + 120);
        return QDialog::Rejected;
    });
    fft->action(QStringLiteral("SeyIndex1"))->trigger();
    EXPECT_EQ(prompts.dialogsRun, dialogsBefore + 1);
    fft->SpinEdit1->setValue(25);
    EXPECT_EQ(Common(42), 25);
    EXPECT_EQ(fft->Spectra().Result(1).K, 25);
    fft->sbBarPlot->click();
    EXPECT_EQ(Common(19), 0);
    EXPECT_FALSE(fft->Chart(1)->Bars()->visible());
    fft->sbSmootPlot->click();
    EXPECT_EQ(Common(41), 1);
    EXPECT_TRUE(fft->Chart(2)->Smooth()->visible());
    Child<QToolButton>(fft, "sbAreaPlot")->click();
    EXPECT_EQ(Common(21), 0);
    EXPECT_FALSE(fft->Chart(1)->Area(spectral::kLF)->visible());
    Child<QToolButton>(fft, "sbRes")->click();
    EXPECT_EQ(Common(45), 0);
    EXPECT_FALSE(fft->Chart(1)->ResultsTable()->isVisible());
    const int grid = Common(37);
    fft->action(QStringLiteral("Grid1"))->trigger();
    EXPECT_EQ(Common(37), 1 - grid);
    fft->AutoChecks[0]->click();
    EXPECT_EQ(Common(23), Common(67));

    Leave(fft);
    fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    EXPECT_TRUE(fft->TypeButtons[0]->isChecked());
    EXPECT_EQ(fft->ComboBox1->currentIndex(), 9);
    EXPECT_TRUE(Child<QToolButton>(fft, "sbNU")->isChecked());
    EXPECT_EQ(fft->ComboCalc->currentIndex(), 1);
    EXPECT_EQ(fft->SpinEdit1->value(), 25);
    EXPECT_FALSE(fft->sbBarPlot->isChecked());
    EXPECT_TRUE(fft->sbSmootPlot->isChecked());
    EXPECT_FALSE(Child<QToolButton>(fft, "sbAreaPlot")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(fft, "sbRes")->isChecked());
    EXPECT_EQ(fft->Options().FFTSpectrumType, 1);
}

TEST_F(SpectralPageTest, ARControlsRecomputeAndAreKeptForTheNextPage) {
    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    ar->SpinEdit1->setValue(16);
    EXPECT_EQ(Common(80), 16);
    EXPECT_TRUE(ar->Chart(1)->Title().contains(QStringLiteral("order=16")));
    Child<QToolButton>(ar, "sbNU")->click();
    EXPECT_EQ(Common(60), 1);
    EXPECT_EQ(ar->Chart(2)->yAxis->label(), QStringLiteral("Norm. Power Spectral Density"));
    ar->CheckYAuto->click();
    EXPECT_EQ(Common(71), ar->CheckYAuto->isChecked() ? 1 : 0);
    EXPECT_EQ(Common(74), Common(71));
    const int grid = Common(3);
    ar->action(QStringLiteral("Grid1"))->trigger();
    EXPECT_EQ(Common(3), 1 - grid);
    Child<QToolButton>(ar, "sbRes")->click();
    EXPECT_EQ(Common(81), 0);
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<spectral_ui::TSmDlgForm&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Model Order"));
        EXPECT_EQ(dlg.IndexEdit->text(), QStringLiteral("16"));
        dlg.IndexEdit->setValue(20);
        return QDialog::Accepted;
    });
    ar->action(QStringLiteral("FFT2"))->trigger();
    EXPECT_EQ(Common(80), 20);
    EXPECT_EQ(ar->SpinEdit1->value(), 20);

    Leave(ar);
    ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->SpinEdit1->value(), 20);
    EXPECT_TRUE(Child<QToolButton>(ar, "sbNU")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(ar, "sbRes")->isChecked());
    EXPECT_EQ(ar->Options().ARModelOrder, 20);
}

// Band limits: the values are stored before they are checked; Retry shows them again, faulty ones included.
TEST_F(SpectralPageTest, BandLimitsRetryShowsTheStoredValuesOfBothPages) {
    for (const bool arPage : {false, true}) {
        SCOPED_TRACE(arPage);
        shell_ui::AnalysisPageBase* page = arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR()) : OpenFft();
        ASSERT_NE(page, nullptr);
        prompts.messages.clear();
        prompts.dialogs.push_back([](QDialog& d) {
            auto& dlg = static_cast<spectral_ui::TAreaDlgForm&>(d);
            dlg.fminEdit[2]->setValue(0.2);  // LF 0.2 .. 0.15
            dlg.VLFEdit->setValue(0.05);
            return QDialog::Accepted;
        });
        prompts.answers.push_back(common_ui::Retry);
        prompts.dialogs.push_back([](QDialog& d) {
            auto& dlg = static_cast<spectral_ui::TAreaDlgForm&>(d);
            EXPECT_EQ(dlg.fminEdit[2]->text(), QStringLiteral("0.2000"));  // shown as stored
            dlg.fminEdit[2]->setValue(0.04);
            dlg.CheckInt[4]->setChecked(false);
            return QDialog::Accepted;
        });
        page->action(QStringLiteral("AreaLimits"))->trigger();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, arPage ? QStringLiteral("Invalid  LF SCALE entry!   (max<min)")
                                                   : QStringLiteral("Invalid LF SCALE entry!   (max<min)"));
        EXPECT_EQ(prompts.messages[0].buttons, common_ui::Retry);
        EXPECT_EQ(S().system.BandMin[2], 0.04);
        EXPECT_FALSE(S().system.BandEnabled[4]);
        EXPECT_EQ(Common(70), 5000);
        auto* chart = page->findChild<spectral_ui::SpectrumChart*>();
        EXPECT_EQ(chart->ResultsTable()->rowCount(), 6);  // VHF gone
        S().system.BandEnabled[4] = true;
        Leave(page);
    }
}

TEST_F(SpectralPageTest, AxisScaleRetryLoopsAndTheThirtyTwoBitLimit) {
    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<spectral_ui::TYscSpectForm&>(d);
        dlg.CheckPYAuto->setChecked(false);
        EXPECT_TRUE(dlg.PmaxEdit->isEnabled());
        dlg.PminEdit->setValue(5);
        dlg.PmaxEdit->setValue(2);
        return QDialog::Accepted;
    });
    prompts.answers.push_back(common_ui::Retry);
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<spectral_ui::TYscSpectForm&>(d);
        EXPECT_EQ(dlg.PminEdit->text(), QStringLiteral("5.000"));
        dlg.PmaxEdit->setText(QStringLiteral("30000"));  // Round(x 100000) would not fit 32 bits
        EXPECT_FALSE(dlg.PmaxEdit->Validate());
        dlg.PmaxEdit->setValue(50);
        dlg.CheckXauto->setChecked(false);
        dlg.minEdit->setValue(0);
        dlg.maxEdit->setValue(0.5);
        return QDialog::Accepted;
    });
    fft->action(QStringLiteral("YAxisScale1"))->trigger();
    const QStringList texts = prompts.Texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Invalid Power Spectrum SCALE entry!   (max<min)"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("21474.836")));
    EXPECT_EQ(Common(25), 0);
    EXPECT_EQ(Common(28), 500000);
    EXPECT_EQ(Common(29), 5000000);
    EXPECT_EQ(Common(10), 50);
    EXPECT_EQ(fft->Chart(1)->yAxis->range().upper, 50.0);
    EXPECT_EQ(fft->Chart(2)->xAxis->range().upper, 0.5);
    Leave(fft);

    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    prompts.messages.clear();
    prompts.dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<spectral_ui::TYScARForm&>(d);
        dlg.CheckAYauto->setChecked(false);
        dlg.AminEdit->setValue(0.01);
        dlg.AmaxEdit->setValue(0.01);  // equal counts as inverted
        return QDialog::Accepted;
    });
    prompts.answers.push_back(common_ui::Retry);
    prompts.dialogs.push_back([](QDialog&) { return QDialog::Rejected; });  // Cancel keeps what was stored
    ar->action(QStringLiteral("YAxisScale1"))->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid Spectrum SCALE entry!   (max<min)"));
    EXPECT_EQ(Common(71), 0);
}

// The cursor lines follow the mouse over either chart and go away when the mouse leaves the chart, also when it
// leaves fast across the side panel (no move outside the plot reaches the chart then).
TEST_F(SpectralPageTest, CursorLinesGoWhenTheMouseLeavesTheChart) {
    for (const bool arPage : {false, true}) {
        SCOPED_TRACE(arPage);
        auto* page = static_cast<spectral_ui::SpectrumPage*>(arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR())
                                                                    : OpenFft());
        ASSERT_NE(page, nullptr);
        page->resize(1200, 800);
        QApplication::processEvents();
        spectral_ui::SpectrumChart* chart = page->Chart(1);
        MouseToTheMiddle(chart);
        ASSERT_TRUE(page->Chart(1)->Cross().isShown());
        ASSERT_TRUE(page->Chart(2)->Cross().isShown());
        ASSERT_FALSE(page->FreqLabel()->text().isEmpty());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart, &leave);
        EXPECT_FALSE(page->Chart(1)->Cross().isShown());
        EXPECT_FALSE(page->Chart(2)->Cross().isShown());
        EXPECT_TRUE(page->FreqLabel()->text().isEmpty());
        Leave(page);
    }
}

// At the smallest main window and ten decimals every value and caption of both spectrum pages, the cursor
// read-out included, shows its whole text.
TEST_F(SpectralPageTest, EveryBoxIsWholeAtTheSmallestWindowAndTenDecimals) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    for (const bool arPage : {false, true}) {
        SCOPED_TRACE(arPage);
        auto* page = static_cast<spectral_ui::SpectrumPage*>(arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR())
                                                                    : OpenFft());
        ASSERT_NE(page, nullptr);
        ShrinkToSmallest();
        MouseToTheMiddle(page->Chart(1));
        QApplication::processEvents();
        ASSERT_FALSE(page->FreqLabel()->text().isEmpty());
        EXPECT_LT(form->width(), 1280);
        EXPECT_GT(ExpectWholeLabels(page), 20);
        Leave(page);
    }
}

// At the smallest main window the value-axis title of both charts of both pages ("Power Spectral Density
// (ms*ms/Hz)", the longest) shows whole along the plot's height, drawn smaller where it must be; at full
// screen it keeps its size; the band table never lies over it. It was once cut to "Power Spectral De".
TEST_F(SpectralPageTest, ValueAxisTitleIsWholeAtTheSmallestWindow) {
    S().identity.EditionFineSampling = true;
    for (const bool arPage : {false, true}) {
        SCOPED_TRACE(arPage);
        auto* page = static_cast<spectral_ui::SpectrumPage*>(arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR())
                                                                    : OpenFft());
        ASSERT_NE(page, nullptr);
        const auto expectWhole = [page](double points) {
            for (int p = 1; p <= 2; ++p) {
                spectral_ui::SpectrumChart* chart = page->Chart(p);
                chart->replot();
                ASSERT_TRUE(chart->yAxis->label().startsWith(QStringLiteral("Power Spectral Density ("))) << p;
                const QFont f = chart->yAxis->labelFont();
                const double length = QFontMetricsF(f).horizontalAdvance(chart->yAxis->label());
                const QRect plot = chart->axisRect()->rect();
                EXPECT_LE(length, plot.height()) << p;
                // The band table floating on the chart leaves the axis and its title in sight.
                ASSERT_TRUE(chart->ResultsTable()->isVisible()) << p;
                EXPECT_GE(chart->ResultsTable()->x(), plot.left()) << p;
                if (points > 0) {
                    EXPECT_EQ(f.pointSizeF(), points) << p;
                }
                EXPECT_GE(f.pointSizeF(), 7) << p;  // still readable
            }
        };
        form->showMaximized();
        QApplication::processEvents();
        expectWhole(10);
        ShrinkToSmallest();
        expectWhole(0);
        Leave(page);
    }
}

// At the smallest main window, with ten decimals and the band powers of a long recording with signal gaps (eight
// integer digits), both band tables of both pages lie whole on their charts, below the chart titles, and every cell
// holds its whole text (the tables once ran past the charts' right edges: "219.8" for 219.818, the n.u. and %
// columns gone); every tool-bar command keeps the width its caption needs (they once shrank to unlabelled slivers).
TEST_F(SpectralPageTest, BandTablesAndToolBarAreWholeAtTheSmallestWindow) {
    S().system.DecimalsBasic = 10;
    S().system.DecimalsExtended = 10;
    std::vector<float>& rr = S().resampled.ResampledRR;
    for (std::size_t k = 1500; k < 12000 && k < rr.size(); k += 80) rr[k] = 195000.0f;  // gaps of minutes
    for (const bool arPage : {false, true}) {
        SCOPED_TRACE(arPage);
        auto* page = static_cast<spectral_ui::SpectrumPage*>(arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR())
                                                                    : OpenFft());
        ASSERT_NE(page, nullptr);
        QTableWidget* awake = page->Chart(1)->ResultsTable();
        ASSERT_GE(Cell(awake, awake->rowCount() - 1, 3).indexOf(QLatin1Char('.')), 8)  // the total power
            << Cell(awake, awake->rowCount() - 1, 3).toStdString();
        ShrinkToSmallest();
        EXPECT_LT(form->width(), 1280);  // a screen of 1280 pixels still holds it
        for (int p = 1; p <= 2; ++p) {
            spectral_ui::SpectrumChart* chart = page->Chart(p);
            chart->replot();
            QTableWidget* table = chart->ResultsTable();
            ASSERT_TRUE(table->isVisible()) << p;
            EXPECT_GE(table->x(), chart->axisRect()->left()) << p;
            EXPECT_LE(table->x() + table->width(), chart->width()) << p;
            EXPECT_GE(table->y(), chart->axisRect()->top()) << p;  // the chart title stays in sight
            int right = 0;
            for (int c = 0; c < table->columnCount(); ++c) right += table->columnWidth(c);
            EXPECT_LE(right, table->width()) << p;
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (!table->item(r, c)) continue;
                    EXPECT_LE(CellTextWidth(table, r, c) + 4, table->columnWidth(c))
                        << p << " \"" << table->item(r, c)->text().toStdString() << "\"";
                }
        }
        const QWidget* bar = page->ToolBar();
        int buttons = 0;
        for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
            if (!b->isVisibleTo(bar)) continue;
            ++buttons;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
            EXPECT_LE(b->geometry().right(), bar->width()) << b->objectName().toStdString();
        }
        EXPECT_GT(buttons, 15);
        SavePicture(form.get(), arPage ? QStringLiteral("smallest_ar.png") : QStringLiteral("smallest_fft.png"));
        Leave(page);
    }
}

// A band table widens a column to its longest number (the powers of a recording of long gaps), and its chart asks
// for the width that holds the whole table right of the plot's left edge: at that width nothing is cut.
TEST_F(SpectralPageTest, ABandTableWidensToItsNumbersAndItsChartHoldsIt) {
    std::vector<spectral::GridRow> rows =
        spectral::BandGridRows(spectral::BandTableOf(S().system), nullptr, " Power (ms*ms)");
    rows[1][3] = "123456789012.345";
    rows.back()[3] = "9876543210987.654";
    rows.back()[4] = "1000000.000";
    spectral_ui::SpectrumChart chart(nullptr, false, false);
    chart.yAxis->setRange(0, 20000);
    chart.SetTableRows(rows);
    chart.show();
    for (int pass = 0; pass < 2; ++pass) {
        chart.resize(chart.minimumSizeHint().width(), 300);
        chart.replot();
        QApplication::processEvents();
    }
    const QTableWidget* table = chart.ResultsTable();
    EXPECT_GE(table->x(), chart.axisRect()->left());
    EXPECT_LE(table->x() + table->width(), chart.width());
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_LE(CellTextWidth(table, r, c) + 4, table->columnWidth(c)) << table->item(r, c)->text().toStdString();
}

// The resolution field of the AR Spectrum page of Preferences shows the grid of the AR spectra and sets it; the
// value is written with the settings kept at exit, so it holds after a restart.
TEST_F(SpectralPageTest, ARResolutionOfPreferencesSetsTheGridAndIsKept) {
    shell_ui::InstallDesktopHooks(form->Hooks());
    S().settings.ActivePreferenceSet = 3;
    S().system.ARPointsPerHz = 500;
    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->Chart(1)->Line()->data()->size(), 500);  // 0.002 .. 1 Hz
    QString shown;
    prompts.dialogs.push_back([&shown](QDialog& d) {
        auto* res = d.findChild<common_ui::NumericEdit*>(QStringLiteral("resEdit"));
        shown = res->text();
        res->setText(QStringLiteral("0.0025"));
        return static_cast<int>(QDialog::Accepted);
    });
    ar->action(QStringLiteral("Preferences1"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("0.0020"));
    EXPECT_EQ(S().system.ARPointsPerHz, 400);
    EXPECT_EQ(ar->Chart(1)->Line()->data()->size(), 400);

    common::IniFile ini;
    shell::WriteExitSettings(ini, S());
    shell::AnalysisSession restarted;
    shell::ReadSystemSettings(ini, restarted);
    EXPECT_EQ(restarted.system.ARPointsPerHz, 400);
    Leave(ar);
}

TEST_F(SpectralPageTest, NavigationBetweenThePagesAndBackToTheTachogram) {
    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    QPointer<QWidget> from = fft;
    fft->NavigateClick(shell_ui::AnalysisKind::Autoregressive);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(from.isNull());
    TARAnForm* ar = form->findChild<TARAnForm*>();
    ASSERT_NE(ar, nullptr);
    from = ar;
    ar->NavigateClick(shell_ui::AnalysisKind::FFT);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(from.isNull());
    fft = form->findChild<TFFTAnForm*>();
    ASSERT_NE(fft, nullptr);
    // Kinds without a page say so, and the spectrum page stays.
    for (auto kind : {shell_ui::AnalysisKind::Statistics, shell_ui::AnalysisKind::Segmented,
                      shell_ui::AnalysisKind::Histogram, shell_ui::AnalysisKind::Poincare}) {
        prompts.messages.clear();
        fft->NavigateClick(kind);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (form->findChild<TFFTAnForm*>() == nullptr) break;  // a page of that kind opened
        EXPECT_FALSE(prompts.messages.empty());
    }
    if (auto* page = form->findChild<shell_ui::AnalysisPageBase*>()) Leave(page);
    EXPECT_TRUE(Chart()->isVisible());
}

// F1 on either spectrum page is the page's Help Contents; the preference sets of its Options menu have mnemonics.
TEST_F(SpectralPageTest, F1OpensThePageHelpAndTheOptionsHaveMnemonics) {
    for (bool fftPage : {true, false}) {
        SCOPED_TRACE(fftPage ? "FFT" : "AR");
        shell_ui::AnalysisPageBase* page = fftPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenFft()) : OpenAR();
        ASSERT_NE(page, nullptr);
        prompts.messages.clear();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(page, Qt::Key_F1);
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("Tarvolin Qumo Help file is NOT installed on this computer!")});
        QStringList sets;
        for (const char* name : {"Standard1", "Presentation1", "Custom1"}) sets << Child<QAction>(page, name)->text();
        EXPECT_EQ(sets, (QStringList{QStringLiteral("&Standard"), QStringLiteral("&Presentation"),
                                     QStringLiteral("&Custom")}));
        Leave(page);
    }
}

// A failing model fit inside a command: the page says why, draws the other period and keeps running.
TEST_F(SpectralPageTest, AModelThatCannotBeFittedIsReportedAndThePageCarriesOn) {
    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    SetPeriods(600, 6000, 14000, 14040);  // SLEEP: 80 samples, N = 64
    Leave(ar);
    ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    prompts.messages.clear();
    ar->SpinEdit1->setValue(64);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("model order (64)")));
    EXPECT_FALSE(ar->Result(2).valid);
    EXPECT_EQ(ar->Chart(2)->Line()->dataCount(), 0);
    EXPECT_TRUE(ar->Result(1).valid);
    EXPECT_EQ(Cell(ar->Chart(2)->ResultsTable(), 3, 3), QString());
    EXPECT_EQ(ar->RatioLabels(2)[0]->text(), QStringLiteral("-"));
    ar->SpinEdit1->setValue(20);
    EXPECT_TRUE(ar->Result(2).valid);
}

TEST_F(SpectralPageTest, ExportsWriteTheChosenFormAndRememberIt) {
    TFFTAnForm* fft = OpenFft();
    ASSERT_NE(fft, nullptr);
    const fs::path out = dataDir / "fft table.txt";
    prompts.saveFiles.push_back(QString::fromStdString(out.string()));
    prompts.saveFilterIndexes.push_back(2);
    fft->SaveAsClick();
    const std::string text = ReadText(out);
    EXPECT_EQ(text.rfind("RR Power Spectrum\r\nof over night.rri\r\n", 0), 0u);
    EXPECT_NE(text.find("  Range (Hz)    max Freq. (Hz)"), std::string::npos);
    EXPECT_EQ(Common(86), 2);
    Leave(fft);

    TARAnForm* ar = OpenAR();
    ASSERT_NE(ar, nullptr);
    const fs::path density = dataDir / "ar density.txt";
    prompts.saveFiles.push_back(QString::fromStdString(density.string()));
    prompts.saveFilterIndexes.push_back(1);
    ar->SaveAsClick();
    EXPECT_EQ(prompts.saveFilterShown.back(), 1);
    const std::string d = ReadText(density);
    EXPECT_EQ(d.rfind("RR Autoregressive Spectrum\r\n", 0), 0u);
    EXPECT_NE(d.find("\r\n0.00100  "), std::string::npos);
    EXPECT_EQ(Common(85), 1);
}

TEST_F(SpectralPageTest, ReportsOnA4AndLetterHoldTheChartsTablesAndRatios) {
    const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    for (const bool arPage : {false, true}) {
        shell_ui::AnalysisPageBase* page = arPage ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR()) : OpenFft();
        ASSERT_NE(page, nullptr);
        for (int format : {0, 1}) {
            S().system.ReportFormat = format;
            const common_ui::ReportDocument* doc = static_cast<spectral_ui::SpectrumPage*>(page)->BuildReport(format);
            ASSERT_NE(doc, nullptr);
            const QString pdf = dir + QStringLiteral("/%1_report_%2.pdf")
                                          .arg(arPage ? QStringLiteral("ar") : QStringLiteral("fft"),
                                               format == 0 ? QStringLiteral("a4") : QStringLiteral("letter"));
            common_ui::WritePdf(*doc, pdf);
            const QString text = PdfText(pdf);
            EXPECT_TRUE(
                text.contains(arPage ? QStringLiteral("Autoregressive Spectrum") : QStringLiteral("FFT SPECTRUM")));
            EXPECT_TRUE(text.contains(QStringLiteral("OVER NIGHT.RRI")));
            EXPECT_TRUE(text.contains(QStringLiteral("LF/HF=")));
            EXPECT_TRUE(text.contains(QStringLiteral("0.040 - 0.150")));
            EXPECT_TRUE(text.contains(QStringLiteral("AWAKE Period")));  // the chart title
        }
        Leave(page);
    }
}

// On paper every band value stands under its own column title (closer to it than to any other), the titles keep
// apart, and the ratio lines and tables stay inside the table frame; on both pages, both papers, and with the
// FFT's smoothed titles.
TEST_F(SpectralPageTest, ReportBandTablesStandUnderTheirTitles) {
    const QString dir = QStringLiteral(QUMO_BUILD_DIR) + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    struct Case {
        bool ar;
        int areaSource;  // FFT: 0 original, 1 smoothed titles
    };
    for (const Case& k : {Case{false, 0}, Case{false, 1}, Case{true, 0}}) {
        shell::pref::Set(S().settings.CommonSettings, spectral::key::FFTAreaSource, k.areaSource);
        auto* page = static_cast<spectral_ui::SpectrumPage*>(k.ar ? static_cast<shell_ui::AnalysisPageBase*>(OpenAR())
                                                                  : OpenFft());
        ASSERT_NE(page, nullptr);
        for (int format : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(k.ar).arg(k.areaSource).arg(format).toStdString());
            const QString pdf = dir + QStringLiteral("/bands_%1_%2_%3.pdf").arg(k.ar).arg(k.areaSource).arg(format);
            common_ui::WritePdf(*page->BuildReport(format), pdf);
            const std::vector<test_support::PdfWord> words = test_support::PdfWords(pdf);
            if (words.empty()) GTEST_SKIP() << "pdftotext -bbox is not available";
            for (const auto& [a, b] : test_support::OverlappingWords(words))
                ADD_FAILURE() << "'" << a.text.toStdString() << "' over '" << b.text.toStdString() << "'";
            const auto lineOf = [&words](const test_support::PdfWord& at) {
                std::vector<test_support::PdfWord> line;
                for (const auto& w : words)
                    if (std::abs(w.yMin - at.yMin) < 1.0) line.push_back(w);
                std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
                return line;
            };
            const double frameRight = (720 + (!k.ar && format == 1 ? 4 : 0)) * 0.75;  // layout pixels to points
            int tables = 0;
            for (const auto& w : words) {
                if (w.text.startsWith(QStringLiteral("LF/HF="))) {
                    for (const auto& r : lineOf(w)) EXPECT_LE(r.xMax, frameRight) << r.text.toStdString();
                }
                if (w.text != QStringLiteral("Range")) continue;
                ++tables;
                // The five titles from the words of their line.
                const std::vector<test_support::PdfWord> line = lineOf(w);
                const QString titles =
                    QStringList{
                        QStringLiteral("Range (Hz)"), QStringLiteral("max. Freq. (Hz)"),
                        k.areaSource ? QStringLiteral("Smt. Power (ms x ms)") : QStringLiteral("Power (ms x ms)"),
                        k.areaSource ? QStringLiteral("Smt. Power (n.u.)") : QStringLiteral("Power (n.u.)"),
                        QStringLiteral("%")}
                        .join(QLatin1Char('|'));
                std::vector<std::pair<double, double>> spans;  // x extent of each title
                std::size_t i = 0;
                for (const QString& title : titles.split(QLatin1Char('|'))) {
                    const auto n = static_cast<std::size_t>(title.split(QLatin1Char(' ')).size());
                    ASSERT_LE(i + n, line.size());
                    spans.emplace_back(line[i].xMin, line[i + n - 1].xMax);
                    i += n;
                }
                for (std::size_t t = 1; t < spans.size(); ++t)
                    EXPECT_GE(spans[t].first - spans[t - 1].second, 6.0) << "titles " << t << " and " << t + 1;
                EXPECT_LE(spans.back().second, frameRight);
                // The band rows under them: name, min, "-", max, peak, power, n.u., per cent.
                for (const auto& r : words) {
                    if (r.yMin <= w.yMin || r.yMin > w.yMin + 90 ||
                        !r.text.contains(QRegularExpression(QStringLiteral("^(ULF|VLF|LF|HF|VHF)$"))))
                        continue;
                    const std::vector<test_support::PdfWord> row = lineOf(r);
                    ASSERT_EQ(row.size(), 8u) << r.text.toStdString();
                    const std::pair<double, double> cells[5] = {{row[1].xMin, row[3].xMax},
                                                                {row[4].xMin, row[4].xMax},
                                                                {row[5].xMin, row[5].xMax},
                                                                {row[6].xMin, row[6].xMax},
                                                                {row[7].xMin, row[7].xMax}};
                    for (int c = 0; c < 5; ++c) {
                        const double centre = (cells[c].first + cells[c].second) / 2;
                        int nearest = 0;
                        for (int t = 1; t < 5; ++t) {
                            const auto d = [&](int u) {
                                return std::abs(centre - (spans[static_cast<std::size_t>(u)].first +
                                                          spans[static_cast<std::size_t>(u)].second) /
                                                             2);
                            };
                            if (d(t) < d(nearest)) nearest = t;
                        }
                        EXPECT_EQ(nearest, c) << r.text.toStdString() << " column " << c + 1;
                        EXPECT_LE(cells[c].second, frameRight);
                    }
                }
            }
            EXPECT_EQ(tables, 2);
        }
        Leave(page);
    }
}

}  // namespace
}  // namespace qumo_test
