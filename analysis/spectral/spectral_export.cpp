/*
 * Formats finished FFT and autoregressive results as text, which WriteExport then passes to the
 * file writer in one piece. FftExportText and ARExportText each collect lines in a Lines object,
 * in one of three shapes: a list of frequencies and values for Density, tables with headings for
 * BandTable, and bare band rows for any other form. Both write period 1 before period 2 and share
 * the helpers for times, band rows and ratios. Separator lines hold one or two spaces and are part
 * of the layout.
 */
#include "analysis/spectral/spectral_export.h"

#include "analysis/shell/time_axis.h"
#include "analysis/spectral/band_texts.h"
#include "common/atomic_file.h"
#include "common/numbers.h"

namespace spectral {
namespace {

// Ends each line with CR LF, whatever the platform. Take moves the text out, so it must be the
// last call.
class Lines {
public:
    void operator()(const std::string& line) {
        text_ += line;
        text_ += "\r\n";
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// RecordingStart counts in days. With RecordingStart 0.5 and 90 seconds, the offset form passes
// 0.5 + 90 / 86400 as clock time, which is 12:01:30, or else gives 43290 s with two decimals.
// Durations pass offset = false, so the start of the recording is not added.
std::string TimeText(const ExportHeader& h, double seconds, bool offset) {
    if (h.TimeAxisHMS) return shell::ClockText((offset ? h.RecordingStart : 0.0) + seconds / 86400.0);
    return common::FormatFixed((offset ? h.RecordingStart * 86400.0 : 0.0) + seconds, 2) + " s";
}

void BandRows(Lines& out, const BandTable& table, const std::array<BandResult, kBandCount>& bands, double total,
              int powerDecimals) {
    // A zero, NaN or infinite total writes no rows; headings the caller has already written stay,
    // with an empty table below.
    if (total == 0 || !std::isfinite(total)) return;
    // A band must be enabled both in the result and in the table, so one switched off since the
    // computation is left out.
    for (int b = 0; b < kBandCount; ++b)
        if (bands[static_cast<std::size_t>(b)].enabled && table.BandEnabled[static_cast<std::size_t>(b)])
            out(ExportBandRow(table, b, bands[static_cast<std::size_t>(b)], total, powerDecimals));
}

void RatioLines(Lines& out, const std::array<BandResult, kBandCount>& bands, const Ratios& ratios) {
    for (const std::string& line : ExportRatioLines(bands[kLF].BandArea, bands[kHF].BandArea, ratios)) out(line);
}

constexpr const char* kColumnHeader = "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ";

}  // namespace

// The end comes from the number of samples used, not from the period's set end: t0 = 100 with 1024
// samples at 0.5 s ends at 612. With N = 0 both times are equal.
std::string FromToLine(const ExportHeader& h, double t0, std::int64_t N) {
    const double length = static_cast<double>(N) * h.ResampleInterval;
    return " from " + TimeText(h, t0, true) + " to " + TimeText(h, t0 + length, true);
}

std::string DurationLine(const ExportHeader& h, std::int64_t N) {
    return " duration= " + TimeText(h, static_cast<double>(N) * h.ResampleInterval, false);
}

// The band table and both period pointers must be set. FFTWindowIndex must be 0..11 and
// FFTSpectrumType 1..3, as both index the name tables directly.
std::string FftExportText(const ExportHeader& header, const FftExportInput& in, ExportForm form) {
    Lines out;
    const BandTable& table = *in.bands;
    const auto resolution = [&](int p) {
        const FftPeriodResult& r = *in.periods[p];
        std::string line = "(";
        line += std::to_string(r.slice.SpectrumLength);
        line += " data points, ";
        line += WindowNames[static_cast<std::size_t>(in.FFTWindowIndex)];
        line += " Window, res.=" + FixedOrDash(r.FFTLineSpacing, 4) + " Hz/line)";
        return line;
    };
    const auto period = [&](int p) {
        out(shell::PeriodNames[p]);
        out(FromToLine(header, header.PeriodStart[p], in.periods[p]->slice.SpectrumLength));
        out(DurationLine(header, in.periods[p]->slice.SpectrumLength));
        out("  ");
        out(resolution(p));
    };
    const std::string title = "RR " + SpectrumTypeNames[in.FFTSpectrumType] + " Spectrum";
    const std::string fileLine = "of " + header.fileName;

    if (form == ExportForm::Density) {
        const std::string unit = in.FFTNormalized
                                     ? std::string("Freq.(Hz)  Normalized units(n.u.)")
                                     : "Freq.(Hz)  Absolute units(" + SpectrumUnitsSec[in.FFTSpectrumType] + ")";
        const auto lines = [&](const FftPeriodResult& r) {
            // Frequencies rise with v, so the loop can stop at the first line above freqMax; both
            // limits are inclusive. A period without a spectrum has L = 0 and lists nothing.
            for (std::int64_t v = 0; v < r.L && r.Frequency(v) <= in.freqMax; ++v)
                if (r.Frequency(v) >= in.freqMin)
                    out(common::FormatFixed(r.Frequency(v), 5) + "  " + FixedOrDash(r.Displayed(v), 7));
        };
        out(title);
        out(fileLine);
        out("  ");
        period(1);
        out("  ");
        out(unit);
        out("  ");
        out("  ");
        lines(*in.periods[1]);
        out("  ");
        out("  ");
        // The separators differ from those of period 1, where a single one precedes the unit line,
        // so one loop body would not reproduce both blocks.
        period(2);
        out("  ");
        out("  ");
        out(unit);
        out("  ");
        out("  ");
        lines(*in.periods[2]);
        return out.Take();
    }

    // Without headings, the rows of the two periods follow each other directly.
    const bool header2 = form == ExportForm::BandTable;
    for (int p = 1; p <= 2; ++p) {
        const FftPeriodResult& r = *in.periods[p];
        if (header2) {
            if (p == 1) {
                out(title);
                out(fileLine);
                out("  ");
                out(" ");
            } else {
                out("  ");
            }
            period(p);
            out(" ");
            if (p == 2) out(" ");
            RatioLines(out, r.bands, r.ratios);
            out(" ");
            out(kColumnHeader);
            out(" ");
        }
        BandRows(out, table, r.bands, r.totals.TotalArea, 2);
    }
    return out.Take();
}

std::string ARExportText(const ExportHeader& header, const ARExportInput& in, ExportForm form) {
    Lines out;
    const BandTable& table = *in.bands;
    const auto block = [&](int p) {
        const ARPeriodResult& r = *in.periods[p];
        out("  ");
        out("  ");
        out(shell::PeriodNames[p]);
        out(FromToLine(header, header.PeriodStart[p], r.slice.SpectrumLength));
        out(DurationLine(header, r.slice.SpectrumLength));
        out("  ");
        std::string line = "(";
        line += std::to_string(r.slice.SpectrumLength);
        line += " data points,   order = " + std::to_string(r.order);
        line += "   res.=" + FixedOrDash(r.ARLineSpacing, 4) + " Hz)";
        out(line);
    };
    const std::string title = "RR " + SpectrumTypeNames[4] + " Spectrum";
    const std::string fileLine = "of " + header.fileName;

    if (form == ExportForm::Density) {
        const std::string unit = in.ARNormalized ? std::string("Freq.(Hz)  Normalized units(n.u.)")
                                                 : std::string("Freq.(Hz)  Absolute units(") +
                                                       (in.fineSampling ? "ms*ms/Hz" : "s*s/Hz") + ")";
        out(title);
        out(fileLine);
        for (int p = 1; p <= 2; ++p) {
            const ARPeriodResult& r = *in.periods[p];
            block(p);
            out("  ");
            out(unit);
            out("  ");
            for (std::int64_t i = 1; i <= r.M; ++i)
                out(common::FormatFixed(static_cast<double>(i) / r.R, 5) + "  " + FixedOrDash(r.Displayed(i), 7));
        }
        return out.Take();
    }

    const bool header2 = form == ExportForm::BandTable;
    if (header2) {
        out(title);
        out(fileLine);
    }
    for (int p = 1; p <= 2; ++p) {
        const ARPeriodResult& r = *in.periods[p];
        if (header2) {
            block(p);
            out(" ");
            RatioLines(out, r.bands, r.ratios);
            out(" ");
            out(kColumnHeader);
            out(" ");
        }
        // AWAKE powers with two decimals, SLEEP powers with three.
        BandRows(out, table, r.bands, r.totals.TotalArea, p == 1 ? 2 : 3);
    }
    return out.Take();
}

void WriteExport(const std::filesystem::path& path, const std::string& text) { common::WriteFileAtomic(path, text); }

}  // namespace spectral
