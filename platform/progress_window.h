#pragma once
// A progress window over an owner for a long run that keeps the program responsive: a text,
// a count "done of total" with its bar, and a Cancel button ("Abbrechen").

#include <functional>
#include <memory>
#include <string_view>

class QProgressDialog;

namespace venra::platform {

class Dialog;

class ProgressWindow {
 public:
  // onCancel runs when the user presses Cancel or closes the window.
  ProgressWindow(Dialog* owner, std::string_view title, std::function<void()> onCancel);
  ~ProgressWindow();
  // text in Windows-1252 bytes.
  void show(std::string_view text, int done, int total);
  // Presses Cancel as the user would (tests).
  void pressCancel();
  // The shown text (Windows-1252 bytes).
  std::string text() const;

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

// The progress window now shown, or null (tests).
ProgressWindow* currentProgressWindow();

}  // namespace venra::platform
