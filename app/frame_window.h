#pragma once
// The hidden frame window "Venra 3.0": it owns the main form and ends the message loop when it
// is destroyed. It is never shown.

#include <memory>

#include "platform/dialog.h"

namespace venra::app {

// The frame window's procedure: destroyed -> the quit message with code 0; command 3 -> destroy.
int WNDPROC(platform::Dialog& frame, const platform::Message& message);

// Creates the frame window, hidden; null when it cannot be made.
std::unique_ptr<platform::Dialog> createFrameWindow();

}  // namespace venra::app
