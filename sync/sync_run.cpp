#include "sync/sync_run.h"

#include <cstdio>
#include <random>

#include "sync/run_steps.h"

namespace venra::sync {

namespace {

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

std::string summaryText(const SyncSummary& s) {
  std::string text = "Abgleich beendet: " + std::to_string(s.uploaded) + " hochgeladen, " +
                     std::to_string(s.downloaded) + " vom Server geholt, " +
                     std::to_string(s.deletedHere) + " hier gel\xC3\xB6scht, " +
                     std::to_string(s.deletedOnServer) + " auf dem Server gel\xC3\xB6scht.";
  if (!s.conflicts.empty()) {
    text +=
        " Konflikte (es gilt die Fassung des Servers, die eigene Fassung ist als zweiter "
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
                    const SyncOptions& options, const SyncHooks& hooks) {
  SyncSummary failed;
  std::optional<Url> start = parseUrl(address);
  if (!start) {
    failed.message = "Die Serveradresse ist ung\xC3\xBCltig (erwartet: https://\xE2\x80\xA6).";
    return failed;
  }
  if (start->scheme == "http" && !isLoopbackHost(start->host)) {
    failed.message =
        "Unverschl\xC3\xBCsseltes HTTP ist nur f\xC3\xBCr diesen Rechner erlaubt; "
        "bitte eine https-Adresse angeben.";
    return failed;
  }
  std::string stateError;
  std::optional<SyncState> state = SyncState::open(true, stateError);
  if (!state) {
    failed.message =
        "Die Abgleichsdatei kann nicht ge\xC3\xB6"
        "ffnet werden: " +
        stateError;
    return failed;
  }

  Run run(handle, std::move(transport), *state, hooks, options);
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
    s.message +=
        " Was bis dahin abgeglichen war, bleibt erhalten; der n\xC3\xA4"
        "chste Abgleich "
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
      if (side == ServerSide::kSame)
        deleteThere.push_back(e);
      else
        run.remove(e);
    } else if (side == ServerSide::kGone) {
      if (changedHere)
        upload.push_back(e);  // changed here, deleted there: the change wins
      else
        deleteHere.push_back(e);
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
  run.total =
      static_cast<int>(fetch.size() + deleteThere.size() + deleteHere.size() + upload.size()) +
      newHere;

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
  for (const SyncEntry& e : deleteThere)
    deletions.push_back(run.dav.remove(run.urlOf(e.href), e.etag));
  run.sendAll(deletions, "Auf dem Server l\xC3\xB6schen",
              [&](std::size_t i, const HttpResponse& answer) {
                if (isSuccess(answer.status) || answer.status == 404) {
                  run.remove(deleteThere[i]);
                  if (deleteThere[i].kind == EntryKind::kLive)
                    run.unlink(deleteThere[i].recordNumber);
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
    // A contact changed here keeps what the server's card holds beyond the record: its photo.
    std::vector<std::string> changedThere;
    for (const SyncEntry& e : sent) {
      if (run.classify(e) == ServerSide::kSame) changedThere.push_back(e.href);
    }
    std::map<std::string, exchange::VcardPicture> photos;
    for (std::size_t at = 0; at < changedThere.size() && !run.stopped(); at += kFetchBatch) {
      std::vector<std::string> batch(
          changedThere.begin() + at,
          changedThere.begin() + std::min(changedThere.size(), at + kFetchBatch));
      auto cards = run.dav.fetch(*collection, batch, run.error);
      if (!cards) break;
      for (const auto& [path, card] : *cards) {
        std::optional<SyncContact> old = decodeContact(card.card, options);
        if (old && old->picture) photos[path] = std::move(*old->picture);
      }
    }
    std::vector<HttpRequest> puts;
    for (const SyncEntry& e : sent) {
      if (run.stopped()) break;
      const LocalRecord& rec = run.local[e.recordNumber];
      ServerSide side = run.classify(e);
      std::string ifMatch = side == ServerSide::kSame ? e.etag : "";
      auto photo = photos.find(e.href);
      std::optional<exchange::VcardPicture> keep;
      if (photo != photos.end()) keep = photo->second;
      puts.push_back(
          run.dav.put(run.urlOf(e.href), encodeContact(rec.record, e.uid, options, keep), ifMatch));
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
