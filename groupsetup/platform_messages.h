#pragma once
// The setup program's messages as the platform's message boxes (standard error without a
// display); while a box is open the conversation's messages keep arriving.

#include "groupsetup/setup_client.h"

namespace venra::groupsetup {

ShowMessage platformMessageBoxes();

// Whether a window system is there to show boxes on (an X or Wayland display; an offscreen
// platform would leave boxes that nobody can answer).
bool haveDisplay();

}  // namespace venra::groupsetup
