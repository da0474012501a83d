#include "sync/password_store.h"

#include <qt6keychain/keychain.h>

#include "platform/nested_loop.h"

namespace venra::sync {

namespace {

const char* const kService = "Venra Adressabgleich";

QString keyOf(const QString& address, const QString& user) { return user + "@" + address; }

// Runs the job to its end in a nested loop (the window stays responsive).
void runJob(QKeychain::Job& job) {
  platform::runNestedLoop([&job](const std::function<void()>& finish) {
    QObject::connect(&job, &QKeychain::Job::finished, &job, [finish] { finish(); });
    job.start();
  });
}

}  // namespace

StoredPassword readPassword(const QString& address, const QString& user) {
  QKeychain::ReadPasswordJob job(kService);
  // The job lives on the stack and its result is read after it has finished, so it must not delete
  // itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(keyOf(address, user));
  runJob(job);
  StoredPassword stored;
  if (job.error() == QKeychain::NoError) {
    stored.storeRuns = true;
    stored.password = job.textData();
  } else if (job.error() == QKeychain::EntryNotFound) {
    // A missing entry still proves that a store runs; other errors leave storeRuns false.
    stored.storeRuns = true;
  }
  return stored;
}

bool writePassword(const QString& address, const QString& user, const QString& password) {
  QKeychain::WritePasswordJob job(kService);
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(keyOf(address, user));
  job.setTextData(password);
  runJob(job);
  return job.error() == QKeychain::NoError;
}

RunPassword passwordForRun(const QString& address, const QString& user, const QString& typed) {
  StoredPassword stored = readPassword(address, user);
  RunPassword run{typed};
  if (run.password.isEmpty() && stored.password) run.password = *stored.password;
  if (run.password.isEmpty()) return run;
  run.kept = stored.storeRuns && writePassword(address, user, run.password);
  return run;
}

}  // namespace venra::sync
