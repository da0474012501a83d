// New and changed server contacts brought down; a contact changed on both sides is merged
// field by field (contact_merge.h).
#include "exchange/text_codec.h"
#include "sync/contact_merge.h"
#include "sync/picture_digest.h"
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

std::optional<Agreement> Run::agreedOn(const SyncEntry& e) {
  std::optional<SyncBase> base = state.base(e);
  if (!base || base->values.size() < kValueCount) return std::nullopt;
  Agreement a{std::move(base->card), {}, {}};
  std::copy(base->values.begin(), base->values.begin() + kValueCount, a.values.begin());
  if (base->values.size() > kValueCount) a.picture = base->values[kValueCount];
  return a;
}

void Run::keepAgreed(const SyncEntry& e, const Agreement& a) {
  SyncBase base{a.card, {a.values.begin(), a.values.end()}};
  if (a.picture) base.values.push_back(*a.picture);
  if (!state.putBase(e, base) && stateFailure.empty()) stateFailure = state.error();
}

bool Run::storePicture(LocalRecord& rec, int32_t number,
                       const std::optional<exchange::VcardPicture>& photo) {
  if (!hooks.storePicture || !hooks.storePicture(number, photo)) return false;
  rec.picture = recordPictureDigest(number);
  app::setPictureFlag(rec.record, rec.picture.empty() ? 0 : 1);
  rec.hash = recordHash(rec.textHash, rec.picture);
  return true;
}

std::map<std::string, FetchedCard> Run::fetchAll(const std::vector<std::string>& paths) {
  std::map<std::string, FetchedCard> all;
  for (std::size_t at = 0; at < paths.size() && !stopped(); at += kFetchBatch) {
    std::vector<std::string> batch = batchOf(paths, at, kFetchBatch);
    auto cards = dav.fetch(collection, batch, error);
    if (!cards) break;
    all.merge(*cards);
  }
  return all;
}

void Run::addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact) {
  LocalRecord added = localRecord(contact.record, contact.values, {});
  int32_t number = addLocalRecord(handle, added);
  if (number == 0) return localFailure();
  // The photo becomes the record's picture (a record that cannot take it is shown without).
  if (contact.picture && storePicture(added, number, contact.picture) &&
      !rewriteLocalRecord(handle, number, contact.record, added)) {
    return localFailure();
  }
  SyncEntry e{EntryKind::kLive, number, added.hash, contact.uid, path, card.etag};
  put(e);
  keepAgreed(e, {card.card, contact.values, added.picture});
  link(e);
  local[number] = added;
  ++summary.downloaded;
}

bool Run::mergeFromServer(SyncEntry& e, const FetchedCard& card, const SyncContact& contact) {
  LocalRecord& rec = local[e.recordNumber];
  const FieldValues here = rec.values;
  const FieldValues& server = contact.values;
  const std::optional<Agreement> agreement = agreedOn(e);
  std::optional<FieldValues> agreed;
  if (agreement) {
    agreed = agreement->values;
  } else if (rec.hash == e.hash && !e.etag.empty()) {
    agreed = here;  // unchanged here since the last run: the record is what was agreed
  }
  const MergedContact merged = mergeContact(agreed, here, server);
  // The picture: changed there when the card's photo is another than the agreed card's;
  // changed here when the picture file is another than at the agreement. Without one known,
  // a photo comes down only to a record without a picture.
  const std::string serverPhoto = photoDigest(contact.picture);
  std::optional<SyncContact> agreedCard;
  if (agreement) agreedCard = decodeContact(agreement->card, options);
  const bool photoThere = agreedCard ? serverPhoto != photoDigest(agreedCard->picture)
                                     : !serverPhoto.empty() && rec.picture.empty();
  const bool pictureHere = agreement && agreement->picture && rec.picture != *agreement->picture;
  const bool pictureConflict = photoThere && pictureHere;
  if (merged.conflicting() || pictureConflict) {
    // Changed on both sides: the version here stays as a record of its own, made once.
    summary.conflicts.push_back(nameOf(rec.record));
    auto copy = unlinkedHashes.find(rec.hash);
    if (copy != unlinkedHashes.end()) {
      unlinkedHashes.erase(copy);  // made by an interrupted run already
    } else {
      int32_t number = addLocalRecord(handle, rec);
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
  const app::AddressRecord stored = rec.record;
  LocalRecord next = localRecord(withValues(rec.record, merged.values), merged.values, rec.picture);
  const bool photoDown = photoThere && storePicture(next, e.recordNumber, contact.picture);
  if (merged.values != here || photoDown) {
    if (!rewriteLocalRecord(handle, e.recordNumber, stored, next)) {
      localFailure();
      return false;
    }
    if (!merged.conflicting() && !pictureConflict) ++summary.downloaded;
  }
  rec = next;
  // Agreed now: the server's card, with the picture that goes with it. What the merge holds
  // beyond it goes up as a change here.
  const std::string agreedPicture = pictureHere && !photoDown ? *agreement->picture : rec.picture;
  e.etag = card.etag;
  if (!contact.uid.empty()) e.uid = contact.uid;
  e.hash = recordHash(valuesHash(withValues(rec.record, server), server), agreedPicture);
  put(e);
  keepAgreed(e, {card.card, server, agreedPicture});
  link(e);
  return merged.values != server || rec.picture != agreedPicture;
}

void Run::applyFetched(const std::string& path, const FetchedCard& card,
                       const std::optional<SyncContact>& contact, std::vector<int32_t>& upload) {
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
    std::vector<std::string> batch = batchOf(paths, at, kFetchBatch);
    auto cards = dav.fetch(collection, batch, error);
    if (!cards) return;
    // Each card read once. New contacts are journalled before they are added, so that an
    // addition that happened is found again after a stop.
    std::map<std::string, std::optional<SyncContact>> contacts;
    for (const std::string& path : batch) {
      auto c = cards->find(path);
      if (c == cards->end()) continue;
      const std::optional<SyncContact>& contact = contacts[path] =
          decodeContact(c->second.card, options);
      if (contact && !liveByPath.count(path)) {
        put({EntryKind::kPendingAdd, 0, valuesHash(contact->record, contact->values), contact->uid,
             path, c->second.etag});
      }
    }
    commit();
    for (const std::string& path : batch) {
      auto c = cards->find(path);
      if (c != cards->end())
        applyFetched(path, c->second, contacts[path], upload);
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
