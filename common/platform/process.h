#pragma once
// Starting a helper program (the help viewer, the analysis program from the preparation program) without waiting
// for it: the program and each argument are passed as they are, with no shell, no command-line text and no
// length limit.

#include <string>
#include <vector>

namespace platform {

// True when the program was started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments = {});

}  // namespace platform
