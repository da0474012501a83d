// Requests the server refuses: an upload refused with 412, 403 or 507 fails the run, leaves the
// memory of the last run as it was and goes up with the next run; a deletion carries the ETag of
// the card as last seen, so that a card another client changed in between survives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sync/tests/radicale_server.h"
#include "testsupport/temp_dir.h"

namespace venra::test {
namespace {

using sync::EntryKind;
using sync::SyncEntry;

class RefusedRequests : public ::testing::Test {
 protected:
  TempDir dir;
  RadicaleServer server{dir.path() / "server"};
  Proxy proxy{server.rootUrl(), dir.path() / "proxy"};
  Machine a{dir.path() / "a"};

  std::string book() const { return proxy.url() + kSyncUser + "/adressen/"; }

  // The entry of the one synchronised contact, of that kind.
  SyncEntry entry(EntryKind kind) const {
    std::vector<SyncEntry> entries = a.syncEntries();
    std::erase_if(entries, [kind](const SyncEntry& e) { return e.kind != kind; });
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? SyncEntry{} : entries[0];
  }
  // The server's one card, read from outside our code.
  std::string card() const {
    std::vector<std::string> cards = server.storedCards();
    EXPECT_EQ(cards.size(), 1u);
    return cards.empty() ? std::string() : cards[0];
  }
};

TEST_F(RefusedRequests, ARefusedUploadFailsTheRunAndGoesUpWithTheNext) {
  a.add({"Hoch", "Hanna", "Altdorf", ""});
  ASSERT_EQ(a.sync(book()).exitCode, 0);
  const SyncEntry synced = entry(EntryKind::kLive);
  a.change("Hoch", "Neudorf", "umgezogen");
  for (int status : {412, 403, 507}) {
    proxy.refuse("PUT", status);
    Machine::Result refused = a.sync(book());
    EXPECT_EQ(refused.exitCode, 1) << status << ": " << refused.output;
    EXPECT_NE(refused.output.find("HTTP " + std::to_string(status)), std::string::npos)
        << refused.output;
    const SyncEntry kept = entry(EntryKind::kLive);
    EXPECT_EQ(kept.hash, synced.hash) << status;
    EXPECT_EQ(kept.etag, synced.etag) << status;
    EXPECT_NE(card().find("Altdorf"), std::string::npos) << status;
  }
  proxy.refuse("PUT", 0);
  Machine::Result next = a.sync(book());
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_NE(card().find("Neudorf"), std::string::npos) << card();
  const SyncEntry uploaded = entry(EntryKind::kLive);
  EXPECT_NE(uploaded.hash, synced.hash);
  EXPECT_NE(uploaded.etag, synced.etag);
}

TEST_F(RefusedRequests, ADeleteCarriesTheETagAndSparesACardChangedMeanwhile) {
  a.add({"Weg", "Willi", "Altdorf", ""});
  ASSERT_EQ(a.sync(book()).exitCode, 0);
  a.remove("Weg");
  const SyncEntry deleted = entry(EntryKind::kTombstone);
  // Another client changes the card after our listing, just before our DELETE reaches it.
  proxy.changeBeforeDelete("Altdorf", "Neudorf");
  Machine::Result run = a.sync(book());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("HTTP 412"), std::string::npos) << run.output;
  const std::vector<std::string> requests = proxy.requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(),
                      "DELETE " + deleted.href + " " + deleted.etag),
            requests.end())
      << "the DELETE must carry If-Match " << deleted.etag;
  EXPECT_NE(card().find("Neudorf"), std::string::npos);

  // The next run brings the other client's change down.
  proxy.changeBeforeDelete("", "");
  Machine::Result next = a.sync(book());
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(a.people(), (std::vector<Address>{{"Weg", "Willi", "Neudorf", ""}}));
}

}  // namespace
}  // namespace venra::test
