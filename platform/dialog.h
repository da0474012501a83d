#pragma once
// The dialog kit: windows made from Qt Designer templates, run by a dialog procedure that
// receives messages and talks to its controls by numeric id.
//
// Templates: `:/templates/<name in lower case>.ui` (embed them with venra_add_templates, see
// cmake/VenraTemplates.cmake). Every control and every menu action carries its id as the
// dynamic int property `id`; objects without it are not addressable. Further optional
// properties read from the template:
//   `command` (int) on a QLabel: a click on the label sends that command (code kClicked);
//   `sorted` (bool) on a QComboBox or QListWidget: items added are kept in sorted order;
//   `manualCheck` (bool) on a check box or radio button: a click only sends the command, the
//                procedure sets the check mark itself (menu actions always behave so);
//   `iconColumn` (bool) on a QListWidget: items added without an icon keep the icon's room
//                (the list's iconSize), so all item texts start at one x;
//   `keepPlace` (bool) on any control: the layout keeps its room while it is hidden;
//   `elide` (bool) on a button: one height and its minimum width, whatever its caption;
//                a longer caption is cut with an ellipsis, its whole text is the tooltip;
//   `frameless` (bool) on the template's root: a tool window without frame that shows without
//                taking the focus (the picture window);
//   `startHidden` (bool) on the template's root: createModeless does not show the window;
//   `unicode` (bool) on a QLineEdit: takes any character (read it with getTextUtf8), for
//                texts that are never stored, like what the user searches for;
//   `listKeys` (int) on a QLineEdit: Up, Down, Page Up and Page Down move the current row of
//                the list or table with that id, so that typing and choosing need no Tab.
// A QTreeWidget is a table: its columns come from the template, its rows from tableSetRows;
// the list functions below act on its rows.
// A QMenuBar anywhere in the template becomes the window's menu bar. A button and a menu
// action with the same id send the same command; setEnabled/setChecked act on both.
//
// Captions set on buttons, group boxes and menu items are shown as they are: an "&" in them is
// a character, never an accelerator (data_caption.h).
//
// Texts cross the kit as Windows-1252 byte strings. Editable fields refuse characters that
// have no Windows-1252 byte (with a visible hint), so what the procedure reads is exactly
// what the user sees. Multi-line edits hand out line ends as "\r\n".
//
// Keyboard: Enter sends command 1 (or the id of the push button that has the focus), Escape
// sends command 2; the procedure decides what they do. The close box sends kSysClose.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QPainter;
class QString;

namespace venra::platform {

// Notification codes carried by kCommand messages (the values of the original platform).
namespace notify {
inline constexpr int kClicked = 0;          // button, check box, menu action, clickable label
inline constexpr int kSelChange = 1;        // list box / combo box: the user chose another item
inline constexpr int kDoubleClick = 2;      // list box: an item was double-clicked
inline constexpr int kComboKillFocus = 4;   // combo box lost the input focus
inline constexpr int kComboEditChange = 5;  // the user changed a combo box's edit text
inline constexpr int kSetFocus = 0x0100;    // edit field got the input focus
inline constexpr int kKillFocus = 0x0200;   // edit field lost the input focus
inline constexpr int kChange = 0x0300;      // the user changed an edit field's text
inline constexpr int kContextAction = 0x0400;   // edit field: its own context menu entry chosen
inline constexpr int kCtrlDoubleClick = 0x0401;  // edit field: double-clicked with Ctrl held
}  // namespace notify

// Scroll codes carried by kScroll messages.
namespace scroll {
inline constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3;
inline constexpr int kThumbPosition = 4, kThumbTrack = 5, kTop = 6, kBottom = 7;
}  // namespace scroll

enum class MessageKind {
  kInit,       // once, after the controls exist and before the window is shown
  kCommand,    // id = control or menu id, code = notification code
  kSysClose,   // the user closed the window by its close box or window menu
  kUser,       // a posted message: id = message number, wParam/lParam as posted
  kMove,       // the window moved: x, y = new top-left corner in screen coordinates
  kSize,       // the window's size changed: code = kSizeRestored/Minimized/Maximized, x, y = w, h
  kMouseDown,  // left button pressed on the window itself (not on a control), or anywhere
               // while it holds the mouse capture: x, y client coordinates
  kMouseMove,  // x, y client coordinates (with a button held, after trackMouse(true), or while
               // the dialog holds the mouse capture, mouse_capture.h)
  kMouseUp,    // left button released: x, y client coordinates
  kScroll,     // id = scroll bar id, code = scroll code, x = position asked for
  kInitMenu,   // a menu of the menu bar is about to open
  kDestroy,    // the window is being destroyed (last message)
};

inline constexpr int kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2;

struct Message {
  MessageKind kind = MessageKind::kInit;
  int id = 0;
  int code = 0;
  int x = 0;
  int y = 0;
  std::intptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class Dialog;

// Returns the message's result: for kInit and kSysClose the value is not used by the kit.
using DialogProc = std::function<int(Dialog&, const Message&)>;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class DialogWindow;
struct DialogState;

inline constexpr const char* kIconOverlayName = "iconOverlay";

class Dialog {
 public:
  // Runs a modal dialog in a nested event loop: the owner (may be null) is disabled and its
  // windows take no input while it runs (windows of their own, like the help viewer, stay
  // usable); returns the value given to end(), or -1 when the template cannot be loaded.
  static int runModal(std::string_view templateName, Dialog* owner, DialogProc proc);

  // Creates a modeless dialog, shown after its initialisation unless its template says
  // `startHidden`; null when the template cannot be loaded. It lives until destroy(), until
  // the handle goes, or until its owner is destroyed (owned windows go with their owner).
  static std::unique_ptr<Dialog> createModeless(std::string_view templateName, Dialog* owner,
                                                DialogProc proc);

  ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Ends a modal dialog with `result` once the current message returns.
  void end(int result);
  // Destroys the window (safe inside its own procedure; deletion is deferred). Afterwards
  // every call on this handle does nothing and alive() is false.
  void destroy();
  bool alive() const;

  // Text of an edit field, combo box, label, button or list box selection, as Windows-1252
  // bytes, at most maxChars characters. Unknown id: "".
  std::string getText(int id, int maxChars) const;
  // Text of an edit field as UTF-8, whatever characters it holds.
  std::string getTextUtf8(int id) const;
  // Sets the text (bytes up to the first zero byte). For a combo box: its edit text.
  void setText(int id, std::string_view bytes);
  // The same two for text of any characters, as UTF-8 (the address fields and the note): at
  // most maxChars characters (code points); multi-line fields hand out "\r\n" line ends.
  std::string getUnicodeText(int id, int maxChars) const;
  void setUnicodeText(int id, std::string_view utf8);
  // Lets an edit field, editable combo box or multi-line field take any character: the
  // Windows-1252 guard the kit puts on every edit field is taken off (its length limit stays).
  void acceptAnyText(int id);
  // Limits what the user can type into an edit field or combo box edit to maxChars characters.
  void setTextLimit(int id, int maxChars);
  void setCaption(std::string_view bytes);
  // The window's icon, from the bundled icons (resources.h).
  void setWindowIcon(std::string_view iconName);

  bool isChecked(int id) const;
  void setChecked(int id, bool checked);
  bool isEnabled(int id) const;
  void setEnabled(int id, bool enabled);
  bool isVisible(int id) const;
  void setVisible(int id, bool visible);
  void setFocus(int id);
  int focusId() const;  // id of the control with the input focus, 0 when none of this window
  bool hasControl(int id) const;

  // List box and combo box contents (indices from 0; -1 = none).
  void listClear(int id);
  // Adds an item (at its sorted place for `sorted` controls); returns its index or -1.
  int listAdd(int id, std::string_view bytes, std::string_view iconName = {});
  // The same for an item of any characters, as UTF-8.
  int listAddUnicode(int id, std::string_view utf8, std::string_view iconName = {});
  // Adds the items as listAdd would one after the other (without icons), in one go: for long
  // lists, whose single adds would each move the items behind them.
  void listAddAll(int id, std::span<const std::string> items);
  int listCount(int id) const;
  int listCurrent(int id) const;
  void listSetCurrent(int id, int index);
  // The selected items of a list box, in list order (several where its template allows it).
  std::vector<int> listSelection(int id) const;
  // Selects exactly the given items.
  void listSetSelection(int id, std::span<const int> indices);
  std::string listItemText(int id, int index) const;
  // Replaces a table's rows; each cell is UTF-8 (a table only shows), one per column.
  void tableSetRows(int id, std::span<const std::vector<std::string>> rows);

  // Shows a resource icon (resources.h) on a label or button; an empty name removes it. On a
  // label that shows text, and on a frame, the icon is drawn over the top-left corner of its
  // contents (a child named kIconOverlayName) and the text stays.
  void setIcon(int id, std::string_view iconName);

  // Gives the command with the id a key ("Ctrl+S", Qt's portable form): its menu item shows the
  // first key it gets and runs on each; without a menu item its button is pressed (and names
  // the key in its tooltip). A key with Ctrl or Alt, a paging or a function key runs the command
  // even from an edit field; other keys do only where no field takes them as typing.
  void addShortcut(int id, std::string_view keys);

  // An entry of its own at the top of an edit field's context menu (Windows-1252; "" removes
  // it): choosing it sends the field's id with notify::kContextAction.
  void setContextAction(int id, std::string_view text);

  // Scroll bar range and position.
  void scrollSetRange(int id, int minimum, int maximum);
  void scrollSetPos(int id, int position);
  int scrollPos(int id) const;

  // Queued calls to this dialog's procedure, delivered after the current message returns.
  // postMessage may be called from another thread while the window lives.
  void postCommand(int id, int code = notify::kClicked);
  void postMessage(int number, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  // Any message, queued the same way (e.g. a kMouseDown that starts a capture).
  void post(const Message& message);

  // The window itself.
  void show();          // shows (and raises) the window
  void showInactive();  // shows without taking the focus
  void hide();
  void minimize();
  void restore();
  bool isMinimized() const;
  void raise();  // brings the window to the front and activates it
  // raise() on the user's behalf from outside the program (a second start): the window
  // manager is asked as by the user, so the window comes forward from behind another
  // program's window; a modal dialog open over it gets the focus.
  void bringToFront();
  void setWindowEnabled(bool enabled);
  Rect screenRect() const;  // frame-less client area in screen coordinates
  Rect controlScreenRect(int id) const;
  void setScreenRect(const Rect& rect);
  void trackMouse(bool on);  // deliver kMouseMove while the mouse is over the window
  // Painting below the controls, for windows that draw (the picture window).
  void setPaintHook(std::function<void(QPainter&)> hook);
  void repaint();

  // Escape hatches for the picture painting code and for tests: the Qt widget of the window
  // and of a control (null when unknown).
  QWidget* widget() const;
  QWidget* control(int id) const;

 private:
  Dialog();
  // setText and listAdd on text already converted.
  void setShownText(int id, const QString& text);
  int listAddShown(int id, const QString& text, std::string_view iconName);
  friend class DialogWindow;
  std::shared_ptr<DialogState> state_;
};

// The modal dialog open now (if any) brought forward as Dialog::bringToFront does.
void bringModalToFront();

}  // namespace venra::platform
