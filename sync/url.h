#pragma once
// The few URL operations the synchronisation needs: scheme, host and port of an address, and
// hrefs of server answers resolved against the address they came from.

#include <optional>
#include <string>
#include <string_view>

namespace venra::sync {

struct Url {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case, without brackets for IPv6
  int port = 0;
  std::string path;  // begins with '/'

  std::string origin() const;  // scheme://host:port
  std::string text() const { return origin() + path; }
};

// Nothing for anything but an absolute http or https address.
std::optional<Url> parseUrl(std::string_view text);
// href as found in a server answer (a path, or a full address) resolved against base; nothing
// when it points to another scheme, host or port.
std::optional<Url> resolveHref(const Url& base, std::string_view href);
// True for an address that parses as 127.0.0.0/8 or ::1, and for the name localhost.
bool isLoopbackHost(std::string_view host);

}  // namespace venra::sync
