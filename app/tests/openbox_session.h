#pragma once
// The openbox window manager on the test's X server, with settings of its own defaults (not
// those of whoever runs the tests); ended when the session goes.
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "testsupport/temp_dir.h"
#include "testsupport/x11_observer.h"

namespace venra::app::test {

class OpenboxSession {
 public:
  OpenboxSession() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(home_.path().string());
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_DATA_HOME", home + "/data");
    wm_.setProcessEnvironment(env);
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.start("openbox", {"--sm-disable"});
    wm_.waitForStarted(5000);
  }
  ~OpenboxSession() {
    wm_.terminate();
    if (!wm_.waitForFinished(5000)) {
      wm_.kill();
      wm_.waitForFinished(5000);
    }
  }
  OpenboxSession(const OpenboxSession&) = delete;
  OpenboxSession& operator=(const OpenboxSession&) = delete;

  bool running() const { return wm_.state() == QProcess::Running; }
  // Whether openbox runs and manages the screen (it names itself on the root window).
  static bool manages(venra::test::X11Observer& x) { return x.windowManagerName() == "Openbox"; }

 private:
  venra::test::TempDir home_;
  QProcess wm_;
};

}  // namespace venra::app::test
