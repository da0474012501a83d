#include "platform/dialog_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUiLoader>
#include <QVBoxLayout>
#include <memory>

#include "platform/busy_run.h"
#include "platform/combo_items.h"
#include "platform/cp1252_input.h"
#include "platform/data_caption.h"
#include "platform/resources.h"
#include "platform/screen_fit.h"

namespace venra::platform {
namespace {

// Lets objects() return a reference even for an unknown id.
const std::vector<QObject*> kNone;

// Add actions raise the bar's value and so count as down. Actions without a code give -1, which
// the caller in wire takes as nothing to send.
int scrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return scroll::kLineDown;
    case QAbstractSlider::SliderSingleStepSub:
      return scroll::kLineUp;
    case QAbstractSlider::SliderPageStepAdd:
      return scroll::kPageDown;
    case QAbstractSlider::SliderPageStepSub:
      return scroll::kPageUp;
    case QAbstractSlider::SliderToMinimum:
      return scroll::kTop;
    case QAbstractSlider::SliderToMaximum:
      return scroll::kBottom;
    case QAbstractSlider::SliderMove:
      return scroll::kThumbTrack;
    default:
      return -1;
  }
}

bool isEditField(const QObject* object) {
  return qobject_cast<const QLineEdit*>(object) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
         qobject_cast<const QTextEdit*>(object) != nullptr;
}

// What the user asks of a window: none of it reaches a procedure while long work runs.
bool isUserRequest(MessageKind kind) {
  // Kinds not listed, such as kInit, kDestroy, kMove and kSize, still get through during long
  // work. The listed ones are dropped by deliver with result 0, not queued for later.
  switch (kind) {
    case MessageKind::kCommand:
    case MessageKind::kSysClose:
    case MessageKind::kMouseDown:
    case MessageKind::kMouseMove:
    case MessageKind::kMouseUp:
    case MessageKind::kScroll:
    case MessageKind::kInitMenu:
      return true;
    default:
      return false;
  }
}

// A posted message arrives once no long work runs, so that no procedure is entered twice.
void deliverWhenNotBusy(const QPointer<DialogWindow>& window, const Message& message) {
  // The pointer turns null if the window is destroyed while the message waits.
  if (!window) return;
  if (!busyBlocks(window)) {
    window->deliver(message);
    return;
  }
  // The check is repeated when the callback runs, because other long work may have begun by then.
  whenNotBusy([window, message] { deliverWhenNotBusy(window, message); });
}

}  // namespace

// Resource paths are case-sensitive, so the name is lower-cased first: "Main" looks for "main.ui"
// under the prefix. A null result covers both a file that cannot be opened and one the loader
// cannot build.
QWidget* loadTemplate(std::string_view templateName, QWidget* parent) {
  const QString name =
      QString::fromUtf8(templateName.data(), static_cast<qsizetype>(templateName.size())).toLower();
  QFile file(QString::fromLatin1(kTemplatePrefix) + name + QStringLiteral(".ui"));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QUiLoader loader;
  QWidget* form = loader.load(&file, parent);
  if (form == nullptr) return nullptr;
  form->setWindowFlags(Qt::Widget);  // the template's root lives inside our window
  return form;
}

// The form must not be null, as it is used at once. No handle is attached yet, so events raised
// while the window is being set up end in deliver without a call.
DialogWindow::DialogWindow(QWidget* owner, QWidget* form, DialogProc proc)
    : QDialog(owner), form_(form), proc_(std::make_shared<DialogProc>(std::move(proc))) {
  // Closing only hides the window; the object lives until its owner deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(form_->windowTitle());
  setWindowIcon(form_->windowIcon());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window cannot be resized beyond the form's own minimum and maximum size.
  layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  form_->setParent(this);
  form_->installEventFilter(this);  // a QDialog root would take Enter and Escape for itself
  layout->addWidget(form_);
  // Such a window also opens without taking the activation from the current one, and showEvent
  // leaves its position alone.
  if (form_->property("frameless").toBool()) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  registerControls();
}

DialogWindow::~DialogWindow() {
  // The members are still alive here, so the procedure can be called a last time. A window that
  // was detached first, or never got kInit, ends without kDestroy.
  if (handle_ != nullptr) {
    Message message;
    message.kind = MessageKind::kDestroy;
    deliver(message);
  }
}

// From here on deliver returns 0. A procedure call already in progress goes on, since deliver
// holds its own reference to the procedure.
void DialogWindow::detach() {
  handle_ = nullptr;
  proc_ = nullptr;
}

int DialogWindow::deliver(const Message& message) {
  // The result 0 stands for "not delivered" here and below, so a caller cannot tell it from a
  // procedure that returned 0.
  if (handle_ == nullptr || !proc_ || !*proc_) return 0;
  if (isUserRequest(message.kind) && busyBlocks(this)) return 0;
  // Set before the call, so that messages caused by the procedure's own kInit work, such as a
  // resize, already reach it.
  if (message.kind == MessageKind::kInit) initialised_ = true;
  if (!initialised_) return 0;  // moves and sizes while the window is being built
  // The procedure may destroy this window's handle; keep the procedure alive for the call.
  const std::shared_ptr<DialogProc> proc = proc_;
  return (*proc)(*handle_, message);
}

void DialogWindow::deliverCommand(int id, int code) {
  Message message;
  message.kind = MessageKind::kCommand;
  message.id = id;
  message.code = code;
  deliver(message);
}

// The message is copied into the queued call. Qt discards that call if the window dies first; the
// QPointer covers the further wait in deliverWhenNotBusy.
void DialogWindow::postToProc(const Message& message) {
  QMetaObject::invokeMethod(
      this, [self = QPointer<DialogWindow>(this), message] { deliverWhenNotBusy(self, message); },
      Qt::QueuedConnection);
}

// Several objects may share an id, for instance a menu item and a button for the same command.
// They are kept in the order registerControls met them.
const std::vector<QObject*>& DialogWindow::objects(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? kNone : it->second;
}

QObject* DialogWindow::first(int id) const {
  const auto& list = objects(id);
  // Prefer a widget over a menu action of the same id: it has text, focus and contents.
  for (QObject* o : list) {
    if (o->isWidgetType()) return o;
  }
  return list.empty() ? nullptr : list.front();
}

// An object registered with id 0 gives the same answer as an unregistered one, so eventFilter
// sends no focus commands for it.
int DialogWindow::idOf(const QObject* object) const {
  auto it = idOf_.find(object);
  return it == idOf_.end() ? 0 : it->second;
}

void DialogWindow::registerControls() {
  // No completion in combo boxes: what the user types is what the field holds. (Done first: it
  // deletes the completers, which are among the children walked below.)
  for (QComboBox* combo : form_->findChildren<QComboBox*>()) {
    if (combo->isEditable()) combo->setCompleter(nullptr);
    useComboItems(combo);
  }
  QList<QObject*> all = form_->findChildren<QObject*>();
  all.prepend(form_);
  for (QObject* object : all) {
    if (!object->isWidgetType() && qobject_cast<QAction*>(object) == nullptr) continue;
    if (auto* button = qobject_cast<QPushButton*>(object)) {
      button->setAutoDefault(false);  // Enter is ours: it becomes command 1
      button->setDefault(false);
    }
    if (auto* combo = qobject_cast<QComboBox*>(object)) combo->setInsertPolicy(QComboBox::NoInsert);
    if (object->isWidgetType() && object->property("keepPlace").toBool()) {
      auto* widget = static_cast<QWidget*>(object);
      QSizePolicy policy = widget->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      widget->setSizePolicy(policy);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button != nullptr && button->property("elide").toBool()) {
      keepCaptionSize(button);
    }
    if (isEditField(object) && !object->property("unicode").toBool())
      guardCp1252Input(static_cast<QWidget*>(object));
    if (auto* combo = qobject_cast<QComboBox*>(object); combo != nullptr && combo->isEditable()) {
      guardCp1252Input(combo);
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
      connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        Message message;
        message.kind = MessageKind::kInitMenu;
        message.id = menu->property("id").toInt();
        deliver(message);
      });
    }
    if (auto* label = qobject_cast<QLabel*>(object);
        label != nullptr && label->property("command").isValid()) {
      label->installEventFilter(this);  // a click on the label sends its command
    }
    bool ok = false;
    const int id = object->property("id").toInt(&ok);
    if (!ok || object == form_) continue;
    byId_[id].push_back(object);
    idOf_[object] = id;
    wire(object, id);
  }
}

void DialogWindow::wire(QObject* object, int id) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    // Check marks of menu items are the procedure's to set, as with buttons marked manualCheck.
    connect(action, &QAction::triggered, this, [this, action, id](bool checked) {
      if (action->isCheckable()) {
        QSignalBlocker block(action);
        action->setChecked(!checked);
      }
      deliverCommand(id, notify::kClicked);
    });
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    const bool manual = button->property("manualCheck").toBool();
    if (manual) button->setAutoExclusive(false);
    connect(button, &QAbstractButton::clicked, this, [this, button, id, manual](bool checked) {
      if (manual && button->isCheckable()) {
        QSignalBlocker block(button);
        button->setChecked(!checked);
      }
      deliverCommand(id, notify::kClicked);
    });
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    connect(edit, &QLineEdit::textEdited, this,
            [this, id] { deliverCommand(id, notify::kChange); });
    // The field's own entry above the usual ones (Dialog::setContextAction).
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit, id](const QPoint& at) {
      std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
      QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
      auto* own = new QAction(edit->property(kContextActionProperty).toString(), menu.get());
      menu->insertAction(first, own);
      menu->insertSeparator(first);
      if (menu->exec(edit->mapToGlobal(at)) == own) deliverCommand(id, notify::kContextAction);
    });
    edit->installEventFilter(this);
    return;
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) {
    edit->installEventFilter(this);
    return;
  }
  if (auto* edit = qobject_cast<QTextEdit*>(object)) {
    edit->installEventFilter(this);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(object)) {
    connect(combo, &QComboBox::activated, this,
            [this, id] { deliverCommand(id, notify::kSelChange); });
    if (QLineEdit* line = combo->lineEdit()) {
      connect(line, &QLineEdit::textEdited, this,
              [this, id] { deliverCommand(id, notify::kComboEditChange); });
    }
    combo->installEventFilter(this);
    return;
  }
  if (auto* list = qobject_cast<QListWidget*>(object)) {
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, id] { deliverCommand(id, notify::kDoubleClick); });
    connect(list, &QListWidget::currentRowChanged, this,
            [this, id] { deliverCommand(id, notify::kSelChange); });
    return;
  }
  if (auto* table = qobject_cast<QTreeWidget*>(object)) {
    connect(table, &QTreeWidget::itemDoubleClicked, this,
            [this, id] { deliverCommand(id, notify::kDoubleClick); });
    connect(table, &QTreeWidget::currentItemChanged, this,
            [this, id] { deliverCommand(id, notify::kSelChange); });
    return;
  }
  if (auto* bar = qobject_cast<QScrollBar*>(object)) {
    // Like the original scroll bars, a bar does not move by itself: the procedure is told what
    // the user asked for and sets the position it wants. Only the dragged thumb follows the
    // mouse; the value changes when the procedure says so, or when the thumb is let go.
    bar->setTracking(false);
    auto send = [this, id](int code, int position) {
      Message message;
      message.kind = MessageKind::kScroll;
      message.id = id;
      message.code = code;
      message.x = position;
      deliver(message);
    };
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar, send](int action) {
      const int code = scrollCode(action);
      if (code < 0 || action == QAbstractSlider::SliderMove) return;  // drags: below
      const int asked = bar->sliderPosition();
      bar->setSliderPosition(bar->value());
      send(code, asked);
    });
    connect(bar, &QAbstractSlider::sliderMoved, this,
            [send](int position) { send(scroll::kThumbTrack, position); });
    connect(bar, &QAbstractSlider::sliderReleased, this,
            [bar, send] { send(scroll::kThumbPosition, bar->sliderPosition()); });
    return;
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::KeyPress) {
    if (handleDialogKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label != nullptr && label->property("command").isValid() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      deliverCommand(label->property("command").toInt(), notify::kClicked);
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && forwardListKey(watched, static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::MouseButtonDblClick &&
      (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier) &&
      qobject_cast<QLineEdit*>(watched) != nullptr) {
    if (const int id = idOf(watched)) {
      deliverCommand(id, notify::kCtrlDoubleClick);
      return true;
    }
  }
  // A command's key with Ctrl or Alt, or a paging or function key, runs the command even where
  // an edit field would take it for itself (Ctrl+Del, Ctrl+Home); the other keys stay typing.
  if (event->type() == QEvent::ShortcutOverride && isCommandKey(static_cast<QKeyEvent*>(event)))
    return true;
  const int id = idOf(watched);
  if (id != 0 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // A menu or a combo box list opening does not take the focus from the control.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      const bool in = event->type() == QEvent::FocusIn;
      if (qobject_cast<QComboBox*>(watched) != nullptr) {
        if (!in) deliverCommand(id, notify::kComboKillFocus);
      } else {
        deliverCommand(id, in ? notify::kSetFocus : notify::kKillFocus);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void DialogWindow::addCommandKey(const QKeySequence& keys) {
  const QKeyCombination combination = keys[0];
  const bool chord = combination.keyboardModifiers() &
                     (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool special = combination.key() >= Qt::Key_Escape && combination.key() < Qt::Key_Shift;
  const bool function = combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F35;
  if (chord || special || function) commandKeys_.push_back(keys);
}

bool DialogWindow::isCommandKey(const QKeyEvent* event) const {
  const QKeySequence pressed(event->keyCombination());
  for (const QKeySequence& keys : commandKeys_)
    if (keys == pressed) return true;
  return false;
}

bool DialogWindow::forwardListKey(QObject* watched, QKeyEvent* event) {
  bool ok = false;
  const int listId = watched->property("listKeys").toInt(&ok);
  if (!ok || event->modifiers() != Qt::NoModifier) return false;
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown)
    return false;
  auto* list = qobject_cast<QAbstractItemView*>(first(listId));
  if (list == nullptr) return false;
  QKeyEvent copy(event->type(), key, event->modifiers(), event->text());
  QCoreApplication::sendEvent(list, &copy);
  return true;
}

bool DialogWindow::handleDialogKey(QKeyEvent* event) {
  const int key = event->key();
  // Enter on the number pad carries the keypad modifier, so that one is ignored. With Shift, Ctrl
  // or Alt the key is left to normal handling.
  const bool plain = (event->modifiers() & ~(Qt::KeypadModifier)) == Qt::NoModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
    // Enter presses the focused push button, else the default command 1.
    int command = 1;
    QWidget* focus = focusWidget();
    if (qobject_cast<QPushButton*>(focus) != nullptr ||
        qobject_cast<QToolButton*>(focus) != nullptr) {
      // With the focus on a button of id 12, Enter sends command 12; a button without an id leaves
      // command 1. The button's clicked signal is not involved.
      if (const int id = idOf(focus)) command = id;
    }
    deliverCommand(command, notify::kClicked);
    return true;
  }
  if (key == Qt::Key_Escape && plain) {
    deliverCommand(2, notify::kClicked);
    return true;
  }
  return false;
}

// Covers keys that arrive at the window itself and so never pass the form's event filter.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (handleDialogKey(event)) return;
  QWidget::keyPressEvent(event);  // not QDialog's: it would accept or reject by itself
}

// With a handle attached, closing is only a request: the event is refused and the procedure
// decides. During long work deliver drops the request, and the window stays open. Once detached,
// the window closes directly.
void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (handle_ == nullptr) {
    event->accept();
    return;
  }
  Message message;
  message.kind = MessageKind::kSysClose;
  deliver(message);
}

void DialogWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  deliverMove();
}

void DialogWindow::deliverMove() {
  Message message;
  message.kind = MessageKind::kMove;
  const QPoint corner = form_->mapToGlobal(QPoint(0, 0));
  message.x = corner.x();
  message.y = corner.y();
  deliver(message);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Message message;
  message.kind = MessageKind::kSize;
  message.code = isMaximized() ? kSizeMaximized : kSizeRestored;
  message.x = form_->width();
  message.y = form_->height();
  deliver(message);
}

// Minimising need not bring a resize event, so state changes send kSize too. Maximising can
// therefore report twice, and the procedure must cope with repeats.
void DialogWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  Message message;
  message.kind = MessageKind::kSize;
  // Minimised is tested first because a window minimised from the maximised state carries both
  // flags.
  message.code = isMinimized() ? kSizeMinimized : isMaximized() ? kSizeMaximized : kSizeRestored;
  message.x = form_->width();
  message.y = form_->height();
  deliver(message);
}

void DialogWindow::showEvent(QShowEvent* event) {
  // Where the window opens, it lies wholly on the screen; later moves are the user's.
  if (!opened_ && !event->spontaneous() && !windowFlags().testFlag(Qt::FramelessWindowHint)) {
    scrollWhenLargerThanScreen();
    keepOnScreen(this);
  }
  opened_ = true;
  QDialog::showEvent(event);
}

void DialogWindow::scrollWhenLargerThanScreen() {
  if (scroll_ != nullptr || layout() == nullptr) return;
  layout()->activate();
  const QSize room = roomOnScreen(this);
  const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
  if (room.isEmpty() || (wanted.width() <= room.width() && wanted.height() <= room.height())) return;
  auto* box = static_cast<QBoxLayout*>(layout());
  // The menu bar stays at the top, outside what scrolls.
  if (auto* bar = form_->findChild<QMenuBar*>()) box->setMenuBar(bar);
  setObjectName(form_->objectName());  // found by its template's name as before
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  box->removeWidget(form_);
  scroll_->setWidget(form_);
  box->addWidget(scroll_);
  box->setSizeConstraint(QLayout::SetDefaultConstraint);
  form_->show();  // children added while the window is being shown are not shown with it
  scroll_->show();
  // Windows placed over the contents (the picture window) follow them as they scroll.
  const auto moved = [this] { deliverMove(); };
  connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, moved);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, moved);
  const QSize bars(scroll_->verticalScrollBar()->sizeHint().width(),
                   scroll_->horizontalScrollBar()->sizeHint().height());
  setMinimumSize(0, 0);
  resize((wanted + bars).boundedTo(room));
  // The contents moved within the window (below the menu bar, into the scroll area): told once
  // the window is shown and laid out.
  QMetaObject::invokeMethod(this, moved, Qt::QueuedConnection);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!paintHook_) return;
  QPainter painter(this);
  // The hook draws in the form's coordinates, the same ones mouse messages use. It paints on the
  // window beneath the form, so child widgets cover what lies under them.
  painter.translate(form_->geometry().topLeft());
  paintHook_(painter);
}

Message DialogWindow::mouseMessage(MessageKind kind, QMouseEvent* event) const {
  Message message;
  message.kind = kind;
  // During a drag the mouse can leave the form, so the coordinates may be negative or exceed its
  // size.
  const QPoint at = form_->mapFrom(this, event->position().toPoint());
  message.x = at.x();
  message.y = at.y();
  return message;
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  deliver(mouseMessage(MessageKind::kMouseDown, event));
}

// The message does not say which button is held. Without a pressed button, moves arrive only after
// setTrackMouse(true).
void DialogWindow::mouseMoveEvent(QMouseEvent* event) {
  deliver(mouseMessage(MessageKind::kMouseMove, event));
}

void DialogWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(event);
  deliver(mouseMessage(MessageKind::kMouseUp, event));
}

// The form covers the window, so both need tracking for moves without a button to pass through it.
// The controls on the form keep their own setting.
void DialogWindow::setTrackMouse(bool on) {
  setMouseTracking(on);
  form_->setMouseTracking(on);
}

}  // namespace venra::platform
