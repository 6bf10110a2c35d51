// The PVC view (one premature ventricular contraction at a time with its zoomed tachogram, TO and TS) and the
// HRT view (the tachogram averaged over all PVCs with its TO and TS).

#include "prep/shell/ui/main_form.h"

#include "common/numbers.h"
#include "common/ui/prompt.h"
#include "prep/shell/pvc_hrt.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <qcustomplot.h>

namespace prep_ui {

// Shared exit of sbPVCClick and sbHRTClick when the beat list holds no PVC. Both call it before
// layout_ changes, so the current layout stays, and both switches are released.
void TMainForm::ShowNoPvc() {
    common_ui::Inform(this, QString::fromLatin1(prep::kNoPvcMessage));
    action(QStringLiteral("sbPVCAction"))->setChecked(false);
    action(QStringLiteral("sbHRTAction"))->setChecked(false);
}

// The list is searched anew on each click, so beats edited since the last click count. layout_ is
// set before Velikost and currentPvc_ before NarisiPVC, which reads it at once.
void TMainForm::sbPVCClick() {
    pvcBeats_ = prep::PoisciPVC(s_.rec.beats.BeatRR);
    if (pvcBeats_.empty()) {
        ShowNoPvc();
        return;
    }
    action(QStringLiteral("sbPVCAction"))->setChecked(true);
    editorMode_ = viewerMode_ = false;
    pvcMarks_->data()->clear();
    viewerBeats_->data()->clear();
    rMarks_->data()->clear();
    layout_ = LayoutMode::Pvc;
    Velikost();
    currentPvc_ = 1;
    NarisiPVC();
}

// currentPvc_ counts from 1 and must lie between 1 and the size of pvcBeats_, because it becomes
// an index without a check. With 5 PVCs, number 1 reads pvcBeats_[0] and disables Firstbt and
// Prevbt.
void TMainForm::NarisiPVC() {
    const std::int64_t c = currentPvc_;
    const auto n = static_cast<std::int64_t>(pvcBeats_.size());
    const std::int64_t i = pvcBeats_[static_cast<std::size_t>(c - 1)];
    const auto& T = s_.rec.beats.BeatTime;
    const auto& RR = s_.rec.beats.BeatRR;
    label(QStringLiteral("Label5"))->setText(QString::fromStdString(prep::PvcPositionLabel(c, n)));
    button(QStringLiteral("Firstbt"))->setEnabled(c != 1);
    button(QStringLiteral("Prevbt"))->setEnabled(c != 1);
    button(QStringLiteral("Nextbt"))->setEnabled(c != n);
    button(QStringLiteral("Lastbt"))->setEnabled(c != n);

    const double xp = X(T[static_cast<std::size_t>(i)]);
    pvcShownMark_->setData({xp, xp}, {0, 10000}, true);
    // The centre has to be set before RedrawEcgMarker, which places its mark on the RR graph from
    // this value.
    s_.EcgWindowCentre = T[static_cast<std::size_t>(i)];
    NaloziSource();
    RedrawEcgMarker();

    // Zoom chart: x is the beat time without the recording's start.
    const bool hms = s_.settings.TimeAxisHMS;
    // In H:M:S mode the chart counts in days, so 43200 s becomes 0.5.
    auto zx = [&](std::int64_t k) {
        const double t = T[static_cast<std::size_t>(k)];
        return hms ? t / 86400.0 : t;
    };
    const prep::PvcTurbulence tu = prep::ComputePvcTurbulence(T, RR, i);
    // A PVC near either end of the recording has fewer neighbours than the full window; the limits
    // are clipped to existing beats, and both are inclusive.
    const std::int64_t lo = std::max<std::int64_t>(0, i + prep::kHrtFirstOffset);
    const std::int64_t hi = std::min<std::int64_t>(s_.rec.beats.LastBeatIndex(), i + prep::kHrtLastOffset);
    QVector<double> x, y;
    for (std::int64_t k = lo; k <= hi; ++k) x << zx(k), y << RR[static_cast<std::size_t>(k)];
    pvcIntervals_->setData(x, y, true);
    // The bar joins the interval of the PVC to the next one and sticks out by 5 % of their
    // difference at each end. With 600 and 1000, d is 40 and the bar runs from 580 to 1020.
    const double d = 0.1 * std::abs(RR[static_cast<std::size_t>(i + 1)] - RR[static_cast<std::size_t>(i)]);
    pvcBar_->setData({zx(i), zx(i)},
                     {RR[static_cast<std::size_t>(i)] - d / 2, RR[static_cast<std::size_t>(i + 1)] + d / 2}, true);
    // Cleared first, so that an incomplete window does not keep the lines of the PVC shown before.
    pvcLevelBefore_->data()->clear();
    pvcLevelAfter_->data()->clear();
    pvcTsLine_->data()->clear();
    // The levels and tsTime are dereferenced only in this branch; without a complete window the
    // intervals and the bar are still drawn.
    if (tu.windowComplete) {
        pvcLevelBefore_->setData({zx(i - 2), zx(i + 3)}, {*tu.levelBefore, *tu.levelBefore}, true);
        pvcLevelAfter_->setData({zx(i + 2), zx(i + 3)}, {*tu.levelAfter, *tu.levelAfter}, true);
        const prep::RegressionWindow& w = *tu.tsTime;
        // The fitted window spans five beats: a start of 2 covers i + 2 to i + 6.
        const std::int64_t a = i + w.start, b = i + w.start + 4;
        const double ta = T[static_cast<std::size_t>(a)], tb = T[static_cast<std::size_t>(b)];
        // The line is evaluated at T in seconds but placed at zx, since zx may be in days and
        // would not fit the slope.
        pvcTsLine_->setData({zx(a), zx(b)}, {w.slope * ta + w.intercept, w.slope * tb + w.intercept}, true);
    }
    // The labels are set outside the branch, so an incomplete window also replaces the texts of
    // the previous PVC.
    label(QStringLiteral("LabelTO"))->setText(QString::fromStdString(prep::PvcToLabel(c, tu.TO)));
    label(QStringLiteral("LabelTS"))->setText(QString::fromStdString(prep::PvcTsTimeLabel(c, tu.tsTime)));
    label(QStringLiteral("LabelTS1"))->setText(QString::fromStdString(prep::PvcTsBeatLabel(c, tu.tsBeat)));
    pvcChart_->xAxis->setRange(x.front(), x.back());
    // Fitting to the data comes before the margins, which it would otherwise overwrite. A y range
    // of 600 to 1000 widens by 1.15 about its centre to 570 to 1030.
    pvcChart_->rescaleAxes();
    pvcChart_->yAxis->scaleRange(1.15);
    pvcChart_->xAxis->scaleRange(1.05);
    pvcChart_->replot();
    rrChart_->replot();
}

void TMainForm::FirstbtClick() {
    currentPvc_ = 1;
    NarisiPVC();
}

void TMainForm::PrevbtClick() {
    if (currentPvc_ < 2) return;
    --currentPvc_;
    NarisiPVC();
}

void TMainForm::NextbtClick() {
    if (currentPvc_ >= static_cast<std::int64_t>(pvcBeats_.size())) return;
    ++currentPvc_;
    NarisiPVC();
}

void TMainForm::LastbtClick() {
    currentPvc_ = static_cast<std::int64_t>(pvcBeats_.size());
    NarisiPVC();
}

void TMainForm::sbHRTClick() {
    pvcBeats_ = prep::PoisciPVC(s_.rec.beats.BeatRR);
    if (pvcBeats_.empty()) {
        ShowNoPvc();
        return;
    }
    action(QStringLiteral("sbHRTAction"))->setChecked(true);
    editorMode_ = viewerMode_ = false;
    layout_ = LayoutMode::Hrt;
    pvcShownMark_->data()->clear();
    viewerBeats_->data()->clear();
    Velikost();
    // One vertical mark per PVC on the RR graph.
    QVector<double> mx, my;
    // Each PVC adds three points at one x; the NaN breaks the line, so that neighbouring marks are
    // not joined by a diagonal.
    for (std::int64_t i : pvcBeats_) {
        const double x = X(s_.rec.beats.BeatTime[static_cast<std::size_t>(i)]);
        mx << x << x << x;
        my << -40000 << 40000 << qQNaN();
    }
    pvcMarks_->setData(mx, my, true);
    rrChart_->replot();

    const auto hrt = prep::ComputeHrtAverage(s_.rec.beats.BeatRR, pvcBeats_);
    hrtAverage_->data()->clear();
    hrtLevelBefore_->data()->clear();
    hrtLevelAfter_->data()->clear();
    hrtTsLine_->data()->clear();
    if (hrt) {
        QVector<double> x, y;
        // Here x is the beat offset from the PVC, not a time, because the average combines PVCs
        // from different moments.
        for (int k = prep::kHrtFirstOffset; k <= prep::kHrtLastOffset; ++k) x << k, y << hrt->AveragedAt(k);
        hrtAverage_->setData(x, y, true);
        hrtLevelBefore_->setData({-2, 3}, {hrt->levelBefore, hrt->levelBefore}, true);
        hrtLevelAfter_->setData({2, 3}, {hrt->levelAfter, hrt->levelAfter}, true);
        // TS is fitted against beat offsets. With start 2, slope 5 and intercept 900 the line goes
        // from 910 at beat 2 to 930 at beat 6.
        const double s = hrt->TS.start;
        hrtTsLine_->setData({s, s + 4},
                            {hrt->TS.slope * s + hrt->TS.intercept, hrt->TS.slope * (s + 4) + hrt->TS.intercept}, true);
    }
    label(QStringLiteral("LabelTOA"))->setText(QString::fromStdString(prep::HrtToLabel(hrt)));
    label(QStringLiteral("LabelTSa"))->setText(QString::fromStdString(prep::HrtTsLabel(hrt)));
    hrtChart_->rescaleAxes();
    // Set after rescaleAxes, so the x axis shows the whole window with half a beat of margin even
    // when there is no average.
    hrtChart_->xAxis->setRange(prep::kHrtFirstOffset - 0.5, prep::kHrtLastOffset + 0.5);
    hrtChart_->yAxis->scaleRange(1.2);
    hrtChart_->replot();
}

}  // namespace prep_ui
