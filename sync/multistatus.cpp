/*
 * Reads a WebDAV multistatus body into one DavResponse per response element, plus the sync token
 * of the whole answer. readMultistatus walks the XML tree, and readProp copies the known
 * properties from the successful propstat blocks. Names are matched by namespace and local name,
 * so the server's choice of prefixes does not matter. The first violation ends the reading: ok
 * stays false and error says why, and value may then be partly filled and must not be used.
 */
#include "sync/multistatus.h"

#include "sync/xml_reader.h"

namespace venra::sync {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return std::string(s);
}

std::string hrefInside(const XmlElement* e) {
  if (!e) return {};
  const XmlElement* href = e->child(kDavNs, "href");
  return href ? trimmed(href->text) : std::string();
}

// May run several times for one response, once per successful propstat; properties that a block
// does not contain keep their earlier values.
void readProp(const XmlElement& prop, DavResponse& r) {
  for (const XmlElement& p : prop.children) {
    if (p.ns == kDavNs && p.name == "getetag") r.etag = trimmed(p.text);
    // Not trimmed, unlike the ETag and the token: the card text is passed on exactly as the XML
    // reader gives it.
    if (p.ns == kCardDavNs && p.name == "address-data") r.addressData = p.text;
    if (p.ns == kDavNs && p.name == "resourcetype") {
      r.isCollection = p.child(kDavNs, "collection") != nullptr;
      r.isAddressBook = p.child(kCardDavNs, "addressbook") != nullptr;
    }
    if (p.ns == kDavNs && p.name == "current-user-principal") r.principalHref = hrefInside(&p);
    if (p.ns == kCardDavNs && p.name == "addressbook-home-set") r.homeSetHref = hrefInside(&p);
    if (p.ns == kDavNs && p.name == "sync-token") r.syncToken = trimmed(p.text);
    if (p.ns == kDavNs && p.name == "supported-report-set") {
      // Each supported-report holds a report element, which in turn holds the element naming the
      // report.
      for (const XmlElement& s : p.children) {
        const XmlElement* report = s.child(kDavNs, "report");
        if (report && report->child(kDavNs, "sync-collection")) r.offersSyncCollection = true;
      }
    }
  }
}

}  // namespace

// Takes the three digits after the first space: "HTTP/1.1 404 Not Found" gives 404. A line that is
// too short, such as "HTTP/1.1 40", or has a non-digit there gives 0, which no caller takes for
// success.
int statusCodeOf(std::string_view line) {
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos || space + 4 > line.size()) return 0;
  int code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

MultistatusResult readMultistatus(std::string_view body, const MultistatusLimits& limits) {
  MultistatusResult result;
  XmlResult xml = readXml(body);
  if (!xml.root) {
    result.error = xml.error;
    return result;
  }
  const XmlElement& root = *xml.root;
  if (root.ns != kDavNs || root.name != "multistatus") {
    result.error = "keine WebDAV-Multistatus-Antwort";
    return result;
  }
  for (const XmlElement& e : root.children) {
    if (e.ns == kDavNs && e.name == "sync-token") {
      result.value.syncToken = trimmed(e.text);
      if (result.value.syncToken.size() > limits.maxToken) {
        result.error = "Synchronisationsmarke zu lang";
        return result;
      }
    }
    if (e.ns != kDavNs || e.name != "response") continue;
    // Checked before the entry is read, so exactly maxResponses entries are accepted and the next
    // one fails.
    if (result.value.responses.size() >= limits.maxResponses) {
      result.error = "zu viele Einträge in der Antwort";
      return result;
    }
    DavResponse r;
    r.href = hrefInside(&e);
    if (r.href.empty() || r.href.size() > limits.maxHref) {
      result.error = "Eintrag ohne gültige Adresse (href)";
      return result;
    }
    const XmlElement* status = e.child(kDavNs, "status");
    // A response has a status of its own mainly when it carries no properties, as for a deleted
    // member. Without one it counts as 200.
    r.status = status ? statusCodeOf(trimmed(status->text)) : 200;
    for (const XmlElement& ps : e.children) {
      if (ps.ns != kDavNs || ps.name != "propstat") continue;
      const XmlElement* psStatus = ps.child(kDavNs, "status");
      int code = psStatus ? statusCodeOf(trimmed(psStatus->text)) : 200;
      const XmlElement* prop = ps.child(kDavNs, "prop");
      // Servers list properties they lack as empty elements in a 404 propstat; reading those would
      // overwrite real values with empty ones.
      if (prop && code >= 200 && code < 300) readProp(*prop, r);
    }
    if (r.etag.size() > limits.maxEtag || r.syncToken.size() > limits.maxToken ||
        r.addressData.size() > limits.maxCard || r.principalHref.size() > limits.maxHref ||
        r.homeSetHref.size() > limits.maxHref) {
      result.error = "Wert in der Antwort zu lang";
      return result;
    }
    result.value.responses.push_back(std::move(r));
  }
  result.ok = true;
  return result;
}

}  // namespace venra::sync
