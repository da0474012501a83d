#include "sync/sync_run.h"

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "sync/contact_codec.h"
#include "sync/content_hash.h"
#include "sync/dav_client.h"
#include "sync/local_store.h"
#include "sync/sync_state.h"
#include "exchange/text_codec.h"

namespace venra::sync {

namespace {

constexpr std::size_t kFetchBatch = 200;
constexpr std::size_t kSendBatch = 50;

enum class ServerSide { kSame, kChanged, kGone };

std::string newUid() {
  std::random_device device;
  std::mt19937_64 random((uint64_t{device()} << 32) ^ device());
  uint64_t a = random(), b = random();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return buf;
}

std::string nameOf(const app::AddressRecord& r) {
  std::string first(app::fieldText(r, 2)), last(app::fieldText(r, 1));
  std::string name = first.empty() || last.empty() ? first + last : first + " " + last;
  if (name.empty()) name = std::string(app::fieldText(r, 0));
  return cp1252ToUtf8Text(name);
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

struct Run {
  Run(int16_t h, Transport transport, SyncState& s, const SyncHooks& k, const FieldLabels& l)
      : handle(h), dav(std::move(transport)), state(s), hooks(k), labels(l) {}

  int16_t handle;
  DavClient dav;
  Url collection;
  SyncState& state;
  const SyncHooks& hooks;
  const FieldLabels& labels;
  SyncSummary summary;
  std::optional<DavError> error;
  std::string stateFailure;

  std::map<int32_t, LocalRecord> local;
  std::map<int32_t, SyncEntry> live;         // by record number
  std::map<std::string, int32_t> liveByPath;  // path -> record number
  std::map<std::string, SyncEntry> tombstones;  // by path
  std::multiset<uint64_t> unlinkedHashes;     // contents of local records without a link
  Listing listing;
  int done = 0;
  int total = 0;

  void progress(const std::string& phase) {
    if (hooks.progress) hooks.progress(phase, done, total);
  }
  bool stopped() const { return error.has_value() || !stateFailure.empty(); }
  void put(const SyncEntry& e) {
    if (!state.put(e) && stateFailure.empty()) stateFailure = state.error();
  }
  void remove(const SyncEntry& e) {
    if (!state.remove(e) && stateFailure.empty()) stateFailure = state.error();
  }
  // The address database first: the state never refers to a change that is not committed.
  void commit() {
    if (btSync(handle) != 1) return localFailure();
    if (!state.commit() && stateFailure.empty()) stateFailure = state.error();
  }
  void localFailure() {
    if (stateFailure.empty()) stateFailure = std::string("Adressdatei: ") + btErrorText();
  }

  void link(const SyncEntry& e) {
    live[e.recordNumber] = e;
    liveByPath[e.href] = e.recordNumber;
  }
  void unlink(int32_t number) {
    auto it = live.find(number);
    if (it == live.end()) return;
    liveByPath.erase(it->second.href);
    live.erase(it);
  }

  Url urlOf(const std::string& path) const {
    Url u = collection;
    u.path = path;
    return u;
  }

  ServerSide classify(const SyncEntry& e) const {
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

  // ---- 1. recovery ----
  void load(const std::vector<SyncEntry>& entries, std::vector<SyncEntry>& pending) {
    for (const SyncEntry& e : entries) {
      if (e.kind == EntryKind::kLive) link(e);
      if (e.kind == EntryKind::kTombstone) tombstones[e.href] = e;
      if (e.kind == EntryKind::kPendingAdd) pending.push_back(e);
    }
  }

  void recover(const std::vector<SyncEntry>& pending) {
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
        if (live.count(number) || rec.hash != p.hash) continue;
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

  // ---- 3. downloads ----
  void addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact) {
    uint64_t hash = contentHash(contact.record);
    int32_t number = addLocalRecord(handle, contact.record);
    if (number == 0) return localFailure();
    SyncEntry e{EntryKind::kLive, number, hash, contact.uid, path, card.etag};
    put(e);
    link(e);
    local[number] = LocalRecord{contact.record, hash};
    ++summary.downloaded;
  }

  void applyFetched(const std::string& path, const FetchedCard& card) {
    std::optional<SyncContact> contact = decodeContact(card.card, labels);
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

  // Paths asked for that the server did not have.
  std::vector<std::string> missing;

  void download(const std::vector<std::string>& paths) {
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
        if (std::optional<SyncContact> contact = decodeContact(c->second.card, labels)) {
          put({EntryKind::kPendingAdd, 0, contentHash(contact->record), contact->uid, path,
               c->second.etag});
        }
      }
      commit();
      for (const std::string& path : batch) {
        auto c = cards->find(path);
        if (c != cards->end()) applyFetched(path, c->second);
        else missing.push_back(path);
        if (stopped()) break;
        SyncEntry pending{EntryKind::kPendingAdd, 0, 0, {}, path, {}};
        remove(pending);
      }
      commit();
      done += static_cast<int>(batch.size());
      progress("Vom Server holen");
    }
  }

  // ---- 4. and 5. requests in batches: deletions and uploads ----
  template <typename Done>
  void sendAll(const std::vector<HttpRequest>& requests, const std::string& phase, Done onAnswer) {
    for (std::size_t at = 0; at < requests.size() && !stopped(); at += kSendBatch) {
      std::vector<HttpRequest> batch(
          requests.begin() + at, requests.begin() + std::min(requests.size(), at + kSendBatch));
      std::vector<HttpResponse> answers = dav.send(batch, error);
      for (std::size_t i = 0; i < batch.size(); ++i) {
        if (answers[i].status == 0) break;
        onAnswer(at + i, answers[i]);
      }
      commit();
      done += static_cast<int>(batch.size());
      progress(phase);
    }
  }

  void failOnHttp(const HttpRequest& request, const HttpResponse& answer) {
    // A precondition that no longer holds (412) is left for the next run, which sees why.
    if (answer.status == 412 || error) return;
    error = DavError{httpFailureText(request, answer)};
  }
};

std::string summaryText(const SyncSummary& s) {
  std::string text = "Abgleich beendet: " + std::to_string(s.uploaded) + " hochgeladen, " +
                     std::to_string(s.downloaded) + " vom Server geholt, " +
                     std::to_string(s.deletedHere) + " hier gel\xC3\xB6scht, " +
                     std::to_string(s.deletedOnServer) + " auf dem Server gel\xC3\xB6scht.";
  if (!s.conflicts.empty()) {
    text += " Konflikte (es gilt die Fassung des Servers, die eigene Fassung ist als zweiter "
            "Eintrag erhalten): ";
    for (std::size_t i = 0; i < s.conflicts.size(); ++i) {
      if (i) text += ", ";
      text += s.conflicts[i];
    }
    text += ".";
  }
  if (s.unreadable > 0) {
    text += " " + std::to_string(s.unreadable) +
            " Karten des Servers waren nicht lesbar und blieben unber\xC3\xBChrt.";
  }
  return text;
}

}  // namespace

SyncSummary runSync(int16_t handle, const std::string& address, Transport transport,
                    const FieldLabels& labels, const SyncHooks& hooks) {
  SyncSummary failed;
  std::optional<Url> start = parseUrl(address);
  if (!start) {
    failed.message = "Die Serveradresse ist ung\xC3\xBCltig (erwartet: https://\xE2\x80\xA6).";
    return failed;
  }
  if (start->scheme == "http" && !isLoopbackHost(start->host)) {
    failed.message = "Unverschl\xC3\xBCsseltes HTTP ist nur f\xC3\xBCr diesen Rechner erlaubt; "
                     "bitte eine https-Adresse angeben.";
    return failed;
  }
  std::string stateError;
  std::optional<SyncState> state = SyncState::open(true, stateError);
  if (!state) {
    failed.message = "Die Abgleichsdatei kann nicht ge\xC3\xB6" "ffnet werden: " + stateError;
    return failed;
  }

  Run run(handle, std::move(transport), *state, hooks, labels);
  auto finish = [&run]() {
    run.commit();
    SyncSummary s = std::move(run.summary);
    if (run.error) {
      s.cancelled = run.error->cancelled;
      s.message = run.error->message;
    } else if (!run.stateFailure.empty()) {
      s.message = "Eine Datei konnte nicht geschrieben werden: " + run.stateFailure + ".";
    } else {
      s.ok = true;
      s.message = summaryText(s);
      return s;
    }
    s.message += " Was bis dahin abgeglichen war, bleibt erhalten; der n\xC3\xA4" "chste Abgleich "
                 "setzt dort fort.";
    return s;
  };

  run.progress("Adressbuch suchen");
  std::optional<Url> collection = run.dav.discover(*start, run.error);
  if (!collection) return finish();
  run.collection = *collection;

  // ---- 1. what we know, and what an interrupted run left ----
  std::vector<SyncEntry> entries = state->loadAll();
  SyncEntry meta{EntryKind::kMeta, 0, 0, {}, {}, {}};
  for (const SyncEntry& e : entries) {
    if (e.kind == EntryKind::kMeta) meta = e;
  }
  if (!meta.href.empty() && meta.href != collection->text()) {
    // Another address book than last time: nothing of the old links holds for it.
    for (const SyncEntry& e : entries) run.remove(e);
    entries.clear();
    meta = SyncEntry{EntryKind::kMeta, 0, 0, {}, {}, {}};
  }
  meta.href = collection->text();
  if (!scanLocalRecords(handle, run.local)) {
    run.localFailure();
    return finish();
  }
  std::vector<SyncEntry> pending;
  run.load(entries, pending);
  run.recover(pending);
  if (run.stopped()) return finish();

  // ---- 2. the server's side ----
  run.progress("Server abfragen");
  std::optional<Listing> listing = run.dav.list(*collection, meta.etag, run.error);
  if (!listing) return finish();
  run.listing = std::move(*listing);

  // ---- decisions ----
  std::vector<std::string> fetch;
  std::vector<SyncEntry> deleteThere, deleteHere, upload;
  for (const auto& [number, e] : run.live) {
    auto loc = run.local.find(number);
    ServerSide side = run.classify(e);
    bool changedHere = loc == run.local.end() || loc->second.hash != e.hash || e.etag.empty();
    if (side == ServerSide::kChanged) {
      fetch.push_back(e.href);
    } else if (loc == run.local.end()) {
      if (side == ServerSide::kSame) deleteThere.push_back(e);
      else run.remove(e);
    } else if (side == ServerSide::kGone) {
      if (changedHere) upload.push_back(e);  // changed here, deleted there: the change wins
      else deleteHere.push_back(e);
    } else if (changedHere) {
      upload.push_back(e);
    }
  }
  for (auto it = run.tombstones.begin(); it != run.tombstones.end();) {
    ServerSide side = run.classify(it->second);
    if (side == ServerSide::kChanged) {
      fetch.push_back(it->first);
    } else if (side == ServerSide::kSame) {
      deleteThere.push_back(it->second);
    } else {
      run.remove(it->second);
      it = run.tombstones.erase(it);
      continue;
    }
    ++it;
  }
  for (const auto& [path, etag] : run.listing.etags) {
    if (!run.liveByPath.count(path) && !run.tombstones.count(path)) fetch.push_back(path);
  }
  for (auto& e : deleteHere) {
    // Journalled first: after a stop the next run still knows why the record went.
    SyncEntry t = e;
    t.kind = EntryKind::kTombstone;
    run.put(t);
    run.remove(e);
  }
  run.commit();
  int newHere = 0;
  for (const auto& [number, rec] : run.local) newHere += run.live.count(number) ? 0 : 1;
  run.total = static_cast<int>(fetch.size() + deleteThere.size() + deleteHere.size() +
                               upload.size()) + newHere;

  // ---- 3. downloads ----
  run.download(fetch);
  // A record linked but perhaps never uploaded (a run stopped between the two), which the
  // server does not have: it goes up now.
  for (const std::string& path : run.missing) {
    auto it = run.liveByPath.find(path);
    if (it == run.liveByPath.end()) continue;
    const SyncEntry& e = run.live[it->second];
    if (e.etag.empty() && run.local.count(e.recordNumber)) upload.push_back(e);
  }

  // ---- 4. deletions ----
  for (const SyncEntry& e : deleteHere) {
    if (run.stopped()) break;
    auto loc = run.local.find(e.recordNumber);
    if (loc != run.local.end()) {
      if (!deleteLocalRecord(handle, e.recordNumber, loc->second.record)) {
        run.localFailure();
        break;
      }
      if (hooks.recordDeleted) hooks.recordDeleted(e.recordNumber);
      run.local.erase(loc);
    }
    SyncEntry t = e;
    t.kind = EntryKind::kTombstone;
    run.remove(t);
    run.unlink(e.recordNumber);
    ++run.summary.deletedHere;
    ++run.done;
  }
  run.commit();
  std::vector<HttpRequest> deletions;
  for (const SyncEntry& e : deleteThere) deletions.push_back(run.dav.remove(run.urlOf(e.href), e.etag));
  run.sendAll(deletions, "Auf dem Server l\xC3\xB6schen",
              [&](std::size_t i, const HttpResponse& answer) {
                if (isSuccess(answer.status) || answer.status == 404) {
                  run.remove(deleteThere[i]);
                  if (deleteThere[i].kind == EntryKind::kLive) run.unlink(deleteThere[i].recordNumber);
                  ++run.summary.deletedOnServer;
                } else {
                  run.failOnHttp(deletions[i], answer);
                }
              });

  // ---- 5. uploads: changed records, then new ones (linked before they are sent) ----
  if (!run.stopped()) {
    std::vector<SyncEntry> sent;
    for (const SyncEntry& e : upload) {
      auto loc = run.local.find(e.recordNumber);
      if (loc == run.local.end() || !run.live.count(e.recordNumber)) continue;
      sent.push_back(run.live[e.recordNumber]);
    }
    for (const auto& [number, rec] : run.local) {
      if (run.live.count(number)) continue;
      std::string uid = newUid();
      SyncEntry e{EntryKind::kLive, number, rec.hash, uid, collection->path + uid + ".vcf", ""};
      run.put(e);
      run.link(e);
      sent.push_back(e);
    }
    run.commit();
    std::vector<HttpRequest> puts;
    for (const SyncEntry& e : sent) {
      const LocalRecord& rec = run.local[e.recordNumber];
      ServerSide side = run.classify(e);
      std::string ifMatch = side == ServerSide::kSame ? e.etag : "";
      puts.push_back(
          run.dav.put(run.urlOf(e.href), encodeContact(rec.record, e.uid, labels), ifMatch));
    }
    run.sendAll(puts, "Hochladen", [&](std::size_t i, const HttpResponse& answer) {
      if (!isSuccess(answer.status)) return run.failOnHttp(puts[i], answer);
      SyncEntry e = sent[i];
      e.hash = run.local[e.recordNumber].hash;
      e.etag = answer.header("ETag");
      run.put(e);
      run.link(e);
      ++run.summary.uploaded;
    });
  }

  if (!run.stopped()) {
    meta.etag = run.listing.syncToken;
    run.put(meta);
  }
  return finish();
}

}  // namespace venra::sync
