#pragma once
// Internal to the dialog kit: the Qt window behind a Dialog handle. It holds the form loaded
// from the template, the controls by id, and turns Qt's events and signals into messages for
// the dialog procedure.

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialog.h"

class QAction;
class QScrollArea;

namespace venra::platform {

// The text of an edit field's own context menu entry (Dialog::setContextAction).
inline constexpr const char* kContextActionProperty = "venraContextAction";

struct DialogState {
  QPointer<DialogWindow> window;
  bool ended = false;  // end() was called
  int result = 0;
  // Where hide() or minimize() found the window showing normally: restore() puts it back there.
  std::optional<QRect> placement;
};

class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(QWidget* owner, QWidget* form, DialogProc proc);
  // A window made from the template, with its handle; null when the template cannot be loaded.
  static std::unique_ptr<Dialog> create(std::string_view templateName, Dialog* owner,
                                        DialogProc proc);
  ~DialogWindow() override;

  // The handle that procedure calls receive; cleared when the handle lets go of the window.
  void attach(Dialog* handle) { handle_ = handle; }
  void detach();

  // Calls the procedure with `message` (nothing once detached).
  int deliver(const Message& message);
  void deliverCommand(int id, int code);
  void postToProc(const Message& message);

  QWidget* form() const { return form_; }
  const std::vector<QObject*>& objects(int id) const;
  QObject* first(int id) const;
  int idOf(const QObject* object) const;  // 0 when the object has no id

  void setPaintHook(std::function<void(QPainter&)> hook) { paintHook_ = std::move(hook); }
  void setTrackMouse(bool on);
  // A key of a command that an edit field must not keep for itself (Dialog::addShortcut).
  void addCommandKey(const QKeySequence& keys);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleDialogKey(QKeyEvent* event);  // Enter and Escape: commands 1 and 2
  bool isCommandKey(const QKeyEvent* event) const;
  // Up, Down, Page Up and Page Down in an edit field marked `listKeys`: sent to its list.
  bool forwardListKey(QObject* watched, QKeyEvent* event);
  void registerControls();
  // A window larger than its screen's free area shows its contents in a scroll area, its menu
  // bar above them, so that every control stays reachable.
  void scrollWhenLargerThanScreen();
  void deliverMove();  // kMove with the contents' corner on the screen
  void wire(QObject* object, int id);
  Message mouseMessage(MessageKind kind, QMouseEvent* event) const;

  QWidget* form_;
  std::shared_ptr<DialogProc> proc_;
  Dialog* handle_ = nullptr;
  bool initialised_ = false;
  bool opened_ = false;  // shown once: it opened wholly on the screen
  std::map<int, std::vector<QObject*>> byId_;
  std::map<const QObject*, int> idOf_;
  std::vector<QKeySequence> commandKeys_;
  QScrollArea* scroll_ = nullptr;
  std::function<void(QPainter&)> paintHook_;
};

// Loads `:/templates/<name>.ui`; null when the template is missing or broken.
QWidget* loadTemplate(std::string_view templateName, QWidget* parent);

}  // namespace venra::platform
