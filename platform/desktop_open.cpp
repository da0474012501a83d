#include "platform/desktop_open.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace venra::platform {
namespace {

ScriptedDesktopOpen* gScripted = nullptr;

}  // namespace

bool openWithDesktop(const std::string& target) {
  if (gScripted != nullptr) {
    gScripted->targets_.push_back(target);
    return gScripted->opened_;
  }
  // One argument, never a shell: whatever the target's bytes, they name only the target.
  return QProcess::startDetached(QStringLiteral("xdg-open"),
                                 QStringList{QFile::decodeName(target.c_str())});
}

ScriptedDesktopOpen::ScriptedDesktopOpen(bool opened) : opened_(opened), previous_(gScripted) {
  gScripted = this;
}

ScriptedDesktopOpen::~ScriptedDesktopOpen() { gScripted = previous_; }

}  // namespace venra::platform
