#include "platform/dialog.h"

// Placeholder: the kit's first sources follow.
namespace venra::platform {

struct DialogState {};

class DialogWindow {};

Dialog::Dialog() : state_(std::make_shared<DialogState>()) {}
Dialog::~Dialog() = default;
int Dialog::runModal(std::string_view, Dialog*, DialogProc) { return -1; }
std::unique_ptr<Dialog> Dialog::createModeless(std::string_view, Dialog*, DialogProc) { return nullptr; }
void Dialog::end(int) {}
void Dialog::destroy() {}
bool Dialog::alive() const { return false; }
std::string Dialog::getText(int, int) const { return {}; }
void Dialog::setText(int, std::string_view) {}
void Dialog::setTextLimit(int, int) {}
void Dialog::setCaption(std::string_view) {}
bool Dialog::isChecked(int) const { return false; }
void Dialog::setChecked(int, bool) {}
bool Dialog::isEnabled(int) const { return false; }
void Dialog::setEnabled(int, bool) {}
bool Dialog::isVisible(int) const { return false; }
void Dialog::setVisible(int, bool) {}
void Dialog::setFocus(int) {}
int Dialog::focusId() const { return 0; }
bool Dialog::hasControl(int) const { return false; }
void Dialog::listClear(int) {}
int Dialog::listAdd(int, std::string_view, std::string_view) { return -1; }
int Dialog::listCount(int) const { return 0; }
int Dialog::listCurrent(int) const { return -1; }
void Dialog::listSetCurrent(int, int) {}
std::string Dialog::listItemText(int, int) const { return {}; }
void Dialog::setIcon(int, std::string_view) {}
void Dialog::scrollSetRange(int, int, int) {}
void Dialog::scrollSetPos(int, int) {}
int Dialog::scrollPos(int) const { return 0; }
void Dialog::postCommand(int, int) {}
void Dialog::postMessage(int, std::intptr_t, std::intptr_t) {}
void Dialog::show() {}
void Dialog::showInactive() {}
void Dialog::hide() {}
void Dialog::minimize() {}
void Dialog::restore() {}
bool Dialog::isMinimized() const { return false; }
void Dialog::raise() {}
void Dialog::setWindowEnabled(bool) {}
Rect Dialog::screenRect() const { return {}; }
Rect Dialog::controlScreenRect(int) const { return {}; }
void Dialog::setScreenRect(const Rect&) {}
void Dialog::trackMouse(bool) {}
void Dialog::setPaintHook(std::function<void(QPainter&)>) {}
void Dialog::repaint() {}
QWidget* Dialog::widget() const { return nullptr; }
QWidget* Dialog::control(int) const { return nullptr; }

}  // namespace venra::platform
