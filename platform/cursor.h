#pragma once
// The program-wide mouse cursor: arrow, wait (hourglass) and cross-hair.

namespace venra::platform {

enum class CursorShape { kArrow, kWait, kCross };

// Sets the cursor shown over every window of the program until the next call; kArrow
// returns to each widget's own cursor.
void setCursor(CursorShape shape);
CursorShape currentCursor();

// Shows the wait cursor for its lifetime, then the cursor that was set before.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CursorShape previous_;
};

}  // namespace venra::platform
