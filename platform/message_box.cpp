/*
 * Translates a style word into a Qt message box and the pressed button back into a result id.
 * messageBox picks one of three paths: an active ScriptedMessageBoxes answers first, a program
 * without a QApplication prints to standard error, and otherwise showBox runs a modal box. Where
 * no button was pressed or scripted, safeAnswer supplies the result.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

#include "platform/cp1252.h"

namespace venra::platform {
namespace {

ScriptedMessageBoxes* gScripted = nullptr;

// The low four bits select the button set and the next four the icon: 0x34 is Yes/No with the
// exclamation icon. Higher bits such as kMbSystemModal have no effect here.
unsigned buttonsOf(unsigned style) { return style & 0x0F; }

// The button an unattended box answers with: never the one that changes or deletes something.
int safeAnswer(unsigned style) {
  switch (buttonsOf(style)) {
    case kMbYesNo:
      return kIdNo;
    case kMbOkCancel:
    case kMbYesNoCancel:
      return kIdCancel;
    default:
      return kIdOk;
  }
}

QMessageBox::Icon iconOf(unsigned style) {
  switch (style & 0xF0) {
    case kMbIconStop:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconExclamation:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The box needs a top-level owner, so the focused control is replaced by its window. The result
// may be null, which leaves the box without an owner.
QWidget* focusOwner() {
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return QApplication::activeWindow();
}

int showBox(const QString& text, unsigned style, const QString& caption) {
  QMessageBox box(focusOwner());
  box.setIcon(iconOf(style));
  box.setWindowTitle(caption);
  box.setText(text);
  // Without this, Qt could take text containing tags for rich text.
  box.setTextFormat(Qt::PlainText);
  struct Choice {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<Choice> choices;
  switch (buttonsOf(style)) {
    case kMbOkCancel:
      choices = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case kMbYesNoCancel:
      choices = {
          {QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case kMbYesNo:
      choices = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
      break;
    default:
      choices = {{QMessageBox::Ok, kIdOk}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // The first choice, OK or Yes, is the one Enter presses.
  box.setDefaultButton(choices.front().button);
  box.exec();
  // Compared by button object, since exec's result is not used. If no choice matches, the fallback
  // below answers.
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices) {
    if (clicked == box.button(c.button)) return c.id;
  }
  return safeAnswer(style);
}

}  // namespace

int messageBox(std::string_view text, unsigned style, std::string_view caption) {
  if (gScripted != nullptr) {
    MessageBoxCall call{std::string(text), std::string(caption), style};
    // Recorded before the answer is worked out, so a responder already finds this call in calls().
    gScripted->calls_.push_back(call);
    return gScripted->answer(call);
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    const std::string title = caption.empty() ? std::string("venra") : cp1252ToUtf8(caption);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), cp1252ToUtf8(text).c_str());
    return safeAnswer(style);
  }
  const QString shownCaption =
      caption.empty() ? QGuiApplication::applicationDisplayName() : fromCp1252(caption);
  return showBox(fromCp1252(text), style, shownCaption);
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers)
    : answers_(std::move(answers)), previous_(gScripted) {
  gScripted = this;
}

ScriptedMessageBoxes::ScriptedMessageBoxes(Responder responder)
    : responder_(std::move(responder)), previous_(gScripted) {
  gScripted = this;
}

// Nested objects must go in reverse order of creation for this to restore the right one.
ScriptedMessageBoxes::~ScriptedMessageBoxes() { gScripted = previous_; }

std::vector<std::string> ScriptedMessageBoxes::texts() const {
  std::vector<std::string> out;
  for (const MessageBoxCall& c : calls_) out.push_back(c.text);
  return out;
}

// Answers are used up from the front and not checked against the box's buttons. With {6, 7}, three
// calls return 6, 7 and then safeAnswer's value. A responder, if set, answers alone.
int ScriptedMessageBoxes::answer(const MessageBoxCall& call) {
  if (responder_) return responder_(call);
  if (!answers_.empty()) {
    const int next = answers_.front();
    answers_.erase(answers_.begin());
    return next;
  }
  return safeAnswer(call.style);
}

}  // namespace venra::platform
