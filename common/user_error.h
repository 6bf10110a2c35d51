#pragma once
// A failure whose text is shown to the user as it stands (the window layer turns it into a message box).

#include <stdexcept>
#include <string>

namespace common {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace common
