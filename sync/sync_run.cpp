#include "sync/sync_run.h"

#include "engine/user_message.h"
#include "sync/run_steps.h"

namespace venra::sync {

namespace {

std::string summaryText(const SyncSummary& s) {
  std::string text = "Abgleich beendet: " + std::to_string(s.uploaded) + " hochgeladen, " +
                     std::to_string(s.downloaded) + " vom Server geholt, " +
                     std::to_string(s.deletedHere) + " hier gel\xC3\xB6scht, " +
                     std::to_string(s.deletedOnServer) + " auf dem Server gel\xC3\xB6scht.";
  if (s.merged > 0) {
    text += " " + std::to_string(s.merged) +
            " Adressen waren hier und auf dem Server in verschiedenen Feldern ge\xC3\xA4ndert; "
            "beide \xC3\x84nderungen sind \xC3\xBC"
            "bernommen.";
  }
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

// The address to start from; nothing, with the message, for one the run must not use.
std::optional<Url> startAddress(const std::string& address, std::string& message) {
  std::optional<Url> start = parseUrl(address);
  if (!start) {
    message = "Die Serveradresse ist ung\xC3\xBCltig (erwartet: https://\xE2\x80\xA6).";
  } else if (start->scheme == "http" && !isLoopbackHost(start->host)) {
    message =
        "Unverschl\xC3\xBCsseltes HTTP ist nur f\xC3\xBCr diesen Rechner erlaubt; "
        "bitte eine https-Adresse angeben.";
    start.reset();
  }
  return start;
}

}  // namespace

SyncSummary runSync(int16_t handle, const std::string& address, Transport transport,
                    const SyncOptions& options, const SyncHooks& hooks) {
  SyncSummary failed;
  std::optional<Url> start = startAddress(address, failed.message);
  if (!start) return failed;
  std::string stateError;
  std::optional<SyncState> state = SyncState::open(true, stateError);
  if (!state) {
    failed.message =
        "Die Abgleichsdatei kann nicht ge\xC3\xB6"
        "ffnet werden: " +
        engine::userMessage(stateError);
    return failed;
  }
  Run run(handle, std::move(transport), *state, hooks, options);
  if (run.findAddressBook(*start) && run.loadState() && run.listServer()) {
    Plan plan = run.plan();
    run.download(plan.fetch, plan.upload);
    run.deleteHere(plan.deleteHere);
    run.deleteThere(plan.deleteThere);
    run.upload(plan.upload);
    run.keepSyncToken();
  }
  return run.finish();
}

bool Run::findAddressBook(const Url& start) {
  progress("Adressbuch suchen");
  std::optional<Url> found = dav.discover(start, error);
  if (!found) return false;
  collection = *found;
  return true;
}

bool Run::loadState() {
  std::vector<SyncEntry> entries = state.loadAll();
  for (const SyncEntry& e : entries) {
    if (e.kind == EntryKind::kMeta) meta = e;
  }
  if (!meta.href.empty() && meta.href != collection.text()) {
    // Another address book than last time: nothing of the old links holds for it.
    for (const SyncEntry& e : entries) remove(e);
    entries.clear();
    meta = SyncEntry{EntryKind::kMeta, 0, 0, {}, {}, {}};
  }
  meta.href = collection.text();
  if (!scanLocalRecords(handle, local)) {
    localFailure();
    return false;
  }
  std::vector<SyncEntry> pending;
  for (const SyncEntry& e : entries) {
    if (e.kind == EntryKind::kLive) link(e);
    if (e.kind == EntryKind::kTombstone) tombstones[e.href] = e;
    if (e.kind == EntryKind::kPendingAdd) pending.push_back(e);
  }
  recover(pending);
  return !stopped();
}

bool Run::listServer() {
  progress("Server abfragen");
  std::optional<Listing> found = dav.list(collection, meta.etag, error);
  if (!found) return false;
  listing = std::move(*found);
  return true;
}

void Run::keepSyncToken() {
  if (stopped()) return;
  meta.etag = listing.syncToken;
  put(meta);
}

SyncSummary Run::finish() {
  commit();
  SyncSummary s = std::move(summary);
  if (error) {
    s.cancelled = error->cancelled;
    s.message = error->message;
  } else if (!stateFailure.empty()) {
    s.message = "Eine Datei konnte nicht geschrieben werden: " + engine::userMessage(stateFailure);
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
}

}  // namespace venra::sync
