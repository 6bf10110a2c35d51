#pragma once
// File/Open of the preparation program while the import dialogs are not in place: an MIT/PhysioNet record (.hea)
// is converted into the ECG work file (first signal, 1000 units per mV, polarity chosen from the first seconds,
// band-pass on) and handed to the detection run.

#include "prep/shell/ui/main_form.h"

namespace rrqumo {

// The opener itself: asks for the header file, converts, runs the detection. Messages go through the prompter.
void OpenMitRecording(prep_ui::TMainForm& form);

// The MIT format of the File/Open dispatcher until its dialog is in place: converts the chosen header's record and
// runs the detection; false (after its message) when the record cannot be converted.
bool ImportMitRecord(prep_ui::TMainForm& form, const std::filesystem::path& header);

// The conversion alone: writes `work_file` and returns what the detection run needs.
prep_ui::ConvertedEcg ConvertMitRecord(const std::filesystem::path& header, const std::filesystem::path& work_file);

}  // namespace rrqumo
