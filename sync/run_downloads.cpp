// New and changed server contacts brought down; a contact changed on both sides is merged
// field by field (contact_merge.h).
#include "exchange/text_codec.h"
#include "sync/contact_merge.h"
#include "sync/content_hash.h"
#include "sync/run_steps.h"

namespace venra::sync {

namespace {

std::string nameOf(const app::AddressRecord& r) {
  std::string first(app::fieldText(r, 2)), last(app::fieldText(r, 1));
  std::string name = first.empty() || last.empty() ? first + last : first + " " + last;
  if (name.empty()) name = std::string(app::fieldText(r, 0));
  return exchange::cp1252ToUtf8Text(name);
}

}  // namespace

std::optional<SyncBase> Run::agreedOn(const SyncEntry& e) {
  std::optional<SyncBase> base = state.base(e);
  if (base && base->values.size() != kValueCount) return std::nullopt;
  return base;
}

void Run::keepAgreed(const SyncEntry& e, const std::string& card, const FieldValues& values) {
  if (!state.putBase(e, SyncBase{card, {values.begin(), values.end()}}) && stateFailure.empty())
    stateFailure = state.error();
}

std::map<std::string, FetchedCard> Run::fetchAll(const std::vector<std::string>& paths) {
  std::map<std::string, FetchedCard> all;
  for (std::size_t at = 0; at < paths.size() && !stopped(); at += kFetchBatch) {
    std::vector<std::string> batch(paths.begin() + at,
                                   paths.begin() + std::min(paths.size(), at + kFetchBatch));
    auto cards = dav.fetch(collection, batch, error);
    if (!cards) break;
    all.merge(*cards);
  }
  return all;
}

void Run::addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact) {
  uint64_t hash = contentHash(contact.record);
  int32_t number = addLocalRecord(handle, contact.record);
  if (number == 0) return localFailure();
  SyncEntry e{EntryKind::kLive, number, hash, contact.uid, path, card.etag};
  put(e);
  keepAgreed(e, card.card, valuesOf(contact.record));
  link(e);
  local[number] = LocalRecord{contact.record, hash};
  ++summary.downloaded;
}

bool Run::mergeFromServer(SyncEntry& e, const FetchedCard& card, const SyncContact& contact) {
  LocalRecord& rec = local[e.recordNumber];
  const FieldValues here = valuesOf(rec.record);
  const FieldValues server = valuesOf(contact.record);
  std::optional<FieldValues> agreed;
  if (std::optional<SyncBase> base = agreedOn(e)) {
    agreed.emplace();
    std::copy(base->values.begin(), base->values.end(), agreed->begin());
  } else if (rec.hash == e.hash && !e.etag.empty()) {
    agreed = here;  // unchanged here since the last run: the record is what was agreed
  }
  const MergedContact merged = mergeContact(agreed, here, server);
  if (merged.conflicting()) {
    // Changed on both sides: the version here stays as a record of its own, made once.
    summary.conflicts.push_back(nameOf(rec.record));
    auto copy = unlinkedHashes.find(rec.hash);
    if (copy != unlinkedHashes.end()) {
      unlinkedHashes.erase(copy);  // made by an interrupted run already
    } else {
      int32_t number = addLocalRecord(handle, rec.record);
      if (number == 0) {
        localFailure();
        return false;
      }
      if (hooks.recordCopied) hooks.recordCopied(e.recordNumber, number);
      local[number] = rec;
    }
  } else if (merged.values != here && merged.values != server) {
    ++summary.merged;
  }
  if (merged.values != here) {
    app::AddressRecord next = withValues(rec.record, merged.values);
    if (!rewriteLocalRecord(handle, e.recordNumber, rec.record, next)) {
      localFailure();
      return false;
    }
    rec = LocalRecord{next, contentHash(next)};
    if (!merged.conflicting()) ++summary.downloaded;
  }
  // Agreed now: the server's card. What the merge holds beyond it goes up as a change here.
  e.etag = card.etag;
  if (!contact.uid.empty()) e.uid = contact.uid;
  e.hash = contentHash(withValues(rec.record, server));
  put(e);
  keepAgreed(e, card.card, server);
  link(e);
  return merged.values != server;
}

void Run::applyFetched(const std::string& path, const FetchedCard& card,
                       std::vector<int32_t>& upload) {
  std::optional<SyncContact> contact = decodeContact(card.card, options);
  if (!contact) {
    ++summary.unreadable;
    return;
  }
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
  if (!local.count(e.recordNumber)) {
    // Deleted here, changed there: the change wins.
    remove(e);
    unlink(e.recordNumber);
    addAsNew(path, card, *contact);
    return;
  }
  if (mergeFromServer(e, card, *contact)) upload.push_back(e.recordNumber);
}

void Run::download(const std::vector<std::string>& paths, std::vector<int32_t>& upload) {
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
        applyFetched(path, c->second, upload);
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
  // A record linked but perhaps never uploaded (a run stopped between the two), which the
  // server does not have: it goes up now.
  for (const std::string& path : missing) {
    auto it = liveByPath.find(path);
    if (it == liveByPath.end()) continue;
    const SyncEntry& e = live[it->second];
    if (e.etag.empty() && local.count(e.recordNumber)) upload.push_back(e.recordNumber);
  }
}

}  // namespace venra::sync
