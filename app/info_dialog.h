#pragma once
// The Info dialog "INFO": product and version, shown at start-up and by command 101.

#include "platform/dialog.h"

namespace venra::app {

inline constexpr int kInfoProductId = 100;
inline constexpr int kInfoVersionId = 101;
inline constexpr const char* kInfoProductText = "Venra A.I.S";
inline constexpr const char* kInfoVersionText = "Version 3.0";

// The dialog procedure: fills the two lines (and reads the settings), ends with OK.
int INFO(platform::Dialog& dialog, const platform::Message& message);

// Runs the Info dialog modally over owner (may be null) until the user closes it.
void runInfoDialog(platform::Dialog* owner);

}  // namespace venra::app
