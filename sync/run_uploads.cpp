// Records changed or new here go up: a contact the server has keeps its card, with only what
// changed here written into it (card_patch.h); a card another client changed between our
// listing and our upload (412) is brought down, merged and sent again, a few times at most.
#include <cstdio>
#include <random>

#include "sync/card_patch.h"
#include "sync/picture_digest.h"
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

struct Outgoing {
  int32_t number = 0;
  std::string card;
};

}  // namespace

std::optional<std::optional<exchange::VcardPicture>> Run::photoChange(const Agreement& agreement,
                                                                      const LocalRecord& rec,
                                                                      int32_t number) {
  if (!hooks.pictureOf) return std::nullopt;
  bool changed = false;
  if (agreement.picture) {
    changed = rec.picture != *agreement.picture;
  } else if (!rec.picture.empty()) {
    // Not known what was agreed: the picture goes up to a card without a photo only.
    std::optional<SyncContact> card = decodeContact(agreement.card, options);
    changed = card && !card->picture;
  }
  if (!changed) return std::nullopt;
  return hooks.pictureOf(number);
}

void Run::upload(const std::vector<int32_t>& changed) {
  if (stopped()) return;
  std::vector<int32_t> numbers;
  std::set<int32_t> seen;
  for (int32_t n : changed) {
    if (local.count(n) && live.count(n) && seen.insert(n).second) numbers.push_back(n);
  }
  for (const auto& [number, rec] : local) {
    if (live.count(number)) continue;
    // Linked before it is sent: after a stop the next run finds it by its path.
    std::string uid = newUid();
    SyncEntry e{EntryKind::kLive, number, rec.hash, uid, collection.path + uid + ".vcf", ""};
    put(e);
    link(e);
    numbers.push_back(number);
  }
  commit();

  for (int attempt = 1; !numbers.empty() && !stopped(); ++attempt) {
    // What was agreed, read once per attempt; a contact linked by an older state has no card
    // kept: the server's is fetched.
    std::map<int32_t, std::optional<Agreement>> agreements;
    std::vector<std::string> withoutCard;
    for (int32_t n : numbers) {
      const std::optional<Agreement>& agreed = agreements[n] = agreedOn(live[n]);
      if (classify(live[n]) == ServerSide::kSame && !agreed) withoutCard.push_back(live[n].href);
    }
    std::map<std::string, FetchedCard> fetched = fetchAll(withoutCard);
    if (stopped()) return;

    std::vector<Outgoing> outgoing;
    std::vector<HttpRequest> puts;
    for (int32_t n : numbers) {
      SyncEntry& e = live[n];
      const LocalRecord& rec = local[n];
      const bool there = classify(e) == ServerSide::kSame;
      Outgoing out{n, {}};
      std::optional<Agreement>& agreement = agreements[n];
      if (!agreement && there) {
        // Linked by an older state: the server's card as it is now stands for the agreed one.
        if (auto c = fetched.find(e.href); c != fetched.end()) {
          std::optional<SyncContact> server = decodeContact(c->second.card, options);
          agreement = Agreement{
              c->second.card, rec.hash == e.hash || !server ? rec.values : server->values, {}};
        }
      }
      if (agreement) {
        out.card =
            patchCard(agreement->card, rec.values, changedValues(agreement->values, rec.values),
                      options, photoChange(*agreement, rec, n));
        if (there && out.card == agreement->card) {
          // Nothing of it differs from the server's card: agreed without an upload.
          e.hash = rec.hash;
          put(e);
          keepAgreed(e, {agreement->card, rec.values, rec.picture});
          continue;
        }
      } else {
        std::optional<exchange::VcardPicture> picture;
        if (hooks.pictureOf) picture = hooks.pictureOf(n);
        out.card = encodeContact(rec.record, rec.values, e.uid, options, picture);
      }
      puts.push_back(dav.put(urlOf(e.href), out.card, there ? e.etag : ""));
      outgoing.push_back(std::move(out));
    }

    std::vector<int32_t> again;
    sendAll(puts, "Hochladen", [&](std::size_t i, const HttpResponse& answer) {
      const Outgoing& out = outgoing[i];
      if (isSuccess(answer.status)) {
        SyncEntry e = live[out.number];
        e.hash = local[out.number].hash;
        e.etag = answer.header("ETag");
        put(e);
        keepAgreed(e, {out.card, local[out.number].values, local[out.number].picture});
        link(e);
        ++summary.uploaded;
      } else if (answer.status == 412 && attempt < kUploadTries) {
        again.push_back(out.number);
      } else {
        failOnHttp(puts[i], answer);
      }
    });
    if (stopped() || again.empty()) return;

    // Changed meanwhile by another client: its card comes down and is merged with ours.
    std::vector<std::string> paths;
    for (int32_t n : again) paths.push_back(live[n].href);
    fetched = fetchAll(paths);
    if (stopped()) return;
    numbers.clear();
    for (int32_t n : again) {
      SyncEntry e = live[n];
      auto c = fetched.find(e.href);
      if (c == fetched.end()) {
        // Gone meanwhile: the change here wins and goes up as a new card.
        listing.etags.erase(e.href);
        listing.removed.insert(e.href);
        numbers.push_back(n);
        continue;
      }
      listing.etags[e.href] = c->second.etag;
      listing.removed.erase(e.href);
      std::optional<SyncContact> contact = decodeContact(c->second.card, options);
      if (!contact) {
        ++summary.unreadable;
        continue;
      }
      if (mergeFromServer(e, c->second, *contact)) numbers.push_back(n);
    }
    commit();
  }
}

}  // namespace venra::sync
