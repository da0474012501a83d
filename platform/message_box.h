#pragma once
// Message boxes in the original platform's terms: a style word in, the pressed button's id out.
// Owner: the window with the input focus (or the active window). Caption: the application's
// display name unless one is given. Without a QApplication (no display) the text goes to
// standard error and the box answers as if its safe button was pressed (OK, or No).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace venra::platform {

// Style words (combinable: one button set | one icon).
inline constexpr unsigned kMbOk = 0x00, kMbOkCancel = 0x01, kMbYesNoCancel = 0x03, kMbYesNo = 0x04;
inline constexpr unsigned kMbIconStop = 0x10, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30,
                          kMbIconInformation = 0x40;
inline constexpr unsigned kMbSystemModal = 0x1000;

// Results.
inline constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7;

// text and caption are Windows-1252 bytes; an empty caption means the application's name.
int messageBox(std::string_view text, unsigned style, std::string_view caption = {});

// Test seam: while a ScriptedMessageBoxes lives, boxes are not shown; each call is recorded
// and answered by the responder (or, without one, by the next of `answers`, then by the safe
// button).
struct MessageBoxCall {
  std::string text;     // Windows-1252 bytes as passed
  std::string caption;  // as passed (empty = application's name)
  unsigned style = 0;
};

class ScriptedMessageBoxes {
 public:
  using Responder = std::function<int(const MessageBoxCall&)>;
  explicit ScriptedMessageBoxes(std::vector<int> answers = {});
  explicit ScriptedMessageBoxes(Responder responder);
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  const std::vector<MessageBoxCall>& calls() const { return calls_; }
  // The texts of all boxes shown so far, in order.
  std::vector<std::string> texts() const;

 private:
  friend int messageBox(std::string_view, unsigned, std::string_view);
  int answer(const MessageBoxCall& call);
  Responder responder_;
  std::vector<int> answers_;
  std::vector<MessageBoxCall> calls_;
  ScriptedMessageBoxes* previous_ = nullptr;
};

}  // namespace venra::platform
