#pragma once
// The picture window "BILD": a frameless window owned by the main form that lies over the
// form's picture area (left of scroll bar 630, above scroll bar 631). What it shows comes with
// the picture display; here it is placed, shown, hidden and ended.

#include <memory>

#include "platform/dialog.h"

namespace venra::app {

struct MainForm;

// The picture window's procedure: it starts disabled; its end posts the quit message.
int BILD(platform::Dialog& window, const platform::Message& message);

// Creates the picture window owned by the form (not yet shown); null when it cannot be made.
std::unique_ptr<platform::Dialog> createPictureWindow(MainForm& form);

// Moves the picture window over the form's picture area and shows it without activating it:
// at the left edge of 631 and the top of 630, as wide as 631 less its height, as high as 630.
void placePictureWindow(MainForm& form);

// Hides the picture window (the form was minimized).
void hidePictureWindow(MainForm& form);

}  // namespace venra::app
