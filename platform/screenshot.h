#pragma once
// Renders a window to a PNG file, for the screenshot tests.

#include <string>

class QWidget;

namespace venra::platform {

class Dialog;

// Draws the window (with its frame-less client area and all controls) into `path`.
// Returns "" on success, else why it failed (no window, nothing drawn, file not written).
std::string saveWindowPng(QWidget* window, const std::string& path);
std::string saveWindowPng(const Dialog& dialog, const std::string& path);

}  // namespace venra::platform
