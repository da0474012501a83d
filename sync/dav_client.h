#pragma once
// The CardDAV conversation over a Transport: finding the address book, listing what it holds
// (sync-collection where offered, PROPFIND otherwise), fetching cards, storing and deleting.
// Every failure becomes a German message for the user.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/http_types.h"
#include "sync/url.h"

namespace venra::sync {

struct DavError {
  std::string message;  // German, for the user
  bool cancelled = false;
};

// What the address book holds now: every member with its ETag (full listing), or what changed
// since a sync token (delta).
struct Listing {
  bool delta = false;
  std::map<std::string, std::string> etags;  // path -> ETag (full: all; delta: changed)
  std::set<std::string> removed;             // delta: paths gone since the token
  std::string syncToken;                     // the new token ("" without sync-collection)
};

struct FetchedCard {
  std::string etag;
  std::string card;
};

class DavClient {
 public:
  explicit DavClient(Transport transport) : transport_(std::move(transport)) {}

  // Finds the address-book collection from an address that is the collection itself, the
  // server's root or a principal: the address, /.well-known/carddav, current-user-principal,
  // addressbook-home-set (a home without an address book gets one). Redirects are followed
  // only on the same scheme, host and port.
  std::optional<Url> discover(const Url& start, std::optional<DavError>& error);
  bool offersSyncCollection() const { return offersSync_; }

  std::optional<Listing> list(const Url& collection, const std::string& syncToken,
                              std::optional<DavError>& error);
  // The cards at these paths (at most a few hundred per call): path -> card. Paths the server
  // does not have are missing from the result.
  std::optional<std::map<std::string, FetchedCard>> fetch(const Url& collection,
                                                          const std::vector<std::string>& paths,
                                                          std::optional<DavError>& error);
  // Carries the batch; answers in order. A transport failure or cancel sets error.
  std::vector<HttpResponse> send(const std::vector<HttpRequest>& batch,
                                 std::optional<DavError>& error);

  HttpRequest put(const Url& at, const std::string& card, const std::string& ifMatch) const;
  HttpRequest remove(const Url& at, const std::string& ifMatch) const;

 private:
  std::optional<Url> discover(const Url& start, bool mayMakeBook, std::optional<DavError>& error);
  std::optional<HttpResponse> propfind(Url& at, int depth, const std::string& body,
                                       std::optional<DavError>& error);
  Transport transport_;
  bool offersSync_ = false;
};

// The German message for an HTTP answer that is not a success.
std::string httpFailureText(const HttpRequest& request, const HttpResponse& response);

}  // namespace venra::sync
