// Deletions both ways: records whose contact went on the server, contacts whose record went here.
#include "sync/run_steps.h"

namespace venra::sync {

void Run::deleteHere(const std::vector<SyncEntry>& entries) {
  for (const SyncEntry& e : entries) {
    if (stopped()) break;
    auto loc = local.find(e.recordNumber);
    if (loc != local.end()) {
      if (!deleteLocalRecord(handle, e.recordNumber, loc->second.record)) {
        localFailure();
        break;
      }
      if (hooks.recordDeleted) hooks.recordDeleted(e.recordNumber);
      local.erase(loc);
    }
    SyncEntry t = e;
    t.kind = EntryKind::kTombstone;
    remove(t);
    unlink(e.recordNumber);
    ++summary.deletedHere;
    ++done;
  }
  commit();
}

void Run::deleteThere(const std::vector<SyncEntry>& entries) {
  std::vector<HttpRequest> deletions;
  for (const SyncEntry& e : entries) deletions.push_back(dav.remove(urlOf(e.href), e.etag));
  sendAll(deletions, "Auf dem Server l\xC3\xB6schen",
          [&](std::size_t i, const HttpResponse& answer) {
            if (isSuccess(answer.status) || answer.status == 404) {
              remove(entries[i]);
              if (entries[i].kind == EntryKind::kLive) unlink(entries[i].recordNumber);
              ++summary.deletedOnServer;
            } else {
              failOnHttp(deletions[i], answer);
            }
          });
}

}  // namespace venra::sync
