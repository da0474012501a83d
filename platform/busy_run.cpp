#include "platform/busy_run.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/cursor.h"
#include "platform/dialog.h"

namespace venra::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Painting, timers and the like are not listed and get through, so blocked windows still redraw.
// Close counts as input, since a window must not vanish under the work.
bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Drops the input meant for the windows that were there when the work began.
class InputBlocker : public QObject {
 public:
  // QPointer clears itself when a window is deleted, so a later window at the same address is not
  // taken for a blocked one.
  void block(std::vector<QPointer<QWidget>> windows) { windows_ = std::move(windows); }

  // A run's cancel button takes input all the same.
  void allow(QWidget* widget) { allowed_.emplace_back(widget); }

  bool blocks(const QObject* receiver) const {
    if (!receiver->isWidgetType()) return true;  // menu actions and shortcuts of every window
    const auto* widget = static_cast<const QWidget*>(receiver);
    for (const QPointer<QWidget>& allowed : allowed_)
      if (allowed != nullptr && (allowed == widget || allowed->isAncestorOf(widget))) return false;
    return blocksWindow(widget->window());
  }
  bool blocksWindow(const QWidget* window) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isInput(event->type())) return false;
    // A window system's own objects (QWindow) hand the event on to the widgets below.
    if (!watched->isWidgetType() && event->type() != QEvent::Shortcut) return false;
    if (!blocks(watched)) return false;
    // Accepting keeps the event from being offered to parent widgets; returning true keeps it from
    // the receiver. For Close the accepted flag is the answer to whether the window may close, so
    // it is taken back.
    event->accept();
    if (event->type() == QEvent::Close) event->ignore();  // the window stays
    return true;
  }

 private:
  std::vector<QPointer<QWidget>> windows_;
  std::vector<QPointer<QWidget>> allowed_;
};

// `depth` counts the nested runs. `blocker` exists only while the outermost run lasts, and stays
// null if there was no application object when it began.
struct BusyState {
  int depth = 0;
  BusyTimings timings;
  std::unique_ptr<InputBlocker> blocker;
  std::vector<std::function<void()>> waiting;
};

BusyState& busy() {
  static BusyState state;
  return state;
}

void begin() {
  BusyState& state = busy();
  // The count goes up before either early return, so each end() has its match. An inner run keeps
  // the outer list of windows: a dialog opened after the outer run began stays usable.
  if (state.depth++ > 0 || QCoreApplication::instance() == nullptr) return;
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
  state.blocker = std::make_unique<InputBlocker>();
  state.blocker->block(std::move(windows));
  QCoreApplication::instance()->installEventFilter(state.blocker.get());
}

void end() {
  BusyState& state = busy();
  if (--state.depth > 0) return;
  state.blocker.reset();  // removes itself as event filter
  // The list is emptied before the calls are posted. They are queued, not called here, so they run
  // from the event loop and not inside a destructor.
  for (std::function<void()>& call : std::exchange(state.waiting, {})) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
  }
}

}  // namespace

struct BusyRun::Shown {
  WaitCursor wait;
  QPointer<QWidget> dialog;
  QPointer<QProgressBar> bar;
  QPointer<QPushButton> cancel;
  bool cancelled = false;
  ~Shown() {
    delete bar.data();
    delete cancel.data();
  }
};

void setBusyTimings(const BusyTimings& timings) { busy().timings = timings; }
BusyTimings busyTimings() { return busy().timings; }

bool busyRunning() { return busy().depth > 0; }

bool busyBlocks(const QWidget* window) {
  const BusyState& state = busy();
  return state.depth > 0 && state.blocker != nullptr && state.blocker->blocksWindow(window);
}

void whenNotBusy(std::function<void()> call) {
  // Outside a run the call happens at once, before whenNotBusy returns; inside one it waits for
  // the outermost end().
  if (!busyRunning()) {
    call();
    return;
  }
  busy().waiting.push_back(std::move(call));
}

BusyRun::BusyRun(Dialog* progressIn)
    : started_(Clock::now()), lastPump_(started_), shown_(std::make_unique<Shown>()) {
  if (progressIn != nullptr) shown_->dialog = progressIn->widget();
  begin();
}

BusyRun::~BusyRun() {
  // The bar is gone before end() lifts the block and posts the waiting calls.
  shown_.reset();
  end();
}

// Measured from the end of the last pump. pump() does not check this itself, so the working loop
// has to ask.
bool BusyRun::due() const { return Clock::now() - lastPump_ >= busy().timings.repaintEvery; }

std::chrono::steady_clock::duration BusyRun::elapsed() const { return Clock::now() - started_; }

bool BusyRun::cancelled() const { return shown_->cancelled; }

void BusyRun::progress(int64_t done, int64_t total) {
  // Only stored; the bar follows at the next pump(). With a total of 0 or less no bar is shown.
  done_ = done;
  total_ = total;
}

void BusyRun::pump() {
  if (showWhenLong_ != nullptr && showWhenLong_->widget() != nullptr &&
      !showWhenLong_->widget()->isVisible() && elapsed() >= busy().timings.progressAfter) {
    showWhenLong_->show();
  }
  QWidget* dialog = shown_->dialog;
  if (dialog != nullptr && total_ > 0 && elapsed() >= busy().timings.progressAfter) {
    if (shown_->bar == nullptr) {
      auto* bar = new QProgressBar(dialog);
      bar->setObjectName(kBusyProgressName);
      bar->setRange(0, 100);
      bar->setFormat(QStringLiteral("%p %"));
      shown_->bar = bar;
    }
    if (cancellable_ && shown_->cancel == nullptr) {
      auto* cancel = new QPushButton(QString::fromUtf8(kBusyCancelText), dialog);
      cancel->setObjectName(kBusyCancelName);
      cancel->setAccessibleName(QString::fromUtf8(kBusyCancelText));
      Shown* shown = shown_.get();
      QObject::connect(cancel, &QPushButton::clicked, [shown] { shown->cancelled = true; });
      if (busy().blocker != nullptr) busy().blocker->allow(cancel);
      shown_->cancel = cancel;
    }
    QProgressBar* bar = shown_->bar;
    const int height = bar->sizeHint().height();
    const int cancelWidth = shown_->cancel != nullptr ? shown_->cancel->sizeHint().width() : 0;
    bar->setGeometry(0, dialog->height() - height, dialog->width() - cancelWidth, height);
    if (QPushButton* cancel = shown_->cancel) {
      cancel->setGeometry(dialog->width() - cancelWidth, dialog->height() - height, cancelWidth,
                          height);
      cancel->show();
      cancel->raise();
    }
    bar->setValue(static_cast<int>(std::clamp<int64_t>(done_ * 100 / total_, 0, 100)));
    bar->show();
    bar->raise();
  }
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  lastPump_ = Clock::now();
}

}  // namespace venra::platform
