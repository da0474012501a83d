#pragma once
// The synchronisation password in the desktop's secret store (Secret Service or KWallet,
// through QtKeychain), under the server address and user name. Never in a file: where no
// secret store runs, nothing is kept and the user types the password for each run.

#include <QString>
#include <optional>

namespace venra::sync {

struct StoredPassword {
  bool storeRuns = false;           // a secret store answered
  std::optional<QString> password;  // the kept password, when there is one
};

StoredPassword readPassword(const QString& address, const QString& user);
// False when no secret store took it.
bool writePassword(const QString& address, const QString& user, const QString& password);

// The password of a run: the one typed, else the one kept; one typed is kept when a store runs.
struct RunPassword {
  QString password;   // empty: none typed and none kept
  bool kept = false;  // it is in the secret store now
};
RunPassword passwordForRun(const QString& address, const QString& user, const QString& typed);

}  // namespace venra::sync
