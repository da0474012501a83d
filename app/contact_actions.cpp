#include "app/contact_actions.h"

#include <array>
#include <cctype>

#include "platform/cp1252_code.h"

namespace venra::app {
namespace {

struct NamedAction {
  std::string_view name;  // lower case
  ContactAction action;
  bool prefix;  // the name begins with it ("telefon1")
};
constexpr std::array<NamedAction, 12> kNamedActions = {{
    {"e-mail", ContactAction::kMail, false},
    {"email", ContactAction::kMail, false},
    {"mail", ContactAction::kMail, false},
    {"homepage", ContactAction::kWeb, false},
    {"internet", ContactAction::kWeb, false},
    {"web", ContactAction::kWeb, false},
    {"webseite", ContactAction::kWeb, false},
    {"www", ContactAction::kWeb, false},
    {"telefon", ContactAction::kCall, true},
    {"handy", ContactAction::kCall, false},
    {"mobil", ContactAction::kCall, true},
    {"tel.", ContactAction::kCall, false},
}};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// „value“ and the reason, in Windows-1252.
std::string refused(std::string_view value, std::string_view reason) {
  return "\x84" + std::string(value) + "\x93 " + std::string(reason);
}

bool isUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The value's characters as UTF-8, each byte outside `keep` and the unreserved ones as %XX.
std::string percentEncoded(std::string_view cp1252, std::string_view keep) {
  std::string utf8;
  for (char c : cp1252)
    platform::appendUtf8(utf8, platform::cp1252ToUnicode(static_cast<unsigned char>(c)));
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte) || keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

bool hasSpaceOrControl(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return true;
  return false;
}

ContactUrl mailUrl(std::string_view value) {
  std::string_view address = trimmed(value);
  if (lowerAscii(address.substr(0, 7)) == "mailto:") address.remove_prefix(7);
  const std::size_t at = address.find('@');
  const bool valid = at != std::string_view::npos && at > 0 &&
                     address.find('@', at + 1) == std::string_view::npos &&
                     address.find('.', at + 2) != std::string_view::npos &&
                     address.back() != '.' && !hasSpaceOrControl(address) &&
                     address.find_first_of("<>()[]\\,;:\"") == std::string_view::npos;
  if (!valid) return {{}, refused(trimmed(value), "ist keine E-Mail-Adresse.")};
  return {"mailto:" + percentEncoded(address, "@+!$&'*=?^`{|}"), {}};
}

ContactUrl webUrl(std::string_view value) {
  std::string_view address = trimmed(value);
  const std::string lower = lowerAscii(address);
  std::string scheme = "https://";
  if (lower.starts_with("http://") || lower.starts_with("https://")) {
    scheme.clear();
  } else if (lower.find("://") != std::string::npos || lower.find(':') < lower.find('.')) {
    // Another scheme (file:, javascript:, ...) is nothing a web field should open.
    return {{}, refused(address, "ist keine Webadresse.")};
  }
  const std::string_view host = scheme.empty() ? address.substr(address.find("://") + 3) : address;
  if (host.empty() || host.find('.') == std::string_view::npos || hasSpaceOrControl(address))
    return {{}, refused(address, "ist keine Webadresse.")};
  return {scheme + percentEncoded(address, ":/?#[]@!$&'()*+,;=%"), {}};
}

ContactUrl callUrl(std::string_view value) {
  const std::string_view number = trimmed(value);
  std::string digits;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '+' && digits.empty()) {
      digits += c;
    } else if (std::string_view(" -/().").find(c) == std::string_view::npos) {
      return {{}, refused(number, "ist keine Telefonnummer.")};
    }
  }
  const std::size_t count = digits.size() - (digits.starts_with('+') ? 1 : 0);
  if (count < 3) return {{}, refused(number, "ist keine Telefonnummer.")};
  return {"tel:" + digits, {}};
}

}  // namespace

ContactAction actionOfFieldName(std::string_view name) {
  std::string lower = lowerAscii(trimmed(name));
  // A number behind the name ("Telefon 2", "E-Mail2") names the second of its kind.
  while (!lower.empty() && (std::isdigit(static_cast<unsigned char>(lower.back())) ||
                            lower.back() == ' '))
    lower.pop_back();
  for (const NamedAction& named : kNamedActions) {
    if (named.prefix ? lower.starts_with(named.name) : lower == named.name) return named.action;
  }
  return ContactAction::kNone;
}

const char* actionText(ContactAction action) {
  switch (action) {
    case ContactAction::kMail: return kMailActionText;
    case ContactAction::kWeb: return kWebActionText;
    case ContactAction::kCall: return kCallActionText;
    case ContactAction::kNone: break;
  }
  return "";
}

ContactUrl contactUrl(ContactAction action, std::string_view value) {
  switch (action) {
    case ContactAction::kMail: return mailUrl(value);
    case ContactAction::kWeb: return webUrl(value);
    case ContactAction::kCall: return callUrl(value);
    case ContactAction::kNone: break;
  }
  return {};
}

}  // namespace venra::app
