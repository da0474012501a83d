#include "platform/url_opener.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace venra::platform {
namespace {

constexpr const char* kOpener = "xdg-open";
ScriptedUrlOpener* scripted = nullptr;

}  // namespace

ScriptedUrlOpener::ScriptedUrlOpener(bool opens) : opens_(opens), previous_(scripted) {
  scripted = this;
}

ScriptedUrlOpener::~ScriptedUrlOpener() { scripted = previous_; }

bool openUrl(std::string_view url) {
  if (scripted != nullptr) {
    scripted->urls_.emplace_back(url);
    return scripted->opens_;
  }
  return QProcess::startDetached(
      kOpener, {QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))});
}

}  // namespace venra::platform
