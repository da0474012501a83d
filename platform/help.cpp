/*
 * Shows the bundled help document in one shared viewer window, which winHelp creates on first use
 * and reuses until it is closed. The command and context become an anchor, which is put into the
 * document's URL as its fragment. While a ScriptedHelp exists, winHelp only records the call and
 * touches no window.
 */
#include "platform/help.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/screen_fit.h"

namespace venra::platform {
namespace {

ScriptedHelp* gScripted = nullptr;
constexpr QSize kViewerSize(640, 560);
// The viewer deletes itself on closing; this pointer then turns null, and the next call builds a
// new one.
QPointer<QWidget> gViewer;

QTextBrowser* browserOf(QWidget* viewer) {
  return viewer != nullptr ? viewer->findChild<QTextBrowser*>() : nullptr;
}

// One viewer window for the whole program, like the original's help program.
QWidget* viewer() {
  if (gViewer) return gViewer;
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("venraHelp"));
  window->setWindowTitle(QStringLiteral("Venra – Hilfe"));
  window->setWindowIcon(iconResource("venra"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* browser = new QTextBrowser(window);
  browser->setOpenExternalLinks(false);
  browser->setOpenLinks(true);
  layout->addWidget(browser);
  window->resize(kViewerSize);
  centreOnScreen(window);  // wholly on the screen, also on a small one
  gViewer = window;
  return window;
}

}  // namespace

std::string helpAnchor(int command, int context) {
  // Context 12 gives "kontext-12". Any other command leads to the contents, and its context is
  // ignored.
  if (command == kHelpContext) return "kontext-" + std::to_string(context);
  return "inhalt";
}

void winHelp(Dialog* /*owner*/, int command, int context) {
  if (gScripted != nullptr) {
    gScripted->calls_.push_back({command, context});
    return;
  }
  if (command == kHelpQuit) {
    if (gViewer) gViewer->close();
    return;
  }
  // Widgets cannot exist without a QApplication, so the call does nothing then.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QWidget* window = viewer();
  QTextBrowser* browser = browserOf(window);
  QUrl url(QStringLiteral("qrc") + QString::fromLatin1(kHelpDocument));
  url.setFragment(QString::fromStdString(helpAnchor(command, context)));
  browser->setSource(url);
  browser->scrollToAnchor(url.fragment());
  window->show();
  window->raise();
  window->activateWindow();
}

bool helpViewerOpen() { return gViewer && gViewer->isVisible(); }

std::string helpViewerAnchor() {
  QTextBrowser* browser = browserOf(gViewer);
  return browser != nullptr ? browser->source().fragment().toStdString() : std::string();
}

// Scripted objects may be nested if they are destroyed in reverse order, as each puts back the one
// before it.
ScriptedHelp::ScriptedHelp() : previous_(gScripted) { gScripted = this; }
ScriptedHelp::~ScriptedHelp() { gScripted = previous_; }

}  // namespace venra::platform
