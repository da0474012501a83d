#pragma once
// The indicator bitmaps of the main form ("BNOTIZ", "KNOTIZ", "BFOTO", "KFOTO"), loaded at
// start-up and released by the exit command. The form shows them by name (main_form.h).

namespace venra::app {

// Loads the four icons; false when one of them is missing from the resources.
bool loadIndicatorBitmaps();
void releaseIndicatorBitmaps();
bool indicatorBitmapsLoaded();

}  // namespace venra::app
