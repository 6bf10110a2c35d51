/*
 * Builds the widgets that the import windows have in common and carries out the steps they share:
 * filtering a preview, checking a rate, running a conversion and deciding whether the source is to
 * go. The Add functions create their widgets under the given parent and append them to the given
 * layout; connecting signals is left to the window. A conversion runs on the calling thread and
 * handles events from its progress callback, so the window's two flags are the link between a
 * button click and the running loop. Errors of a conversion, of the delete question and of the
 * rate check end here as a message or a text, while the preview filter lets them through.
 */
#include "prep/import/ui/import_controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/numbers.h"
#include "common/ui/prompt.h"
#include "prep/shell/butterworth_filter.h"
#include "prep/shell/detection_run.h"
#include "prep/shell/rr_work_file.h"
#include "prep/shell/session.h"
#include "prep/shell/ui/main_form.h"

namespace prep_import_ui {

void AddFormCaption(QWidget* parent, QBoxLayout* into, const QString& text) {
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(QStringLiteral("FormCaption"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    into->addWidget(caption);
}

std::vector<double> BandPassedPreview(std::span<const double> raw, double toWork, double lowFreq, double highFreq,
                                      double rate) {
    // A factor of zero, infinity or NaN could not be divided out again below, so the preview is
    // then filtered in its own units.
    if (!(std::isfinite(toWork) && toWork != 0.0)) toWork = 1.0;
    std::vector<double> scaled(raw.begin(), raw.end());
    // With toWork 200 a raw 0.5 enters the filter as 100, and a filtered 80 comes back as 0.4.
    for (double& v : scaled) v *= toWork;
    std::vector<double> shown(scaled.size());
    // The last argument is the sample interval in seconds, 0.004 at 250 Hz, so the caller must
    // pass a rate above zero.
    prep::FilterBuffer(prep::FilterKind::BandPass, scaled, shown, 0, lowFreq, highFreq, 1.0 / rate);
    for (double& v : shown) v /= toWork;
    return shown;
}

QCustomPlot* AddPreviewChart(QWidget* parent, QBoxLayout* into) {
    auto* chart = new QCustomPlot(parent);
    chart->setObjectName(QStringLiteral("Chart1"));
    chart->setMinimumSize(640, 260);
    chart->setBackground(QColor(93, 93, 93));
    chart->xAxis->setLabel(QStringLiteral("s"));
    // The order of the two addGraph calls fixes the indexes: drawing code puts the signal into
    // graph 0 and the zero line into graph 1.
    chart->addGraph()->setPen(QPen(Qt::yellow));           // Series1: the preview
    chart->addGraph()->setPen(QPen(QColor(Qt::gray), 4));  // Series2: the zero line
    into->addWidget(chart);
    return chart;
}

QButtonGroup* AddDeleteSourceGroup(QWidget* parent, QBoxLayout* into, const QString& title, int choice) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* boxLayout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    const QString names[] = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Ask me!")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(names[i], box);
        // The loop index becomes the button id, which the window reads back with checkedId as the
        // stored choice: 0 for "Yes", 1 for "No", 2 for "Ask me!".
        group->addButton(r, i);
        boxLayout->addWidget(r);
    }
    // The clamp keeps the lookup from returning null for a stored value out of range: a 7 checks
    // "Ask me!".
    group->button(std::clamp(choice, 0, 2))->setChecked(true);
    into->addWidget(box);
    return group;
}

QLabel* AddMessageLabel(QWidget* parent, QBoxLayout* into, const QString& objectName, int lines) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The margin counts twice, for top and bottom: two lines at a spacing of 16 pixels with a
    // margin of 3 reserve 38 pixels.
    label->setMinimumHeight(lines * label->fontMetrics().lineSpacing() + 2 * label->margin());
    ShowLabelText(label, QString(), MessageKind::kRefusal);
    into->addWidget(label);
    return label;
}

void ShowLabelText(QLabel* label, const QString& text, MessageKind kind) {
    switch (kind) {
        case MessageKind::kFact:
            // An empty style sheet removes the colour a previous warning or refusal left on the
            // label.
            label->setStyleSheet(QString());
            break;
        case MessageKind::kWarning:
            label->setStyleSheet(QStringLiteral("color: #8c5000"));
            break;
        case MessageKind::kRefusal:
            label->setStyleSheet(QStringLiteral("color: #a00000"));
            break;
    }
    label->setText(text);
}

QProgressBar* AddHiddenProgress(QWidget* parent, QBoxLayout* into) {
    auto* progress = new QProgressBar(parent);
    progress->setRange(0, 100);
    // Its place is kept while it is hidden: a conversion that shows it, and fails, leaves the window's size.
    QSizePolicy policy = progress->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(policy);
    progress->hide();
    into->addWidget(progress);
    return progress;
}

ContinueBackButtons AddContinueBackRow(QWidget* parent, QBoxLayout* into, QWidget* leading) {
    ContinueBackButtons b;
    auto* row = new QHBoxLayout;
    b.ok = new QPushButton(QStringLiteral("Continue"), parent);
    b.ok->setObjectName(QStringLiteral("OKBtn"));
    b.ok->setDefault(true);
    b.back = new QPushButton(QStringLiteral("Back"), parent);
    b.back->setObjectName(QStringLiteral("CancelBtn"));
    if (leading) row->addWidget(leading);
    row->addStretch();
    row->addWidget(b.ok);
    row->addWidget(b.back);
    into->addLayout(row);
    return b;
}

std::optional<importer::ConversionResult> RunConversionWithProgress(
    QWidget* parent, QPushButton* ok, QProgressBar* progress, bool& converting, bool& cancelRequested,
    const std::function<importer::ConversionResult(const importer::ProgressFn&)>& convert) {
    // Both flags are set before the conversion starts, because clicks are handled while it runs:
    // "Back" must find `converting` set, and a cancel left from an earlier run must not stop this
    // one at its first report.
    converting = true;
    cancelRequested = false;
    ok->setEnabled(false);
    progress->setValue(0);
    progress->show();
    std::optional<importer::ConversionResult> r;
    try {
        r = convert([progress, &cancelRequested](int p) {
            progress->setValue(p);
            // Delivers pending clicks and repaints between two steps. A handler that sets
            // `cancelRequested` here makes the next line return false, which asks the conversion
            // to stop; the disabled `ok` keeps a second run from starting inside this one.
            QApplication::processEvents();
            return !cancelRequested;
        });
    } catch (const std::exception& e) {
        // The window is put back into its idle state before the message is shown, not after the
        // user has closed it.
        converting = false;
        progress->hide();
        ok->setEnabled(true);
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // A cancelled run comes through here too and returns a result, so callers must test both the
    // optional and its `cancelled` flag.
    converting = false;
    progress->hide();
    ok->setEnabled(true);
    return r;
}

std::filesystem::path SourceToDeleteOnCommit(QWidget* parent, importer::DeleteSourceChoice choice,
                                             const std::filesystem::path& source,
                                             const importer::ImportTargets& targets, std::int64_t samples) {
    try {
        // Named as it is written: on a file system that tells case apart, another case names another file.
        const QString name = QString::fromStdString(source.filename().string());
        if (importer::DeleteSourceWanted(choice, source, targets, samples, [&] {
                return common_ui::AskYesNo(parent, QStringLiteral("Do you really want to delete %1?").arg(name));
            }))
            return source;
    } catch (const std::exception& e) {
        common_ui::ShowError(parent, QString::fromUtf8(e.what()));
    }
    // A "no" and a failure both end in the empty path, which stands for keeping the file.
    return {};
}

importer::ImportTargets ImportTargetsOf(const prep::PrepSession& session) {
    // The import converts beside the work files of the recording in hand, which stay until the new one has beats.
    const std::filesystem::path stage = prep::ImportWorkDir(session.paths.WorkDir);
    return {stage / prep::kEcgWorkFileName, stage / prep::kMarkerWorkFileName};
}

QString RateRefusal(double rate, const importer::RunFilter& filter) {
    // The check uses the whole rate, since that is what the work file carries, not the channel's
    // own figure.
    const int whole = importer::RoundRate(rate);
    try {
        importer::CheckImportRate(whole, filter);
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        // The sentence is added only when rounding changed the rate and left at least 1 Hz. If
        // 99.6 is taken as 100, it reads "takes the channel's 99.6 Hz as 100 Hz".
        if (rate != whole && whole >= 1)
            text += QStringLiteral(" The ECG work file takes the channel's %1 Hz as %2 Hz.")
                        .arg(QString::fromStdString(common::FormatShortest(rate)))
                        .arg(whole);
        return text;
    }
    return {};
}

importer::RunFilter RunFilterOf(const prep::PrepSession& session, int formatCode, bool on) {
    // The cut-offs are looked up by format code, so the same session can give different bands for
    // two formats.
    const prep::TDetectorParams& p = session.settings.detector.ForFormat(formatCode);
    return {on, p.LowFreq, p.HighFreq};
}

prep_ui::ConvertedEcg ImportedEcg(const std::filesystem::path& ecgWorkFile, int rate,
                                  const std::filesystem::path& source, int formatCode, bool filter, int sourceKind) {
    prep_ui::ConvertedEcg ecg;
    ecg.ecgWorkFile = ecgWorkFile;
    ecg.rateHz = rate;
    ecg.sourceFile = source;
    ecg.formatCode = formatCode;
    ecg.sourceKind = sourceKind;
    ecg.filter = filter;
    return ecg;
}

}  // namespace prep_import_ui
