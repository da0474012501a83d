#include "sync/run_steps.h"

#include "exchange/text_codec.h"
#include "sync/content_hash.h"

namespace venra::sync {

namespace {

// Fields 2 and 1 are joined with a space when both are filled ("Anna" and "Berg" give "Anna
// Berg"); field 0 stands in when both are empty.
std::string nameOf(const app::AddressRecord& r) {
  std::string first(app::fieldText(r, 2)), last(app::fieldText(r, 1));
  std::string name = first.empty() || last.empty() ? first + last : first + " " + last;
  if (name.empty()) name = std::string(app::fieldText(r, 0));
  return exchange::cp1252ToUtf8Text(name);
}

}  // namespace

// A full listing names what exists, so a path absent from it is gone; a delta names differences,
// so an absent path is unchanged. With the stored ETag "a1" and no mention of the path, a full
// listing gives kGone and a delta kSame.
ServerSide Run::classify(const SyncEntry& e) const {
  // Without an ETag there is nothing to compare: a delta that is silent about the path settles
  // nothing, so the card counts as changed and is asked for.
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

void Run::load(const std::vector<SyncEntry>& entries, std::vector<SyncEntry>& pending) {
  for (const SyncEntry& e : entries) {
    if (e.kind == EntryKind::kLive) link(e);
    if (e.kind == EntryKind::kTombstone) tombstones[e.href] = e;
    if (e.kind == EntryKind::kPendingAdd) pending.push_back(e);
  }
}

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
  // Collected after tombstones were turned back into links, so that those records are not taken
  // for spare ones.
  for (const auto& [number, rec] : local) {
    if (!live.count(number)) unlinkedHashes.insert(rec.hash);
  }
  // A server contact whose addition here may have happened: find it by its contents.
  for (const SyncEntry& p : pending) {
    remove(p);
    if (liveByPath.count(p.href)) continue;
    for (const auto& [number, rec] : local) {
      if (live.count(number) || rec.hash != p.hash) continue;
      SyncEntry e = p;
      e.kind = EntryKind::kLive;
      e.recordNumber = number;
      put(e);
      link(e);
      // Erased by iterator, since erasing by value would drop all records with equal contents.
      unlinkedHashes.erase(unlinkedHashes.find(rec.hash));
      break;
    }
  }
  commit();
}

void Run::addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact) {
  uint64_t hash = contentHash(contact.record);
  int32_t number = addLocalRecord(handle, contact.record);
  if (number == 0) return localFailure();
  SyncEntry e{EntryKind::kLive, number, hash, contact.uid, path, card.etag};
  put(e);
  link(e);
  local[number] = LocalRecord{contact.record, hash};
  ++summary.downloaded;
}

void Run::applyFetched(const std::string& path, const FetchedCard& card) {
  std::optional<SyncContact> contact = decodeContact(card.card, options);
  if (!contact) {
    ++summary.unreadable;
    return;
  }
  uint64_t hash = contentHash(contact->record);
  auto byPath = liveByPath.find(path);
  if (byPath == liveByPath.end()) {
    addAsNew(path, card, *contact);
    auto t = tombstones.find(path);
    if (t != tombstones.end()) {
      remove(t->second);
      tombstones.erase(t);
    }
    return;
  }
  SyncEntry e = live[byPath->second];
  auto loc = local.find(e.recordNumber);
  if (loc == local.end()) {
    // Deleted here, changed there: the change wins.
    remove(e);
    unlink(e.recordNumber);
    addAsNew(path, card, *contact);
    return;
  }
  if (loc->second.hash != hash) {
    bool unchangedHere = loc->second.hash == e.hash && !e.etag.empty();
    if (!unchangedHere) {
      // Changed on both sides: the local version stays as a record of its own, made once.
      summary.conflicts.push_back(nameOf(loc->second.record));
      auto copy = unlinkedHashes.find(loc->second.hash);
      if (copy != unlinkedHashes.end()) {
        unlinkedHashes.erase(copy);  // made by an interrupted run already
      } else {
        int32_t number = addLocalRecord(handle, loc->second.record);
        if (number == 0) return localFailure();
        if (hooks.recordCopied) hooks.recordCopied(e.recordNumber, number);
        local[number] = loc->second;
      }
    } else {
      ++summary.downloaded;
    }
    if (!rewriteLocalRecord(handle, e.recordNumber, loc->second.record, contact->record))
      return localFailure();
    loc->second = LocalRecord{contact->record, hash};
  }
  e.hash = hash;
  e.etag = card.etag;
  if (!contact->uid.empty()) e.uid = contact->uid;
  put(e);
  link(e);
}

void Run::download(const std::vector<std::string>& paths) {
  for (std::size_t at = 0; at < paths.size() && !stopped(); at += kFetchBatch) {
    std::vector<std::string> batch(paths.begin() + at,
                                   paths.begin() + std::min(paths.size(), at + kFetchBatch));
    auto cards = dav.fetch(collection, batch, error);
    if (!cards) return;
    // New contacts are journalled before they are added, so that an addition that happened
    // is found again after a stop.
    for (const std::string& path : batch) {
      auto c = cards->find(path);
      if (c == cards->end() || liveByPath.count(path)) continue;
      if (std::optional<SyncContact> contact = decodeContact(c->second.card, options)) {
        put({EntryKind::kPendingAdd, 0, contentHash(contact->record), contact->uid, path,
             c->second.etag});
      }
    }
    commit();
    for (const std::string& path : batch) {
      auto c = cards->find(path);
      if (c != cards->end())
        applyFetched(path, c->second);
      else
        missing.push_back(path);
      if (stopped()) break;
      SyncEntry pending{EntryKind::kPendingAdd, 0, 0, {}, path, {}};
      remove(pending);
    }
    commit();
    done += static_cast<int>(batch.size());
    progress("Vom Server holen");
  }
}

}  // namespace venra::sync
