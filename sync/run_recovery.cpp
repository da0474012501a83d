// Links and deletions an interrupted run left half done, settled before anything else.
#include "sync/run_steps.h"

namespace venra::sync {

void Run::recover(const std::vector<SyncEntry>& pending) {
  // A deletion noted but not carried out: the record is still there, unchanged.
  for (auto it = tombstones.begin(); it != tombstones.end();) {
    const SyncEntry& t = it->second;
    auto loc = local.find(t.recordNumber);
    if (loc != local.end() && !live.count(t.recordNumber) && loc->second.hash == t.hash &&
        !liveByPath.count(t.href)) {
      SyncEntry back = t;
      back.kind = EntryKind::kLive;
      put(back);
      remove(t);
      link(back);
      it = tombstones.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [number, rec] : local) {
    if (!live.count(number)) unlinkedHashes.insert(rec.hash);
  }
  // A server contact whose addition here may have happened: find it by its contents.
  for (const SyncEntry& p : pending) {
    remove(p);
    if (liveByPath.count(p.href)) continue;
    for (const auto& [number, rec] : local) {
      if (live.count(number) || rec.textHash != p.hash) continue;
      SyncEntry e = p;
      e.kind = EntryKind::kLive;
      e.recordNumber = number;
      put(e);
      link(e);
      unlinkedHashes.erase(unlinkedHashes.find(rec.hash));
      break;
    }
  }
  commit();
}

}  // namespace venra::sync
