#include "exchange/import_values.h"

#include <array>

#include "app/address_record.h"
#include "exchange/birthday_text.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"

namespace venra::exchange {
namespace {

constexpr std::array<std::string_view, 6> kBuiltInGroups = {
    "myContacts", "starred", "Card", "My Contacts", "Starred in Android", "friends_and_family"};
constexpr std::string_view kGoogleGroupSeparator = " ::: ";

std::string lineBreaksAs(std::string_view text, std::string_view replacement) {
  if (text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.append(replacement);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string oneLine(std::string_view text) { return lineBreaksAs(text, " "); }

std::string noteLineEnds(std::string_view text) { return lineBreaksAs(text, "\r\n"); }

std::string_view withoutTelScheme(std::string_view text) {
  if (text.size() >= 4 && equalsIgnoringCase(text.substr(0, 4), "tel:")) text.remove_prefix(4);
  return text;
}

bool isBuiltInGroup(std::string_view group) {
  group = withoutOuterBlanks(group);
  if (group.substr(0, 2) == "* ") group.remove_prefix(2);
  for (std::string_view builtIn : kBuiltInGroups)
    if (equalsIgnoringCase(group, builtIn)) return true;
  return false;
}

std::string firstOwnGroup(std::string_view groups, std::string_view separator) {
  while (!groups.empty()) {
    std::size_t end = groups.find(separator);
    std::size_t skip = separator.size();
    if (const std::size_t google = groups.find(kGoogleGroupSeparator);
        google != std::string_view::npos && google < end) {
      end = google;
      skip = kGoogleGroupSeparator.size();
    }
    std::string_view group = withoutOuterBlanks(groups.substr(0, end));
    if (group.substr(0, 2) == "* ") group.remove_prefix(2);
    if (!group.empty() && !isBuiltInGroup(group)) return std::string(group);
    if (end == std::string_view::npos) break;
    groups.remove_prefix(end + skip);
  }
  return {};
}

std::string cleanFieldValue(int target, std::string_view value) {
  if (target == app::kBirthdayField) {
    if (const std::optional<std::string> date = birthdayDateText(value)) return *date;
  } else if (target == kFieldMatchcode) {
    if (value.find(kGoogleGroupSeparator) != std::string_view::npos || isBuiltInGroup(value))
      return firstOwnGroup(value, kGoogleGroupSeparator);
  }
  return std::string(value);
}

}  // namespace venra::exchange
