#pragma once
// Requests and answers between the synchronisation and the HTTP client that carries them. The
// client does the connection, the login, TLS and time-outs; it never follows a redirect itself.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace venra::sync {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string url;
  HeaderList headers;
  std::string body;
};

struct HttpResponse {
  int status = 0;          // 0: no answer (error says why)
  bool cancelled = false;  // the user cancelled; status is 0
  std::string error;       // for status 0, in German
  HeaderList headers;
  std::string body;

  // The first header of that name (case-insensitive), "" when there is none.
  std::string header(std::string_view name) const;
};

// Carries every request of the batch (in parallel where it can) and gives one answer each, in
// the same order.
using Transport = std::function<std::vector<HttpResponse>(const std::vector<HttpRequest>&)>;

}  // namespace venra::sync
