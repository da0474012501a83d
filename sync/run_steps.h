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
#include "sync/local_store.h"
#include "sync/sync_run.h"
#include "sync/sync_state.h"

namespace venra::sync {

inline constexpr std::size_t kFetchBatch = 200;
inline constexpr std::size_t kSendBatch = 50;

// A linked contact on the server since the last run.
enum class ServerSide { kSame, kChanged, kGone };

inline bool isSuccess(int status) { return status >= 200 && status < 300; }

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

  std::map<int32_t, LocalRecord> local;
  std::map<int32_t, SyncEntry> live;            // by record number
  std::map<std::string, int32_t> liveByPath;    // path -> record number
  std::map<std::string, SyncEntry> tombstones;  // by path
  std::multiset<uint64_t> unlinkedHashes;       // contents of local records without a link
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

  ServerSide classify(const SyncEntry& e) const;

  // ---- 1. recovery ----
  void load(const std::vector<SyncEntry>& entries, std::vector<SyncEntry>& pending);
  void recover(const std::vector<SyncEntry>& pending);

  // ---- 3. downloads ----
  void addAsNew(const std::string& path, const FetchedCard& card, const SyncContact& contact);
  void applyFetched(const std::string& path, const FetchedCard& card);

  // Paths asked for that the server did not have.
  std::vector<std::string> missing;

  void download(const std::vector<std::string>& paths);

  // ---- 4. and 5. requests in batches: deletions and uploads ----
  template <typename Done>
  void sendAll(const std::vector<HttpRequest>& requests, const std::string& phase, Done onAnswer) {
    for (std::size_t at = 0; at < requests.size() && !stopped(); at += kSendBatch) {
      std::vector<HttpRequest> batch(requests.begin() + at,
                                     requests.begin() + std::min(requests.size(), at + kSendBatch));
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
