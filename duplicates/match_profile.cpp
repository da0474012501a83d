#include "duplicates/match_profile.h"

#include <algorithm>
#include <array>

#include "app/form_text.h"
#include "exchange/vcard_mapping.h"
#include "search/german_fold.h"

namespace venra::duplicates {
namespace {

using search::isWordByte;

// Titles and forms of address that are no part of a name, as they fold.
constexpr std::array<std::string_view, 16> kTitles = {
    "dr", "prof", "dipl", "ing", "med", "rer", "nat", "phil",
    "jur", "mag", "herr", "frau", "hr", "fr", "mba", "habil"};

constexpr std::size_t kFewestPhoneDigits = 6;

bool isTitle(std::string_view word) {
  return std::find(kTitles.begin(), kTitles.end(), word) != kTitles.end();
}

// The folded words of a text.
std::vector<std::string> wordsOf(std::string_view cp1252) {
  std::string folded;
  search::foldCp1252(cp1252, folded);
  std::vector<std::string> words;
  std::string word;
  for (char c : folded + ' ') {
    if (isWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  return words;
}

std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += between;
    out += w;
  }
  return out;
}

std::vector<std::string> nameWordList(std::string_view cp1252) {
  std::vector<std::string> words = wordsOf(cp1252);
  std::erase_if(words, [](const std::string& w) { return isTitle(w); });
  return words;
}

const std::string& foldedStreetWord() {
  static const std::string word = search::foldedText("stra\xc3\x9f" "e");
  return word;
}

// "Hauptstr. 5" and "Haupt-Straße 5" alike: the words joined, a word ending in "str" (an
// abbreviation) written out.
std::string streetOf(std::string_view cp1252) {
  std::vector<std::string> words = wordsOf(cp1252);
  for (std::string& w : words)
    if (w.ends_with("str")) w += foldedStreetWord().substr(3);
  return joined(words, "");
}

// Compared without case and blanks; otherwise as written ("juelia@" and "julia@" are two).
std::string emailOf(std::string_view cp1252) {
  std::string mail;
  for (char c : cp1252)
    if (c != ' ') mail += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return mail.find('@') != std::string::npos ? mail : std::string();
}

}  // namespace

FieldRoles rolesOfLabels(const std::array<std::string, app::kFreeFieldCount>& labels) {
  using exchange::FieldKind;
  FieldRoles roles;
  for (int i = 0; i < app::kFreeFieldCount; ++i) {
    const FieldKind kind = exchange::kindOfLabel(labels[static_cast<std::size_t>(i)]);
    const int field = app::kFirstFreeField + i;
    if (kind == FieldKind::kEmail) roles.emailFields.push_back(field);
    if (kind == FieldKind::kPhoneHome || kind == FieldKind::kPhoneWork ||
        kind == FieldKind::kFax || kind == FieldKind::kCell)
      roles.phoneFields.push_back(field);
  }
  return roles;
}

std::string phoneDigits(std::string_view text) {
  std::string digits;
  bool plus = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '+' && digits.empty()) {
      plus = true;
    } else if (c != ' ' && c != '/' && c != '-' && c != '(' && c != ')' && c != '.') {
      return {};  // letters or other signs: no phone number
    }
  }
  if (plus) digits = "00" + digits;
  if (digits.starts_with("0049")) {
    digits.erase(0, 4);
  } else if (digits.starts_with("00")) {
    digits = "+" + digits.substr(2);
  } else if (digits.starts_with("0")) {
    digits.erase(0, 1);
  }
  // "(0)" written inside an international number: +49 (0)221 ...
  if (!digits.empty() && digits.front() == '0') digits.erase(0, 1);
  return digits.size() >= kFewestPhoneDigits ? digits : std::string();
}

std::string nameWords(std::string_view cp1252) { return joined(nameWordList(cp1252), " "); }

MatchProfile profileOf(const app::AddressRecord& record, const FieldRoles& roles) {
  MatchProfile profile;
  std::vector<std::string> first = nameWordList(app::fixedText(record.Vorname));
  std::vector<std::string> last = nameWordList(app::fixedText(record.Nachname));
  profile.first = joined(first, " ");
  profile.last = joined(last, " ");
  std::vector<std::string> all = first;
  all.insert(all.end(), last.begin(), last.end());
  std::sort(all.begin(), all.end());
  profile.nameTokens = joined(all, " ");
  for (int field : roles.emailFields)
    if (std::string email = emailOf(app::fieldText(record, field)); !email.empty())
      profile.emails.push_back(std::move(email));
  for (int field : roles.phoneFields)
    if (std::string phone = phoneDigits(app::fieldText(record, field)); !phone.empty())
      profile.phones.push_back(std::move(phone));
  profile.street = streetOf(app::fixedText(record.Strasse));
  std::string code(app::fixedText(record.Postleitzahl));
  std::erase(code, ' ');
  profile.postalCode = code;
  return profile;
}

}  // namespace venra::duplicates
