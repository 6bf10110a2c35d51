#pragma once
// The application-wide names of the preparation program, set once at start before any window exists.

namespace rrqumo {

// Application and organisation names (they place the per-user settings). No display name is set: the window
// system would append it to every window's title, and each window shows its own caption.
void SetUpApplication();

}  // namespace rrqumo
