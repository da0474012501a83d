#pragma once
// The WebDAV multistatus answer (PROPFIND, REPORT) as far as the synchronisation reads it.
// Outside input: besides the XML reader's limits, responses and the lengths of hrefs, ETags
// and sync tokens are bounded; an answer beyond them is refused as a whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace venra::sync {

inline constexpr std::string_view kDavNs = "DAV:";
inline constexpr std::string_view kCardDavNs = "urn:ietf:params:xml:ns:carddav";

struct DavResponse {
  std::string href;         // as sent (percent-encoded path or URL)
  int status = 0;           // the response's own status (a removed member: 404), else 200
  std::string etag;         // getetag, quotes kept
  std::string addressData;  // address-data (the vCard), for multiget answers
  bool isCollection = false;
  bool isAddressBook = false;
  bool offersSyncCollection = false;  // supported-report-set names sync-collection
  std::string principalHref;          // current-user-principal
  std::string homeSetHref;            // addressbook-home-set
  std::string syncToken;              // sync-token as a property
};

struct Multistatus {
  std::vector<DavResponse> responses;
  std::string syncToken;  // the sync-collection answer's new token
};

struct MultistatusLimits {
  std::size_t maxResponses = 200'000;
  std::size_t maxHref = 2048;
  std::size_t maxEtag = 256;
  std::size_t maxToken = 1024;
  std::size_t maxCard = 1u << 20;
};

struct MultistatusResult {
  bool ok = false;
  Multistatus value;
  std::string error;  // why the answer was refused
};

MultistatusResult readMultistatus(std::string_view body, const MultistatusLimits& limits = {});

// The number in an HTTP status line ("HTTP/1.1 404 Not Found" -> 404); 0 when there is none.
int statusCodeOf(std::string_view statusLine);

}  // namespace venra::sync
