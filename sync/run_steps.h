#pragma once
// The steps of a synchronisation run (sync_run.h) and what they share while it lasts: the local
// records, the links of the state database by record number and by path, the server's listing,
// and the first failure, after which every step stops.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "sync/contact_codec.h"
#include "sync/dav_client.h"
#include "sync/field_values.h"
#include "sync/local_store.h"
#include "sync/sync_run.h"
#include "sync/sync_state.h"
#include "unitext/text_store.h"

namespace venra::sync {

inline constexpr std::size_t kFetchBatch = 200;
inline constexpr std::size_t kSendBatch = 50;
// How often an upload refused because the card changed meanwhile (412) is merged and sent again.
inline constexpr int kUploadTries = 3;

// A linked contact on the server since the last run.
enum class ServerSide { kSame, kChanged, kGone };

inline bool isSuccess(int status) { return status >= 200 && status < 300; }

// The items of all from at, size of them at most: one batch.
template <typename T>
std::vector<T> batchOf(const std::vector<T>& all, std::size_t at, std::size_t size) {
  return std::vector<T>(all.begin() + at, all.begin() + std::min(all.size(), at + size));
}

// What the run is to do, decided from the listing and the state.
struct Plan {
  std::vector<std::string> fetch;  // paths of new and changed server contacts
  std::vector<SyncEntry> deleteThere, deleteHere;
  std::vector<int32_t> upload;  // linked records changed here (new ones are found later)
};

// What the last run agreed on for a linked contact: the server's card then, the values of the
// record and its picture (digest; nothing: not known, a state of an older kind).
struct Agreement {
  std::string card;
  FieldValues values;
  std::optional<std::string> picture;
};

struct Run {
  Run(int16_t h, Transport transport, SyncState& s, const SyncHooks& k, const SyncOptions& o)
      : handle(h), dav(std::move(transport)), state(s), hooks(k), options(o) {}

  int16_t handle;
  DavClient dav;
  Url collection;
  SyncState& state;
  const SyncHooks& hooks;
  const SyncOptions& options;
  SyncSummary summary;
  std::optional<DavError> error;
  std::string stateFailure;

  SyncEntry meta{EntryKind::kMeta, 0, 0, {}, {}, {}};
  std::map<int32_t, LocalRecord> local;
  std::map<int32_t, SyncEntry> live;            // by record number
  std::map<std::string, int32_t> liveByPath;    // path -> record number
  std::map<std::string, SyncEntry> tombstones;  // by path
  std::multiset<uint64_t> unlinkedHashes;       // contents of local records without a link
  Listing listing;
  std::vector<std::string> missing;  // paths asked for that the server did not have
  int done = 0;
  int total = 0;

  // ---- the steps, in the order runSync takes them ----
  bool findAddressBook(const Url& start);
  bool loadState();   // 1. what we know, and what an interrupted run left
  bool listServer();  // 2. the server's side
  Plan plan();
  void download(const std::vector<std::string>& paths, std::vector<int32_t>& upload);  // 3.
  void deleteHere(const std::vector<SyncEntry>& entries);                              // 4.
  void deleteThere(const std::vector<SyncEntry>& entries);
  void upload(const std::vector<int32_t>& changed);  // 5. changed records, then new ones
  void keepSyncToken();
  SyncSummary finish();

  // ---- what the steps share ----
  ServerSide classify(const SyncEntry& e) const;
  void recover(const std::vector<SyncEntry>& pending);
  void addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact);
  // A server card of a linked contact merged with the record here; true when the merge holds
  // something the server's card does not (it is to go up).
  bool mergeFromServer(SyncEntry& e, const FetchedCard& card, const SyncContact& contact);
  void applyFetched(const std::string& path, const FetchedCard& card,
                    const std::optional<SyncContact>& contact, std::vector<int32_t>& upload);
  // The cards at these paths, in batches; nothing once the run stops.
  std::map<std::string, FetchedCard> fetchAll(const std::vector<std::string>& paths);
  // What the last run agreed on for a linked contact.
  std::optional<Agreement> agreedOn(const SyncEntry& e);
  void keepAgreed(const SyncEntry& e, const Agreement& agreement);
  // The PHOTO an upload writes into the agreed card: given when the picture changed here (its
  // PNG, or none when it went).
  std::optional<std::optional<exchange::VcardPicture>> photoChange(const Agreement& agreement,
                                                                   const LocalRecord& rec,
                                                                   int32_t number);
  // A card's photo as the picture of record number (nothing: no picture); false when it could
  // not be stored (or pictures are not synchronised).
  bool storePicture(LocalRecord& rec, int32_t number,
                    const std::optional<exchange::VcardPicture>& photo);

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
    if (unitext::commitWithText(handle) != 1) return localFailure();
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

  // Requests in batches; onAnswer(i, answer) for each answered one.
  template <typename Done>
  void sendAll(const std::vector<HttpRequest>& requests, const std::string& phase, Done onAnswer) {
    for (std::size_t at = 0; at < requests.size() && !stopped(); at += kSendBatch) {
      std::vector<HttpRequest> batch = batchOf(requests, at, kSendBatch);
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

  // A refused request fails the run: what it should have done is left for the next run, which
  // sees why (a card changed meanwhile is brought down then), and is never counted as done.
  void failOnHttp(const HttpRequest& request, const HttpResponse& answer) {
    if (error) return;
    error = DavError{httpFailureText(request, answer)};
  }
};

}  // namespace venra::sync
