#pragma once
// The import window of every format, put into the format's row of the table (formats.h) by InstallImportWindows,
// and what the dispatcher gives a window when it shows it (ImportWindowContext). Most formats show the import
// frame: their window fills a FrameConfig (their own <format>_window.h says how) and RunImportFrame shows the
// frame, writes the row's keys on "Continue" and starts the detection run. A format with a dialog of its own
// (EDF, Vitaport/Embla, WAV, the ADC separator) runs that dialog instead.
//
// A new format's window is a function of the table's ImportWindowFn type plus its line in InstallImportWindows.

#include <filesystem>
#include <functional>

#include "prep/import/formats.h"
#include "prep/import/import_settings.h"
#include "prep/import/ui/import_frame_dialog.h"

namespace prep_ui {
struct ConvertedEcg;
class TMainForm;
}  // namespace prep_ui

namespace prep_import_ui {
class ImportDispatcher;
}

namespace importer {

// What an import window is given besides its file.
struct ImportWindowContext {
    prep_ui::TMainForm& form;
    prep_import_ui::ImportDispatcher& dispatcher;
    TImportSettings& record;  // the format's settings record, as read from its section at the first Open
};

}  // namespace importer

namespace prep_import_ui {

// A frame for `file` of `format` with the band-pass of the detector set its detection run uses.
FrameConfig FrameFor(const importer::ImportWindowContext& context, const importer::FormatInfo& format,
                     const std::filesystem::path& file);

// Shows the import frame of `config`. "Back" reads the row's keys back into the record and returns false;
// "Continue" writes them, hands the work file (with the markers and the start time the frame gives) to the
// detection run and returns true. `copiesSourceSamples`: the frame's reader delivers the file's 16-bit words as
// they are (one-channel binary), so with no offset, gain, zero line or inversion the work file holds the source's
// bytes and the run may remove a raw recording's headers.
bool RunImportFrame(importer::ImportWindowContext& context, const importer::FormatInfo& format,
                    const std::filesystem::path& file, const FrameConfig& config, bool copiesSourceSamples = false);

// The end of a window that converts the channel into `targets` on "Continue" (the frame, the Data Translation
// window), once the user has left it. "Back" (`accepted` false) reads the row's keys back into `rec` and returns
// false. "Continue" takes `left` (the window's settings as it leaves them) with the source's folder into `rec`,
// writes the row's keys, hands the ECG work file converted at `rate`, completed by `complete` when set, to the
// detection run and returns true. `sourceToDelete` (the window's delete choice, empty for none) goes with it and is
// deleted only when the run commits the new recording.
bool EndConvertingWindow(prep_ui::TMainForm& form, const importer::FormatInfo& format,
                         const std::filesystem::path& file, const importer::ImportTargets& targets,
                         importer::TImportSettings& rec, bool accepted, const importer::TImportSettings& left, int rate,
                         const std::filesystem::path& sourceToDelete,
                         const std::function<void(prep_ui::ConvertedEcg&)>& complete = {});

// Puts each format's window into its row.
void InstallImportWindows();

}  // namespace prep_import_ui
