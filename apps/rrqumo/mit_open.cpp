/*
 * Turns the first signal of an MIT record into the ECG work file and starts the detection run on
 * it. ConvertMitRecord derives gain and polarity from the record, lets MIT2TMP write the file and
 * returns a ConvertedEcg that points to it. Both form-based entry points convert into the
 * session's EcgWorkFilePath and call RunDetection only after the conversion has succeeded; a
 * failed one ends in a message.
 */
#include "apps/rrqumo/mit_open.h"

#include "common/numbers.h"
#include "common/ui/busy_cursor.h"
#include "common/ui/prompt.h"
#include "prep/import/mit_record.h"

#include <algorithm>
#include <cctype>

namespace rrqumo {

namespace {

constexpr int kMitFormatCode = 12;

// ADC units per mV of a header's gain field ("200", "2281/mV", "200(1024)/mV"); 200 when absent or 0.
double UnitsPerMv(const importer::MitRecord& rec) {
    const std::string& text = rec.Header().signalList.front().gainText;
    // The scan stops at the first character that is no digit or point, so "200(1024)/mV" yields
    // 200 and the bracketed part is ignored.
    std::size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    const auto g = common::ParseDouble(text.substr(0, end));
    double gain = g && *g > 0 ? *g : 200.0;
    // A gain per microvolt is 1000 times larger per millivolt: "2/uV" becomes 2000.
    if (text.find("/uV") != std::string::npos) gain *= 1000.0;
    // Format 80 samples are handed on multiplied by 16, so a gain of 200 counts as 3200.
    return gain * (rec.Format() == 80 ? 16.0 : 1.0);
}

// Inverted when the deepest deflection below the median is larger than the highest one above it.
bool LooksInverted(const importer::MitRecord& rec) {
    const std::vector<double> p = importer::ReadMitPreview(rec, 4000).front();
    // The median lookup below needs at least one sample.
    if (p.empty()) return false;
    std::vector<double> sorted = p;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto [mn, mx] = std::minmax_element(p.begin(), p.end());
    return median - *mn > *mx - median;
}

}  // namespace

prep_ui::ConvertedEcg ConvertMitRecord(const std::filesystem::path& header, const std::filesystem::path& work_file) {
    const importer::MitRecord rec = importer::MitRecord::Open(header);
    importer::SampleMapping mapping;
    // With 200 units per mV the factor is 5, so 1 mV comes out as 1000.
    mapping.gain = 1000.0 / UnitsPerMv(rec);
    mapping.invert = LooksInverted(rec);
    importer::MIT2TMP(rec, 0, mapping, work_file);
    prep_ui::ConvertedEcg c;
    c.ecgWorkFile = work_file;
    c.rateHz = rec.RoundedRate();
    c.sourceFile = header;
    c.formatCode = kMitFormatCode;
    c.filter = true;
    return c;
}

bool ImportMitRecord(prep_ui::TMainForm& form, const std::filesystem::path& header) {
    prep_ui::ConvertedEcg c;
    try {
        // Its scope ends before the catch block runs, so the message is not shown under it.
        common_ui::BusyCursor busy;
        c = ConvertMitRecord(header, form.Session().paths.EcgWorkFilePath);
    } catch (const std::exception& e) {
        common_ui::ShowError(&form, QString::fromUtf8(e.what()));
        return false;
    }
    form.RunDetection(c);
    return true;
}

void OpenMitRecording(prep_ui::TMainForm& form) {
    prep::PrepSession& s = form.Session();
    int filter = 1;
    // A file named on the command line is taken as it stands (the reader says when it is no MIT header).
    QString name = form.TakeCommandLineFile();
    if (name.isEmpty())
        name =
            common_ui::Prompts().OpenFileName(&form, QStringLiteral("Open"), QString::fromStdString(s.settings.EcgDir),
                                              {QStringLiteral("MIT/PhysioNet format (*.hea)")}, &filter);
    if (name.isEmpty()) return;
    prep_ui::ConvertedEcg c;
    try {
        common_ui::BusyCursor busy;
        c = ConvertMitRecord(name.toStdString(), s.paths.EcgWorkFilePath);
    } catch (const std::exception& e) {
        common_ui::ShowError(&form, QString::fromUtf8(e.what()));
        return;
    }
    form.RunDetection(c);
}

}  // namespace rrqumo
