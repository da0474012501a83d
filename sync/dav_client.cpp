#include "sync/dav_client.h"

#include "sync/multistatus.h"

namespace venra::sync {

namespace {

// Counts the redirects, not the requests: propfind sends at most six requests, the first and one
// after each of five redirects.
constexpr int kMaxRedirects = 5;
const char* const kXmlType = "application/xml; charset=utf-8";

// One body serves each step of discover, so whichever resource answers can already name the
// address book, the home set or the principal.
const char* const kProbeBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
    "<d:resourcetype/><d:current-user-principal/><c:addressbook-home-set/>"
    "<d:supported-report-set/></d:prop></d:propfind>";
const char* const kEtagBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>";

// Sync tokens and paths are put into XML element text; a bare "&" or "<" there would break the
// request. "/b/a&b.vcf" becomes "/b/a&amp;b.vcf".
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// href resolved on the server of base; anything else is refused with a message.
std::optional<Url> sameServer(const Url& base, const std::string& href,
                              std::optional<DavError>& error) {
  std::optional<Url> url = resolveHref(base, href);
  if (!url) error = DavError{"Der Server verweist auf einen anderen Rechner (" + href + ")."};
  return url;
}

// The multistatus of an answer; nothing, with the message, when it cannot be read.
std::optional<Multistatus> multistatusOf(const HttpResponse& answer,
                                         std::optional<DavError>& error) {
  MultistatusResult ms = readMultistatus(answer.body);
  if (!ms.ok) {
    error = DavError{"Der Server hat eine unverständliche Antwort gegeben (" + ms.error + ")."};
    return std::nullopt;
  }
  return std::move(ms.value);
}

// A listing with depth 1 also names the collection itself. For the collection "/b/", "/b/" is
// rejected as equal and "/b/sub/" for its trailing slash, while "/b/1.vcf" counts as a card.
bool isCard(const std::string& path, const Url& collection) {
  return path != collection.path && path.size() > collection.path.size() && path.back() != '/';
}

}  // namespace

std::string httpFailureText(const HttpRequest& request, const HttpResponse& response) {
  if (response.cancelled) return "Der Abgleich wurde abgebrochen.";
  if (response.status == 0) return "Der Server ist nicht erreichbar: " + response.error;
  if (response.status == 401)
    return "Der Server hat die Anmeldung abgelehnt: Benutzername oder Passwort stimmt nicht.";
  if (response.status == 403) return "Der Server verweigert den Zugriff (HTTP 403).";
  std::optional<Url> url = parseUrl(request.url);
  const std::string what = request.method + " " + (url ? url->path : request.url);
  if (response.status == 412) {
    return "Die Adresse wurde inzwischen auf dem Server geändert (HTTP 412 bei " + what +
           "); der nächste Abgleich gleicht sie ab.";
  }
  return "Der Server meldet einen Fehler (HTTP " + std::to_string(response.status) + ") bei " +
         what + ".";
}

// Sets error for the first request, in batch order, that got no answer or was refused with 401.
// Other statuses such as 404 or 412 are left for the caller to judge. The answers are returned
// even when error is set, so results of the other requests are not lost.
std::vector<HttpResponse> DavClient::send(const std::vector<HttpRequest>& batch,
                                          std::optional<DavError>& error) {
  std::vector<HttpResponse> answers = transport_(batch);
  // Callers index the answers by request. If the transport gives too few, the added ones have
  // status 0 and count as failures below.
  answers.resize(batch.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].status == 0 || answers[i].status == 401) {
      error = DavError{httpFailureText(batch[i], answers[i]), answers[i].cancelled};
      break;
    }
  }
  return answers;
}

// Sends one PROPFIND and follows redirects by hand, since the transport does not follow them. The
// returned answer can have any status except 0, 401 and the 3xx range, so callers still have to
// check for 207.
std::optional<HttpResponse> DavClient::propfind(Url& at, int depth, const std::string& body,
                                                std::optional<DavError>& error) {
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    HttpRequest request{"PROPFIND",
                        at.text(),
                        {{"Depth", std::to_string(depth)}, {"Content-Type", kXmlType}},
                        body};
    std::vector<HttpResponse> answers = send({request}, error);
    if (error) return std::nullopt;
    HttpResponse& answer = answers[0];
    if (answer.status >= 300 && answer.status < 400) {
      std::string location = answer.header("Location");
      // An empty or foreign Location must not be followed blindly: the next request would carry
      // the user's login to wherever it points.
      std::optional<Url> next = resolveHref(at, location);
      if (!next) {
        error = DavError{"Der Server leitet auf eine andere Adresse um (" + location +
                         "). Aus Sicherheitsgründen folgt Venra dem nicht von selbst; tragen Sie "
                         "diese Adresse selbst ein, wenn Sie ihr vertrauen."};
        return std::nullopt;
      }
      // Changes the caller's Url, so after a redirect the caller goes on with the address that
      // really answered and resolves later hrefs against it.
      at = *next;
      continue;
    }
    return std::move(answer);
  }
  error = DavError{"Der Server leitet zu oft um."};
  return std::nullopt;
}

std::optional<Url> DavClient::discover(const Url& start, std::optional<DavError>& error) {
  return discover(start, true, error);
}

std::optional<Url> DavClient::discover(const Url& start, bool mayMakeBook,
                                       std::optional<DavError>& error) {
  // Candidates in order: the address itself, then the well-known address of the server.
  std::vector<Url> tries{start};
  Url wellKnown = start;
  wellKnown.path = "/.well-known/carddav";
  tries.push_back(wellKnown);
  for (Url at : tries) {
    std::optional<HttpResponse> answer = propfind(at, 0, kProbeBody, error);
    if (error) return std::nullopt;
    if (answer->status != 207) continue;
    std::optional<Multistatus> ms = multistatusOf(*answer, error);
    if (!ms) return std::nullopt;
    std::string principal, home;
    for (const DavResponse& r : ms->responses) {
      if (r.isAddressBook) {
        offersSync_ = r.offersSyncCollection;
        return at;
      }
      if (!r.principalHref.empty()) principal = r.principalHref;
      if (!r.homeSetHref.empty()) home = r.homeSetHref;
    }
    if (home.empty() && !principal.empty()) {
      std::optional<Url> p = sameServer(at, principal, error);
      if (!p) return std::nullopt;
      std::optional<HttpResponse> pa = propfind(*p, 0, kProbeBody, error);
      if (error) return std::nullopt;
      if (pa->status == 207) {
        std::optional<Multistatus> pms = multistatusOf(*pa, error);
        if (!pms) return std::nullopt;
        for (const DavResponse& r : pms->responses) {
          if (!r.homeSetHref.empty()) home = r.homeSetHref;
        }
      }
    }
    if (home.empty()) continue;
    std::optional<Url> homeUrl = sameServer(at, home, error);
    if (!homeUrl) return std::nullopt;
    std::optional<HttpResponse> listing = propfind(*homeUrl, 1, kProbeBody, error);
    if (error) return std::nullopt;
    if (listing->status == 207) {
      std::optional<Multistatus> hms = multistatusOf(*listing, error);
      if (!hms) return std::nullopt;
      for (const DavResponse& r : hms->responses) {
        if (!r.isAddressBook) continue;
        std::optional<Url> book = resolveHref(*homeUrl, r.href);
        if (!book) continue;
        offersSync_ = r.offersSyncCollection;
        return book;
      }
    }
    // A home without an address book: make one, once (a server that still shows none after
    // that is not asked again and again).
    if (!mayMakeBook) break;
    Url book = *homeUrl;
    if (book.path.empty() || book.path.back() != '/') book.path += '/';
    book.path += "venra/";
    HttpRequest mkcol{"MKCOL",
                      book.text(),
                      {{"Content-Type", kXmlType}},
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                      "<d:set><d:prop><d:resourcetype><d:collection/><c:addressbook/>"
                      "</d:resourcetype><d:displayname>Venra</d:displayname></d:prop></d:set>"
                      "</d:mkcol>"};
    std::vector<HttpResponse> made = send({mkcol}, error);
    if (error) return std::nullopt;
    if (made[0].status == 201) return discover(book, false, error);
    error = DavError{httpFailureText(mkcol, made[0])};
    return std::nullopt;
  }
  error = DavError{"Unter dieser Adresse wurde kein Adressbuch gefunden."};
  return std::nullopt;
}

// Gives either a delta or a full listing, and the caller has to look at delta to know which. Only
// in a delta does a missing path mean "unchanged"; in a full listing it means that the server no
// longer has the card.
std::optional<Listing> DavClient::list(const Url& collection, const std::string& syncToken,
                                       std::optional<DavError>& error) {
  if (offersSync_) {
    HttpRequest report{"REPORT",
                       collection.text(),
                       {{"Depth", "1"}, {"Content-Type", kXmlType}},
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                           xmlEscape(syncToken) +
                           "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/>"
                           "</d:prop></d:sync-collection>"};
    std::vector<HttpResponse> answers = send({report}, error);
    if (error) return std::nullopt;
    if (answers[0].status == 207) {
      std::optional<Multistatus> ms = multistatusOf(answers[0], error);
      if (!ms) return std::nullopt;
      Listing listing;
      // An empty token asks sync-collection for the initial state, so the answer holds every
      // member and is a full listing, though it already brings a token for next time.
      listing.delta = !syncToken.empty();
      listing.syncToken = ms->syncToken;
      for (const DavResponse& r : ms->responses) {
        std::optional<Url> u = resolveHref(collection, r.href);
        if (!u || !isCard(u->path, collection)) continue;
        // sync-collection reports a deleted member as a response with its own 404 status and no
        // properties.
        if (r.status == 404) {
          listing.removed.insert(u->path);
        } else if (!r.etag.empty()) {
          listing.etags[u->path] = r.etag;
        }
      }
      return listing;
    }
    // An expired or unknown token, or no support after all: list everything instead.
  }
  // propfind may change the Url it is given, and collection is const. The listing built from here
  // on keeps delta false and an empty syncToken, so the next run has no token to continue from.
  Url at = collection;
  std::optional<HttpResponse> answer = propfind(at, 1, kEtagBody, error);
  if (error) return std::nullopt;
  if (answer->status != 207) {
    error = DavError{httpFailureText({"PROPFIND", collection.text(), {}, {}}, *answer)};
    return std::nullopt;
  }
  std::optional<Multistatus> ms = multistatusOf(*answer, error);
  if (!ms) return std::nullopt;
  Listing listing;
  for (const DavResponse& r : ms->responses) {
    std::optional<Url> u = resolveHref(collection, r.href);
    // This request asks for resourcetype, so collections can also be recognised when their path
    // lacks the trailing slash.
    if (!u || !isCard(u->path, collection) || r.isCollection) continue;
    listing.etags[u->path] = r.etag;
  }
  return listing;
}

// Reads many cards with one addressbook-multiget REPORT. The answer need not keep the order of
// paths, so the result is keyed by the path of each response.
std::optional<std::map<std::string, FetchedCard>> DavClient::fetch(
    const Url& collection, const std::vector<std::string>& paths, std::optional<DavError>& error) {
  std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
      "<d:prop><d:getetag/><c:address-data/></d:prop>";
  for (const std::string& p : paths) body += "<d:href>" + xmlEscape(p) + "</d:href>";
  body += "</c:addressbook-multiget>";
  HttpRequest report{
      "REPORT", collection.text(), {{"Depth", "1"}, {"Content-Type", kXmlType}}, body};
  std::vector<HttpResponse> answers = send({report}, error);
  if (error) return std::nullopt;
  if (answers[0].status != 207) {
    error = DavError{httpFailureText(report, answers[0])};
    return std::nullopt;
  }
  std::optional<Multistatus> ms = multistatusOf(answers[0], error);
  if (!ms) return std::nullopt;
  std::map<std::string, FetchedCard> cards;
  for (const DavResponse& r : ms->responses) {
    std::optional<Url> u = resolveHref(collection, r.href);
    // Entries that are gone or carry no card text are left out; the caller notices them by the
    // missing key.
    if (!u || r.status == 404 || r.addressData.empty()) continue;
    cards[u->path] = FetchedCard{r.etag, r.addressData};
  }
  return cards;
}

// Builds the request without sending it. An empty ifMatch means "create": If-None-Match "*" makes
// the server refuse if something already exists at the path. Otherwise If-Match lets the write
// through only while the card still has that ETag, so a change made on the server in the meantime
// is not overwritten.
HttpRequest DavClient::put(const Url& at, const std::string& card,
                           const std::string& ifMatch) const {
  HttpRequest request{"PUT", at.text(), {{"Content-Type", "text/vcard; charset=utf-8"}}, card};
  if (ifMatch.empty()) {
    request.headers.emplace_back("If-None-Match", "*");
  } else {
    request.headers.emplace_back("If-Match", ifMatch);
  }
  return request;
}

HttpRequest DavClient::remove(const Url& at, const std::string& ifMatch) const {
  HttpRequest request{"DELETE", at.text(), {}, {}};
  // Without an ETag the request carries no condition and deletes whatever version the server
  // holds.
  if (!ifMatch.empty()) request.headers.emplace_back("If-Match", ifMatch);
  return request;
}

std::string HttpResponse::header(std::string_view name) const {
  // Folds ASCII letters only, independent of the locale; "ETag" and "etag" compare equal.
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  };
  std::string wanted = lower(name);
  for (const auto& [k, v] : headers) {
    if (lower(k) == wanted) return v;
  }
  return {};
}

}  // namespace venra::sync
