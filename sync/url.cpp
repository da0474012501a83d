#include "sync/url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>

namespace venra::sync {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string Url::origin() const {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return scheme + "://" + h + ":" + std::to_string(port);
}

std::optional<Url> parseUrl(std::string_view text) {
  Url url;
  std::size_t sep = text.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  url.scheme = lower(text.substr(0, sep));
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  std::string_view rest = text.substr(sep + 3);
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  url.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (std::size_t q = url.path.find_first_of("?#"); q != std::string::npos) url.path.resize(q);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view portText;
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    url.host = lower(authority.substr(1, close - 1));
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      portText = authority.substr(close + 2);
    }
  } else {
    std::size_t colon = authority.rfind(':');
    url.host = lower(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (url.host.empty()) return std::nullopt;
  url.port = url.scheme == "https" ? 443 : 80;
  if (!portText.empty()) {
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first non-digit, so the end check is what refuses "80x".
    if (ec != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535)
      return std::nullopt;
    url.port = port;
  }
  return url;
}

std::optional<Url> resolveHref(const Url& base, std::string_view href) {
  if (href.find("://") != std::string_view::npos) {
    std::optional<Url> full = parseUrl(href);
    if (!full || full->origin() != base.origin()) return std::nullopt;
    return full;
  }
  Url out = base;
  if (!href.empty() && href[0] == '/') {
    out.path = std::string(href);
  } else {
    // Keeps the base up to its last slash: "/cal/a.ics" with "b.ics" gives "/cal/b.ics".
    out.path = base.path.substr(0, base.path.rfind('/') + 1) + std::string(href);
  }
  return out;
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  // Only an address in its exact numeric form counts: "127.0.0.1.example.org" is a name that
  // any server may carry.
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace venra::sync
