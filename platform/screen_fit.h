#pragma once
// Every top-level window opens wholly on the screen: its frame included, it lies within the
// screen's free area (without panels), shrunk to that area when it is larger.

class QSize;
class QWidget;

namespace venra::platform {

// Moves the window into the free area of its screen, shrinking it first when it is larger.
void keepOnScreen(QWidget* window);
// The room the window's contents may take on its screen: the free area without its frame.
QSize roomOnScreen(const QWidget* window);
// Places the window at the centre of the free area, then as keepOnScreen.
void centreOnScreen(QWidget* window);

}  // namespace venra::platform
