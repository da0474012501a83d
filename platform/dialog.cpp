#include "platform/dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/combo_items.h"
#include "platform/cp1252.h"
#include "platform/cp1252_input.h"
#include "platform/data_caption.h"
#include "platform/dialog_window.h"
#include "platform/nested_loop.h"
#include "platform/resources.h"
#include "platform/window_state.h"
#include "platform/x11_window.h"

namespace venra::platform {
namespace {

// Raises a window and then the windows it owns that are shown: they stay above their owner (a
// window manager keeps them there; without one, nothing else would).
void raiseWithOwned(QWidget* window) {
  // The owner goes first: raised last, it would cover the windows it owns.
  window->raise();
  for (QWidget* owned : window->findChildren<QWidget*>()) {
    if (owned->isWindow() && owned->isVisible()) owned->raise();
  }
}

// Multi-line fields show "\n"; the stored text ends its lines with "\r\n".
QString shownLines(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// An icon drawn over a label that shows text (which stays) or inside a frame: a child at the
// top-left corner of its contents. An empty name removes it.
void setOverlayIcon(QFrame* host, std::string_view iconName) {
  // Found by name among the direct children, so a host has at most one overlay and a later icon
  // reuses it.
  auto* overlay = host->findChild<QLabel*>(kIconOverlayName, Qt::FindDirectChildrenOnly);
  if (iconName.empty()) {
    if (overlay != nullptr) overlay->hide();
    return;
  }
  if (overlay == nullptr) {
    overlay = new QLabel(host);
    overlay->setObjectName(kIconOverlayName);
    // Clicks on the icon go through to the host below it.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QPixmap pixmap = pixmapResource(iconName);
  overlay->setPixmap(pixmap);
  // The size in layout units: a pixmap of 32 by 32 pixels with a device pixel ratio of 2 takes 16
  // by 16.
  overlay->resize(pixmap.deviceIndependentSize().toSize());
  overlay->move(host->contentsRect().topLeft());
  overlay->show();
  overlay->raise();
}

// A zero byte ends the text, as in a C string: of "ab", a zero and "cd" only "ab" is left.
std::string_view untilZero(std::string_view bytes) {
  const auto zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

// A data caption is asked for first, because what a button shows may be cut with an ellipsis and
// has its "&" doubled: the caption "A&B" is shown from "A&&B". The plain QWidget case must stay
// behind the other widgets, since it matches each of them and would return a window title. A list
// box gives the text of its current item only while that item is selected.
QString textOf(const QObject* object) {
  if (const std::optional<QString> caption = dataCaption(object)) return *caption;
  if (auto* w = qobject_cast<const QLineEdit*>(object)) return w->text();
  if (auto* w = qobject_cast<const QComboBox*>(object)) return w->currentText();
  if (auto* w = qobject_cast<const QLabel*>(object)) return w->text();
  if (auto* w = qobject_cast<const QAbstractButton*>(object)) return w->text();
  if (auto* w = qobject_cast<const QGroupBox*>(object)) return w->title();
  if (auto* w = qobject_cast<const QAction*>(object)) return w->text();
  if (auto* w = qobject_cast<const QListWidget*>(object)) {
    const QListWidgetItem* item = w->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
  }
  if (auto* w = qobject_cast<const QWidget*>(object)) return w->windowTitle();
  return {};
}

// A control's text as it is stored: multi-line fields end their lines with "\r\n".
QString storedText(const QObject* object) {
  QString text;
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(object)) {
    text = plain->toPlainText();
  } else if (auto* rich = qobject_cast<const QTextEdit*>(object)) {
    text = rich->toPlainText();
  } else {
    return textOf(object);
  }
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The order of a sorted list: letters compare without their case; equal items keep the order
// in which they came.
bool sortsBefore(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Where an item goes in a sorted list of `count` items: after every item that does not sort
// behind it (a binary search, so a fill of n items reads O(n log n) item texts).
template <typename TextAt>
int sortedPosition(int count, const QString& text, TextAt textAt) {
  // The place always lies between low and high. For "anna" in the list "Anna", "Bernd": it sorts
  // before "Bernd", so high becomes 1; it does not sort before "Anna", so low becomes 1, and it
  // goes in behind its equal.
  int low = 0, high = count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (sortsBefore(text, textAt(middle))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// A stable sort that takes the runs already in order as they are: a fill in the order of another
// index (a byte order, where the capitals come first) costs a few merges, not a whole sort.
template <typename Iterator, typename Less>
void sortRuns(Iterator begin, Iterator end, Less less) {
  // Holds the start of each run and, last, the end of the range. For B, D, a, c under sortsBefore
  // the run starts are 0 and 2, so runs is 0, 2, 4 and a single merge finishes the sort.
  std::vector<Iterator> runs{begin};
  for (Iterator at = begin; at != end;) {
    Iterator next = std::next(at);
    // Only a strictly smaller item starts a new run; equal neighbours stay together in their
    // order.
    if (next != end && less(*next, *at)) runs.push_back(next);
    at = next;
  }
  runs.push_back(end);
  // Two entries are the start and end of a single run, which is then sorted; an empty range gets
  // here with two as well.
  while (runs.size() > 2) {
    std::vector<Iterator> merged{begin};
    for (std::size_t i = 2; i < runs.size(); i += 2) {
      std::inplace_merge(runs[i - 2], runs[i - 1], runs[i], less);
      merged.push_back(runs[i]);
    }
    // An even number of entries means an odd number of runs: the last had no partner and is
    // carried over. Its start is already the last entry of merged, so only the end is missing.
    if (runs.size() % 2 == 0) merged.push_back(end);
    runs = std::move(merged);
  }
}

QStringList textsOf(std::span<const std::string> items) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& bytes : items) texts << fromCp1252(untilZero(bytes));
  return texts;
}

// A list item for the icon name; without one, in an `iconColumn` list, a blank icon that keeps
// the icon's room, so all texts start at one x.
QListWidgetItem* listItemFor(QListWidget* list, const QString& text, std::string_view iconName) {
  // The item belongs to no list yet; the caller must insert it, and the list then owns it.
  auto* item = new QListWidgetItem(text);
  if (!iconName.empty()) {
    item->setIcon(iconResource(iconName));
  } else if (list->property("iconColumn").toBool()) {
    QPixmap blank(list->iconSize());
    blank.fill(Qt::transparent);
    item->setIcon(QIcon(blank));
  }
  return item;
}

// Puts the new texts into a combo box: at the end, or merged into its sorted items (equal
// items after those already there, as single adds would place them), all in one go.
void comboAddAll(QComboBox* combo, QStringList texts, bool sorted) {
  // The texts must not be empty, since front() is read below; listAddAll turns an empty batch
  // away.
  const int count = combo->count();
  if (sorted) sortRuns(texts.begin(), texts.end(), sortsBefore);
  // Null for a combo box that still has another model; the texts then go in through the combo box
  // itself.
  auto* items = qobject_cast<ComboItems*>(combo->model());
  const auto insertTexts = [combo, items](int row, const QStringList& all) {
    if (items != nullptr) {
      items->insertTexts(row, all);
    } else {
      combo->insertItems(row, all);
    }
  };
  // Appending is enough when the smallest new text does not sort before the last item: "Meier" and
  // "Nagel" simply follow a list that ends in "Meier". The count is tested first because an empty
  // combo box has no last item.
  if (!sorted || count == 0 || !sortsBefore(texts.front(), combo->itemText(count - 1))) {
    insertTexts(count, texts);
    return;
  }
  struct Item {
    QString text;
    QIcon icon;
    int was = -1;  // the index it had, for items already there
  };
  std::vector<Item> old, added, merged;
  old.reserve(static_cast<std::size_t>(count));
  // Each old item remembers its index, so that the current one can be found again in the merged
  // order.
  for (int i = 0; i < count; ++i) old.push_back({combo->itemText(i), combo->itemIcon(i), i});
  added.reserve(static_cast<std::size_t>(texts.size()));
  for (QString& text : texts) added.push_back({std::move(text), QIcon(), -1});
  merged.reserve(old.size() + added.size());
  // On equal texts std::merge takes from the first range, so the old items must be passed first to
  // stay ahead.
  std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(merged),
             [](const Item& a, const Item& b) { return sortsBefore(a.text, b.text); });
  // Must be read before clear(), which resets it.
  const int current = combo->currentIndex();
  QStringList all;
  all.reserve(static_cast<qsizetype>(merged.size()));
  for (const Item& item : merged) all << item.text;
  combo->clear();
  insertTexts(0, all);
  // clear() also dropped the icons, so they are set again one by one. New items carry -1 in was,
  // the same value as "nothing current"; the test for current >= 0 keeps them from being chosen.
  for (int i = 0; i < static_cast<int>(merged.size()); ++i) {
    if (!merged[i].icon.isNull()) combo->setItemIcon(i, merged[i].icon);
    if (merged[i].was == current && current >= 0) combo->setCurrentIndex(i);
  }
}

// The same for a list box; its items keep their icons, the current item stays current.
void listWidgetAddAll(QListWidget* list, const QStringList& texts, bool sorted) {
  std::vector<QListWidgetItem*> added;
  added.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) added.push_back(listItemFor(list, text, {}));
  const int count = list->count();
  const auto byText = [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return sortsBefore(a->text(), b->text());
  };
  if (sorted) sortRuns(added.begin(), added.end(), byText);
  // An empty batch ends here too, before front() is read.
  if (!sorted || count == 0 || added.empty() ||
      !sortsBefore(added.front()->text(), list->item(count - 1)->text())) {
    for (QListWidgetItem* item : added) list->addItem(item);
    return;
  }
  // Noted before the items are taken out, as taking the current item makes another one current.
  QListWidgetItem* current = list->currentItem();
  const bool selected = current != nullptr && current->isSelected();
  std::vector<QListWidgetItem*> old(static_cast<std::size_t>(count));
  // Taken from the end, so that no remaining item has to move up. takeItem does not delete: the
  // items belong to this function until addItem hands them back to the list.
  for (int i = count - 1; i >= 0; --i) old[static_cast<std::size_t>(i)] = list->takeItem(i);
  std::vector<QListWidgetItem*> merged;
  merged.reserve(old.size() + added.size());
  std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(merged),
             byText);
  for (QListWidgetItem* item : merged) list->addItem(item);
  // The pointer is still good, as the same item objects went back in. An item that was current but
  // not selected becomes current without being selected, so listCurrent goes on reporting -1 for
  // it.
  if (current != nullptr) {
    list->setCurrentItem(
        current, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
  }
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

}  // namespace

Dialog::Dialog() : state_(std::make_shared<DialogState>()) {}

Dialog::~Dialog() {
  // The pointer is still set while kDestroy is delivered, so the procedure can read its controls
  // one last time. After destroy() it is null, and no second kDestroy is sent.
  if (DialogWindow* w = state_->window) {
    Message message;
    message.kind = MessageKind::kDestroy;
    w->deliver(message);
    w->detach();
    delete w;
  }
}

// Builds the window around the template's form, but neither shows it nor sends kInit: the two
// callers adjust the window flags first. Null when the template does not load.
std::unique_ptr<Dialog> DialogWindow::create(std::string_view templateName, Dialog* owner,
                                             DialogProc proc) {
  QGuiApplication::setQuitOnLastWindowClosed(false);  // the program ends by its own quit only
  QWidget* form = loadTemplate(templateName, nullptr);
  if (form == nullptr) return nullptr;
  auto* window =
      new DialogWindow(owner != nullptr ? owner->widget() : nullptr, form, std::move(proc));
  std::unique_ptr<Dialog> dialog(new Dialog());
  dialog->state_->window = window;
  window->attach(dialog.get());
  return dialog;
}

// Returns -1 when the template does not load, else the result given to end(), or what exec
// returned if the window closed without end().
int Dialog::runModal(std::string_view templateName, Dialog* owner, DialogProc proc) {
  std::unique_ptr<Dialog> dialog = DialogWindow::create(templateName, owner, std::move(proc));
  if (!dialog) return -1;
  DialogWindow* window = dialog->state_->window;
  QWidget* ownerWidget = owner != nullptr ? owner->widget() : nullptr;
  // Modal to its owner's windows only: the help viewer, a window of its own like the original
  // help program, stays usable while a dialog is open.
  window->setWindowModality(ownerWidget != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // A dialog has a title, its window menu and a close box, and keeps the size its template
  // gives: nothing to minimize or maximize.
  if (!window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  }
  window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  // kInit goes out before exec, so the procedure fills the controls while the window is still
  // unseen.
  Message init;
  init.kind = MessageKind::kInit;
  window->deliver(init);
  // Without this, exec would open a window whose end() has already been called and wait for
  // another one.
  if (dialog->state_->ended) return dialog->state_->result;  // ended during its initialisation
  // An owner that was already disabled stays so afterwards; enabling it regardless would free a
  // window that someone else had locked.
  const bool ownerWasEnabled = ownerWidget != nullptr && ownerWidget->isEnabled();
  if (ownerWidget != nullptr) ownerWidget->setEnabled(false);
  window->setEnabled(true);  // a child window would follow its disabled owner
  const int shown = window->exec();
  if (ownerWidget != nullptr && ownerWasEnabled) ownerWidget->setEnabled(true);
  if (ownerWidget != nullptr) ownerWidget->activateWindow();
  return dialog->state_->ended ? dialog->state_->result : shown;
}

std::unique_ptr<Dialog> Dialog::createModeless(std::string_view templateName, Dialog* owner,
                                               DialogProc proc) {
  std::unique_ptr<Dialog> dialog = DialogWindow::create(templateName, owner, std::move(proc));
  if (!dialog) return nullptr;
  DialogWindow* window = dialog->state_->window;
  // A template that makes its window a tool window keeps the flags it came with.
  if (window->windowFlags().testFlag(Qt::Tool) == false) {
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  }
  Message init;
  init.kind = MessageKind::kInit;
  window->deliver(init);
  // The procedure may call destroy() during kInit, so alive() has to be asked before the window is
  // touched. The caller then still gets a Dialog, but one that is no longer alive. A template with
  // startHidden waits for a later show().
  if (dialog->alive() && !window->form()->property("startHidden").toBool()) window->show();
  return dialog;
}

// The result is stored before done(), because runModal reads it as soon as exec returns. A window
// that is not modal stays open: only the flag and the result are kept.
void Dialog::end(int result) {
  state_->ended = true;
  state_->result = result;
  if (DialogWindow* w = state_->window) {
    if (w->isModal()) w->done(result);
  }
}

// Ends the window while the Dialog object lives on. The procedure gets kDestroy first, with its
// controls still reachable, and the window is detached only after that. A second call finds no
// window and does nothing.
void Dialog::destroy() {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  Message message;
  message.kind = MessageKind::kDestroy;
  w->deliver(message);
  w->detach();
  w->hide();
  for (QWidget* owned : w->findChildren<QWidget*>()) {
    if (owned->isWindow()) owned->hide();  // owned windows go with it, and vanish at once
  }
  // Cleared now and not at the actual deletion, so alive() is false at once and later calls on
  // this Dialog leave the dying window alone.
  state_->window = nullptr;
  // Deletion waits for the event loop, so a caller that runs inside one of the window's own
  // handlers can return through it first.
  w->deleteLater();
}

bool Dialog::alive() const { return state_->window != nullptr; }

std::string Dialog::getText(int id, int maxChars) const {
  DialogWindow* w = state_->window;
  if (w == nullptr || maxChars <= 0) return {};
  QObject* object = w->first(id);
  if (object == nullptr) return {};
  return toCp1252Lossy(storedText(object).left(maxChars));
}

std::string Dialog::getTextUtf8(int id) const {
  DialogWindow* w = state_->window;
  if (qobject_cast<QLineEdit*>(w != nullptr ? w->first(id) : nullptr) == nullptr) return {};
  return getUnicodeText(id, std::numeric_limits<int>::max());
}

std::string Dialog::getUnicodeText(int id, int maxChars) const {
  DialogWindow* w = state_->window;
  if (w == nullptr || maxChars <= 0) return {};
  QObject* object = w->first(id);
  if (object == nullptr) return {};
  QString text = storedText(object);
  // The limit counts characters, not UTF-16 units: a character beyond the BMP is one.
  const QList<uint> chars = text.toUcs4();
  if (chars.size() > maxChars)
    text = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), maxChars);
  return text.toStdString();
}

void Dialog::acceptAnyText(int id) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  for (QObject* object : w->objects(id)) {
    if (object->isWidgetType()) acceptAnyInput(static_cast<QWidget*>(object));
  }
}

void Dialog::setText(int id, std::string_view bytes) {
  setShownText(id, fromCp1252(untilZero(bytes)));
}

void Dialog::setUnicodeText(int id, std::string_view utf8) {
  utf8 = untilZero(utf8);
  setShownText(id, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void Dialog::setShownText(int id, const QString& text) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  // A label may share its id with a menu item (label 108 and "&Beenden"): the text is the
  // control's, and a menu item's text changes only when no control carries the id.
  const std::vector<QObject*>& objects = w->objects(id);
  const bool forControl =
      std::any_of(objects.begin(), objects.end(), [](QObject* o) { return o->isWidgetType(); });
  for (QObject* object : objects) {
    if (forControl && qobject_cast<QAction*>(object) != nullptr) continue;
    if (qobject_cast<QPlainTextEdit*>(object) != nullptr ||
        qobject_cast<QTextEdit*>(object) != nullptr) {
      setGuardedText(static_cast<QWidget*>(object), shownLines(text));
      continue;
    }
    QSignalBlocker block(object);
    if (auto* x = qobject_cast<QLineEdit*>(object)) {
      x->setText(text);
      x->setCursorPosition(0);
    } else if (auto* x = qobject_cast<QComboBox*>(object)) {
      if (x->isEditable()) {
        x->setEditText(text);
      } else {
        x->setCurrentIndex(x->findText(text, Qt::MatchExactly));
      }
    } else if (auto* x = qobject_cast<QLabel*>(object)) {
      x->setTextFormat(Qt::PlainText);  // record text is never markup
      x->setText(text);
    } else {
      setDataCaption(object, text);  // buttons, group boxes, menu items: "&" is no accelerator
    }
  }
}

void Dialog::setTextLimit(int id, int maxChars) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  for (QObject* object : w->objects(id)) {
    if (auto* x = qobject_cast<QLineEdit*>(object)) x->setMaxLength(maxChars);
    if (auto* x = qobject_cast<QComboBox*>(object); x != nullptr && x->lineEdit() != nullptr) {
      x->lineEdit()->setMaxLength(maxChars);
    }
    // Qt's multi-line fields have no limit of their own; the guard reads this property at each
    // change.
    if (qobject_cast<QPlainTextEdit*>(object) != nullptr ||
        qobject_cast<QTextEdit*>(object) != nullptr) {
      object->setProperty("maxChars", maxChars);
    }
  }
}

void Dialog::setCaption(std::string_view bytes) {
  if (DialogWindow* w = state_->window) w->setWindowTitle(fromCp1252(untilZero(bytes)));
}

void Dialog::setWindowIcon(std::string_view iconName) {
  if (DialogWindow* w = state_->window) w->setWindowIcon(iconResource(iconName));
}

bool Dialog::isChecked(int id) const {
  DialogWindow* w = state_->window;
  // qobject_cast of null is null, so without a window or a matching object the function falls
  // through to its default. The other readers below work the same way.
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  if (auto* x = qobject_cast<QAbstractButton*>(object)) return x->isChecked();
  if (auto* x = qobject_cast<QAction*>(object)) return x->isChecked();
  return false;
}

void Dialog::setChecked(int id, bool checked) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  // Goes over all objects with the id, so a button and a menu item that share it stay in step.
  for (QObject* object : w->objects(id)) {
    QSignalBlocker block(object);
    if (auto* x = qobject_cast<QAbstractButton*>(object)) {
      // Qt ignores setChecked on a button or action that is not checkable.
      x->setCheckable(true);
      x->setChecked(checked);
    }
    if (auto* x = qobject_cast<QAction*>(object)) {
      x->setCheckable(true);
      x->setChecked(checked);
    }
  }
}

bool Dialog::isEnabled(int id) const {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  // Looks only at the levels below the window: while runModal has the whole window disabled for a
  // dialog it owns, a control still reports its own state.
  if (auto* x = qobject_cast<QWidget*>(object))
    return !x->testAttribute(Qt::WA_ForceDisabled) && x->isEnabledTo(w);
  if (auto* x = qobject_cast<QAction*>(object)) return x->isEnabled();
  return false;
}

void Dialog::setEnabled(int id, bool enabled) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  for (QObject* object : w->objects(id)) {
    if (auto* x = qobject_cast<QWidget*>(object)) x->setEnabled(enabled);
    if (auto* x = qobject_cast<QAction*>(object)) x->setEnabled(enabled);
  }
}

bool Dialog::isVisible(int id) const {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  // Answers as if the window were shown, so the result is also right during kInit, when nothing is
  // on the screen yet.
  if (auto* x = qobject_cast<QWidget*>(object)) return x->isVisibleTo(w);
  if (auto* x = qobject_cast<QAction*>(object)) return x->isVisible();
  return false;
}

void Dialog::setVisible(int id, bool visible) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  for (QObject* object : w->objects(id)) {
    if (auto* x = qobject_cast<QWidget*>(object)) x->setVisible(visible);
    if (auto* x = qobject_cast<QAction*>(object)) x->setVisible(visible);
  }
}

void Dialog::setFocus(int id) {
  DialogWindow* w = state_->window;
  if (auto* x = qobject_cast<QWidget*>(w != nullptr ? w->first(id) : nullptr))
    x->setFocus(Qt::OtherFocusReason);
}

int Dialog::focusId() const {
  DialogWindow* w = state_->window;
  if (w == nullptr) return 0;
  // The focus may sit in an inner part without an id, such as the line edit of an editable combo
  // box, so the search climbs until a parent has one. 0 means none was found, so an id of 0 cannot
  // be told from no focus.
  for (QWidget* x = w->focusWidget(); x != nullptr && x != w; x = x->parentWidget()) {
    if (const int id = w->idOf(x)) return id;
  }
  return 0;
}

// Also true for an id that only a menu item carries.
bool Dialog::hasControl(int id) const {
  DialogWindow* w = state_->window;
  return w != nullptr && !w->objects(id).empty();
}

void Dialog::listClear(int id) {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  QSignalBlocker block(object);
  if (auto* x = qobject_cast<QComboBox*>(object)) x->clear();
  if (auto* x = qobject_cast<QListWidget*>(object)) x->clear();
  if (auto* x = qobject_cast<QTreeWidget*>(object)) x->clear();
}

void Dialog::tableSetRows(int id, std::span<const std::vector<std::string>> rows) {
  DialogWindow* w = state_->window;
  auto* table = qobject_cast<QTreeWidget*>(w != nullptr ? w->first(id) : nullptr);
  if (table == nullptr) return;
  QSignalBlocker block(table);
  table->setUpdatesEnabled(false);
  table->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::vector<std::string>& row : rows) {
    auto* item = new QTreeWidgetItem;
    for (std::size_t c = 0; c < row.size(); ++c)
      item->setText(static_cast<int>(c), QString::fromStdString(row[c]));
    items.append(item);
  }
  table->addTopLevelItems(items);
  for (int c = 0; c + 1 < table->columnCount(); ++c) table->resizeColumnToContents(c);
  table->setUpdatesEnabled(true);
}

int Dialog::listAdd(int id, std::string_view bytes, std::string_view iconName) {
  return listAddShown(id, fromCp1252(untilZero(bytes)), iconName);
}

int Dialog::listAddUnicode(int id, std::string_view utf8, std::string_view iconName) {
  utf8 = untilZero(utf8);
  return listAddShown(id, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                      iconName);
}

int Dialog::listAddShown(int id, const QString& text, std::string_view iconName) {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  const bool sorted = object != nullptr && object->property("sorted").toBool();
  QSignalBlocker block(object);
  if (auto* x = qobject_cast<QComboBox*>(object)) {
    const QString editText = x->currentText();
    const bool noneChosen = x->currentIndex() < 0;
    const int at = sorted ? sortedPosition(x->count(), text, [x](int i) { return x->itemText(i); })
                          : x->count();
    x->insertItem(at, iconResource(iconName), text);
    // Adding an item chooses nothing and leaves the edit text alone.
    if (noneChosen) x->setCurrentIndex(-1);
    if (x->isEditable()) x->setEditText(editText);
    return at;
  }
  if (auto* x = qobject_cast<QListWidget*>(object)) {
    const int at = sorted
                       ? sortedPosition(x->count(), text, [x](int i) { return x->item(i)->text(); })
                       : x->count();
    x->insertItem(at, listItemFor(x, text, iconName));
    return at;
  }
  return -1;
}

// Ends in the same order as calling listAdd for each text without an icon, but a combo box gets
// its texts in one insertion. Equal texts keep their order in the batch and go behind those
// already in a sorted list.
void Dialog::listAddAll(int id, std::span<const std::string> items) {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  if (items.empty() || object == nullptr) return;
  const bool sorted = object->property("sorted").toBool();
  QSignalBlocker block(object);
  if (auto* x = qobject_cast<QComboBox*>(object)) {
    const QString editText = x->currentText();
    const bool noneChosen = x->currentIndex() < 0;
    comboAddAll(x, textsOf(items), sorted);
    if (noneChosen) x->setCurrentIndex(-1);
    if (x->isEditable()) x->setEditText(editText);
    return;
  }
  if (auto* x = qobject_cast<QListWidget*>(object)) listWidgetAddAll(x, textsOf(items), sorted);
}

int Dialog::listCount(int id) const {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  if (auto* x = qobject_cast<QComboBox*>(object)) return x->count();
  if (auto* x = qobject_cast<QListWidget*>(object)) return x->count();
  if (auto* x = qobject_cast<QTreeWidget*>(object)) return x->topLevelItemCount();
  return 0;
}

int Dialog::listCurrent(int id) const {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  if (auto* x = qobject_cast<QComboBox*>(object)) return x->currentIndex();
  if (auto* x = qobject_cast<QListWidget*>(object)) {
    const QListWidgetItem* item = x->currentItem();
    return item != nullptr && item->isSelected() ? x->row(item) : -1;
  }
  if (auto* x = qobject_cast<QTreeWidget*>(object)) {
    QTreeWidgetItem* item = x->currentItem();
    return item != nullptr && item->isSelected() ? x->indexOfTopLevelItem(item) : -1;
  }
  return -1;
}

void Dialog::listSetCurrent(int id, int index) {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  QSignalBlocker block(object);
  if (auto* x = qobject_cast<QComboBox*>(object)) x->setCurrentIndex(index);
  if (auto* x = qobject_cast<QListWidget*>(object)) {
    if (index < 0 || index >= x->count()) {
      x->clearSelection();
      x->setCurrentRow(-1);
    } else {
      x->setCurrentRow(index);
    }
  }
  if (auto* x = qobject_cast<QTreeWidget*>(object)) {
    QTreeWidgetItem* item = x->topLevelItem(index);
    if (item == nullptr) {
      x->clearSelection();
      x->setCurrentItem(nullptr);
    } else {
      x->setCurrentItem(item);
      x->scrollToItem(item);
    }
  }
}

std::vector<int> Dialog::listSelection(int id) const {
  DialogWindow* w = state_->window;
  std::vector<int> rows;
  if (auto* x = qobject_cast<QListWidget*>(w != nullptr ? w->first(id) : nullptr)) {
    for (int row = 0; row < x->count(); ++row)
      if (x->item(row)->isSelected()) rows.push_back(row);
  }
  return rows;
}

void Dialog::listSetSelection(int id, std::span<const int> indices) {
  DialogWindow* w = state_->window;
  auto* x = qobject_cast<QListWidget*>(w != nullptr ? w->first(id) : nullptr);
  if (x == nullptr) return;
  QSignalBlocker block(x);
  x->clearSelection();
  for (int row : indices)
    if (row >= 0 && row < x->count()) x->item(row)->setSelected(true);
  if (!indices.empty() && indices.front() >= 0 && indices.front() < x->count())
    x->setCurrentItem(x->item(indices.front()), QItemSelectionModel::Current);
}

// An index out of range gives an empty text, just like an item without text.
std::string Dialog::listItemText(int id, int index) const {
  DialogWindow* w = state_->window;
  QObject* object = w != nullptr ? w->first(id) : nullptr;
  if (auto* x = qobject_cast<QComboBox*>(object);
      x != nullptr && index >= 0 && index < x->count()) {
    return toCp1252Lossy(x->itemText(index));
  }
  if (auto* x = qobject_cast<QListWidget*>(object);
      x != nullptr && index >= 0 && index < x->count()) {
    return toCp1252Lossy(x->item(index)->text());
  }
  return {};
}

void Dialog::setIcon(int id, std::string_view iconName) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  for (QObject* object : w->objects(id)) {
    // QLabel is a QFrame, so this case must come first. A label without text shows the picture
    // itself; one with text goes on to the next case and gets an overlay, so the text stays.
    if (auto* x = qobject_cast<QLabel*>(object); x != nullptr && x->text().isEmpty()) {
      x->setPixmap(iconName.empty() ? QPixmap() : pixmapResource(iconName));
      // Hides an overlay left from a time when the label had text, so that two pictures never show
      // at once.
      setOverlayIcon(x, {});
    } else if (auto* x = qobject_cast<QFrame*>(object)) {
      setOverlayIcon(x, iconName);
    } else if (auto* x = qobject_cast<QAbstractButton*>(object)) {
      const QPixmap natural = pixmapResource(iconName);
      x->setIcon(iconResource(iconName));
      // Shows the picture at its own size instead of the style's default icon size; when there is
      // no picture, the size stays as it was.
      if (!natural.isNull()) x->setIconSize(natural.deviceIndependentSize().toSize());
    } else if (auto* x = qobject_cast<QAction*>(object)) {
      x->setIcon(iconResource(iconName));
    }
  }
}

void Dialog::addShortcut(int id, std::string_view keys) {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  const QKeySequence sequence(QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())),
                              QKeySequence::PortableText);
  if (sequence.isEmpty()) return;
  for (QObject* object : w->objects(id)) {
    if (auto* action = qobject_cast<QAction*>(object)) {
      QList<QKeySequence> all = action->shortcuts();
      all.append(sequence);
      action->setShortcuts(all);
      w->addCommandKey(sequence);
      return;
    }
  }
  for (QObject* object : w->objects(id)) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
      auto* shortcut = new QShortcut(sequence, w);
      QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible()) button->click();
      });
      const QString shown = sequence.toString(QKeySequence::NativeText);
      button->setToolTip(button->toolTip().isEmpty() ? shown
                                                     : button->toolTip() + " (" + shown + ")");
      w->addCommandKey(sequence);
      return;
    }
  }
}

void Dialog::setContextAction(int id, std::string_view text) {
  DialogWindow* w = state_->window;
  auto* edit = qobject_cast<QLineEdit*>(w != nullptr ? w->first(id) : nullptr);
  if (edit == nullptr) return;
  edit->setProperty(kContextActionProperty, fromCp1252(untilZero(text)));
  edit->setContextMenuPolicy(text.empty() ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
}

void Dialog::scrollSetRange(int id, int minimum, int maximum) {
  DialogWindow* w = state_->window;
  if (auto* x = qobject_cast<QScrollBar*>(w != nullptr ? w->first(id) : nullptr)) {
    QSignalBlocker block(x);
    // Qt moves a position outside the new range to its nearer end, and because of the blocker no
    // signal tells of it.
    x->setRange(minimum, maximum);
  }
}

void Dialog::scrollSetPos(int id, int position) {
  DialogWindow* w = state_->window;
  if (auto* x = qobject_cast<QScrollBar*>(w != nullptr ? w->first(id) : nullptr)) {
    QSignalBlocker block(x);
    x->setValue(position);
    // Takes value() and not position, as setValue has already brought it into the range.
    x->setSliderPosition(x->value());
  }
}

int Dialog::scrollPos(int id) const {
  DialogWindow* w = state_->window;
  auto* x = qobject_cast<QScrollBar*>(w != nullptr ? w->first(id) : nullptr);
  return x != nullptr ? x->value() : 0;
}

void Dialog::postCommand(int id, int code) {
  Message message;
  message.kind = MessageKind::kCommand;
  message.id = id;
  message.code = code;
  if (DialogWindow* w = state_->window) w->postToProc(message);
}

void Dialog::postMessage(int number, std::intptr_t wParam, std::intptr_t lParam) {
  Message message;
  message.kind = MessageKind::kUser;
  // The number travels in the id field; the two values go along as they are.
  message.id = number;
  message.wParam = wParam;
  message.lParam = lParam;
  if (DialogWindow* w = state_->window) w->postToProc(message);
}

void Dialog::post(const Message& message) {
  if (DialogWindow* w = state_->window) w->postToProc(message);
}

void Dialog::show() {
  if (DialogWindow* w = state_->window) {
    forgetIconicState(w);
    w->show();
    raiseWithOwned(w);
    w->activateWindow();
  }
}

void Dialog::showInactive() {
  if (DialogWindow* w = state_->window) {
    // The attribute is set for this one call and then put back, so that a later show() can
    // activate the window again.
    const bool before = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    forgetIconicState(w);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, before);
  }
}

// A window that goes off the screen for a while keeps where the user put it: without this a
// window manager places it anew when it comes back.
namespace {
void keepPlacement(DialogState& state, QWidget* w) {
  if (w->isVisible() && !w->isMinimized()) state.placement = w->geometry();
}
}  // namespace

void Dialog::hide() {
  if (DialogWindow* w = state_->window) {
    keepPlacement(*state_, w);
    w->hide();
    waitForWindow(w, WindowStep::kHidden);
  }
}

void Dialog::minimize() {
  if (DialogWindow* w = state_->window) {
    keepPlacement(*state_, w);
    w->showMinimized();
    waitForWindow(w, WindowStep::kMinimized);
  }
}

void Dialog::restore() {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  forgetIconicState(w);
  w->showNormal();
  if (!waitForWindow(w, WindowStep::kShownNormally)) {
    // A window manager that iconified it all the same is asked once more: mapping an iconic
    // window asks for it to be shown.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    waitForWindow(w, WindowStep::kShownNormally);
  }
  if (const std::optional<QRect> placed = std::exchange(state_->placement, std::nullopt);
      placed && w->geometry() != *placed) {
    w->setGeometry(*placed);
    waitUntil([w, placed] { return w->geometry() == *placed; }, kWindowStepTimeoutMs,
              QEventLoop::ExcludeUserInputEvents);
  }
  raiseWithOwned(w);
  w->activateWindow();
  waitForActivation(w);
}

bool Dialog::isMinimized() const {
  DialogWindow* w = state_->window;
  return w != nullptr && w->isMinimized();
}

void Dialog::raise() {
  if (DialogWindow* w = state_->window) {
    // showNormal only for a minimized window, as it would also undo a maximized one. The show()
    // after it brings up a hidden window.
    if (w->isMinimized()) w->showNormal();
    w->show();
    raiseWithOwned(w);
    w->activateWindow();
  }
}

namespace {

// The modal dialog that has the program's input, if one shows.
QWidget* visibleModal() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

// Activation asked of the window manager on the user's behalf, besides Qt's own request.
void activateForUser(QWidget* window) {
  window->raise();
  window->activateWindow();
  x11RequestActivation(x11Connection(), static_cast<uint32_t>(window->winId()));
}

}  // namespace

void Dialog::bringToFront() {
  DialogWindow* w = state_->window;
  if (w == nullptr) return;
  raise();
  QWidget* modal = visibleModal();
  activateForUser(modal != nullptr ? modal : w);
}

void bringModalToFront() {
  if (QWidget* modal = visibleModal()) activateForUser(modal);
}

void Dialog::setWindowEnabled(bool enabled) {
  if (DialogWindow* w = state_->window) w->setEnabled(enabled);
}

Rect Dialog::screenRect() const {
  DialogWindow* w = state_->window;
  if (w == nullptr) return {};
  // The form's own area in screen coordinates, without the title bar and frame.
  const QRect r = globalRect(w->form());
  return {r.x(), r.y(), r.width(), r.height()};
}

Rect Dialog::controlScreenRect(int id) const {
  DialogWindow* w = state_->window;
  auto* x = qobject_cast<QWidget*>(w != nullptr ? w->first(id) : nullptr);
  if (x == nullptr) return {};
  const QRect r = globalRect(x);
  return {r.x(), r.y(), r.width(), r.height()};
}

void Dialog::setScreenRect(const Rect& rect) {
  // Qt places the inside of the window at the rectangle; title bar and frame lie around it.
  if (DialogWindow* w = state_->window) w->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

void Dialog::trackMouse(bool on) {
  if (DialogWindow* w = state_->window) w->setTrackMouse(on);
}

void Dialog::setPaintHook(std::function<void(QPainter&)> hook) {
  if (DialogWindow* w = state_->window) w->setPaintHook(std::move(hook));
}

void Dialog::repaint() {
  // Only asks for a repaint: the drawing comes later from the event loop, and several requests
  // before that become one.
  if (DialogWindow* w = state_->window) w->update();
}

// Null after destroy(), which also has the window deleted soon after; a caller should ask again
// instead of keeping the pointer.
QWidget* Dialog::widget() const { return state_->window; }

// Null for a menu item as well, since a QAction is no widget.
QWidget* Dialog::control(int id) const {
  DialogWindow* w = state_->window;
  return qobject_cast<QWidget*>(w != nullptr ? w->first(id) : nullptr);
}

}  // namespace venra::platform
