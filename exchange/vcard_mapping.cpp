#include "exchange/vcard_mapping.h"

#include <algorithm>

#include "exchange/vcard_syntax.h"

namespace venra::exchange {
namespace {

struct KnownLabel {
  std::string_view label;
  FieldKind kind;
};
// Compared without case, so "EMail" also covers "Email". The whole label has to match: "Telefon
// privat" finds nothing and becomes kOther.
constexpr std::array<KnownLabel, 21> kKnownLabels = {{
    {"Telefon1", FieldKind::kPhoneHome},
    {"Telefon 1", FieldKind::kPhoneHome},
    {"Telefon", FieldKind::kPhoneHome},
    {"Telefon2", FieldKind::kPhoneWork},
    {"Telefon 2", FieldKind::kPhoneWork},
    {"Telefax", FieldKind::kFax},
    {"Fax", FieldKind::kFax},
    {"Handy", FieldKind::kCell},
    {"Mobil", FieldKind::kCell},
    {"Mobiltelefon", FieldKind::kCell},
    {"E-Mail", FieldKind::kEmail},
    {"EMail", FieldKind::kEmail},
    {"Mail", FieldKind::kEmail},
    {"Homepage", FieldKind::kUrl},
    {"Internet", FieldKind::kUrl},
    {"Web", FieldKind::kUrl},
    {"WWW", FieldKind::kUrl},
    {"Webseite", FieldKind::kUrl},
    {"Beruf", FieldKind::kRole},
    {"Abteilung", FieldKind::kOrg},
    {"E-Mail-Adresse", FieldKind::kEmail},
}};

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes digits already checked by allDigits; the callers pass two at a time, so the value stays
// below 100.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool plausibleDay(std::string_view day, std::string_view month) {
  return number(day) >= 1 && number(day) <= 31 && number(month) >= 1 && number(month) <= 12;
}

// Labels of the fixed fields, entries of the field-name table that cannot be renamed.
constexpr std::string_view kPostleitzahlLabel = "Postleitzahl";
constexpr std::string_view kOrtLabel = "Ort";
constexpr std::string_view kAnredeLabel = "Anrede";

}  // namespace

FieldLabels fieldLabelsOf(const SettingsBlock& names) {
  FieldLabels labels;
  for (int n = 0; n < kAddressFieldCount; ++n) {
    if (n == kFieldPostleitzahl) {
      labels[n] = kPostleitzahlLabel;
    } else if (n == kFieldOrt) {
      labels[n] = kOrtLabel;
    } else if (n == kFieldAnrede) {
      labels[n] = kAnredeLabel;
    } else {
      labels[n] = fieldName(names, static_cast<std::size_t>(kAddressFields[n].labelEntry));
    }
  }
  return labels;
}

FieldKind kindOfLabel(std::string_view label) {
  label = withoutOuterBlanks(label);
  for (const KnownLabel& known : kKnownLabels)
    if (equalsIgnoringCase(known.label, label)) return known.kind;
  return FieldKind::kOther;
}

std::optional<std::string> bdayOfDateText(std::string_view text, VcardVersion version) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
  const std::string_view day = text.substr(0, 2), month = text.substr(3, 2),
                         year = text.substr(6, 4);
  if (!allDigits(day) || !allDigits(month) || !allDigits(year) || !plausibleDay(day, month))
    return std::nullopt;
  // 12.04.1985 becomes 1985-04-12 for 3.0 and 19850412 for 4.0.
  const std::string_view dash = version == VcardVersion::k30 ? "-" : "";
  return std::string(year) + std::string(dash) + std::string(month) + std::string(dash) +
         std::string(day);
}

std::optional<std::string> dateTextOfBday(std::string_view value) {
  // Cuts off a time: 1985-04-12T08:30 leaves 1985-04-12, then the digits 19850412 and at the end
  // 12.04.1985. Without a T, find gives npos and the value stays whole.
  value = value.substr(0, value.find('T'));
  // The two leading dashes have to be noted before the loop drops all dashes; --0412 gives
  // "12.04." with its closing dot.
  const bool noYear = value.substr(0, 2) == "--";
  if (noYear) value.remove_prefix(2);
  std::string digits;
  for (char c : value) {
    if (c == '-') continue;
    digits.push_back(c);
  }
  if (!allDigits(digits)) return std::nullopt;
  // The digit count tells the forms apart: four only without a year, eight only with one. A
  // shortened date such as 1985-04 leaves six digits and counts as no date.
  if (noYear && digits.size() == 4 && plausibleDay(digits.substr(2, 2), digits.substr(0, 2)))
    return digits.substr(2, 2) + "." + digits.substr(0, 2) + ".";
  if (!noYear && digits.size() == 8 && plausibleDay(digits.substr(6, 2), digits.substr(4, 2)))
    return digits.substr(6, 2) + "." + digits.substr(4, 2) + "." + digits.substr(0, 4);
  return std::nullopt;
}

bool exportableAsVcard(const AddressRecord& record) { return !isCatalogueRecord(record); }

}  // namespace venra::exchange
