// What a run is to do: each linked contact by whether it changed here and on the server.
#include "sync/run_steps.h"

namespace venra::sync {

ServerSide Run::classify(const SyncEntry& e) const {
  if (e.etag.empty()) {
    if (listing.removed.count(e.href)) return ServerSide::kGone;
    if (listing.etags.count(e.href) || listing.delta) return ServerSide::kChanged;
    return ServerSide::kGone;
  }
  auto it = listing.etags.find(e.href);
  if (listing.delta) {
    if (listing.removed.count(e.href)) return ServerSide::kGone;
    if (it == listing.etags.end() || it->second == e.etag) return ServerSide::kSame;
    return ServerSide::kChanged;
  }
  if (it == listing.etags.end()) return ServerSide::kGone;
  return it->second == e.etag ? ServerSide::kSame : ServerSide::kChanged;
}

Plan Run::plan() {
  Plan p;
  for (const auto& [number, e] : live) {
    auto loc = local.find(number);
    ServerSide side = classify(e);
    bool changedHere = loc == local.end() || loc->second.hash != e.hash || e.etag.empty();
    if (side == ServerSide::kChanged) {
      p.fetch.push_back(e.href);  // merged with the record here once it is down
    } else if (loc == local.end()) {
      if (side == ServerSide::kSame)
        p.deleteThere.push_back(e);
      else
        remove(e);
    } else if (side == ServerSide::kGone) {
      if (changedHere)
        p.upload.push_back(number);  // changed here, deleted there: the change wins
      else
        p.deleteHere.push_back(e);
    } else if (changedHere) {
      p.upload.push_back(number);
    }
  }
  for (auto it = tombstones.begin(); it != tombstones.end();) {
    ServerSide side = classify(it->second);
    if (side == ServerSide::kChanged) {
      p.fetch.push_back(it->first);
    } else if (side == ServerSide::kSame) {
      p.deleteThere.push_back(it->second);
    } else {
      remove(it->second);
      it = tombstones.erase(it);
      continue;
    }
    ++it;
  }
  for (const auto& [path, etag] : listing.etags) {
    if (!liveByPath.count(path) && !tombstones.count(path)) p.fetch.push_back(path);
  }
  for (const SyncEntry& e : p.deleteHere) {
    // Journalled first: after a stop the next run still knows why the record went.
    SyncEntry t = e;
    t.kind = EntryKind::kTombstone;
    put(t);
    remove(e);
  }
  commit();
  int newHere = 0;
  for (const auto& [number, rec] : local) newHere += live.count(number) ? 0 : 1;
  total = static_cast<int>(p.fetch.size() + p.deleteThere.size() + p.deleteHere.size() +
                           p.upload.size()) +
          newHere;
  return p;
}

}  // namespace venra::sync
