#include "sync/server_extras.h"

#include <optional>
#include <set>

#include "exchange/ascii_case.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_syntax.h"
#include "sync/sync_state.h"

namespace venra::sync {

namespace {

struct Known {
  std::string_view property;
  std::string_view shown;
};
// Properties by what the user calls them; others go by their own name.
constexpr Known kKnown[] = {
    {"TEL", "Telefon"},           {"EMAIL", "E-Mail"},           {"ADR", "Adresse"},
    {"URL", "Internet"},          {"ORG", "Organisation"},       {"TITLE", "Titel"},
    {"ROLE", "Funktion"},         {"IMPP", "Messenger"},         {"BDAY", "Geburtstag"},
    {"ANNIVERSARY", "Jahrestag"}, {"NICKNAME", "Spitzname"},     {"NOTE", "Notiz"},
    {"CATEGORIES", "Kategorien"}, {"X-SOCIALPROFILE", "Profil"}, {"RELATED", "Beziehung"},
    {"GENDER", "Geschlecht"},     {"LANG", "Sprache"},           {"TZ", "Zeitzone"},
    {"GEO", "Ort (Koordinaten)"},
};
// The kinds of TEL, EMAIL and ADR as the user calls them; others as written, in lower case.
constexpr Known kTypes[] = {{"CELL", "mobil"}, {"HOME", "privat"}, {"WORK", "dienstlich"},
                            {"FAX", "Fax"},    {"PAGER", "Pager"}, {"MAIN", "Hauptnummer"}};
// What every card has, or what no one reads: never shown.
const std::set<std::string_view> kHidden = {
    "BEGIN", "END",  "VERSION",   "PRODID",  "REV",    "UID",          "FN", "N",
    "PHOTO", "KIND", "X-ABLABEL", "X-ABUID", "SOURCE", "CLIENTPIDMAP", "XML"};

std::string shownName(const exchange::ContentLine& line) {
  std::string name = line.name;
  for (const Known& k : kKnown)
    if (k.property == line.name) name = k.shown;
  std::vector<std::string> types = line.paramValues("TYPE");
  std::erase_if(types, [](const std::string& t) {
    return t == "VOICE" || t == "INTERNET" || t == "PREF" || t == "X-CUSTOM";
  });
  if (types.empty()) return name;
  std::string list;
  for (const std::string& t : types) {
    if (!list.empty()) list += ", ";
    std::string shown = exchange::lowerAscii(t);
    for (const Known& k : kTypes)
      if (k.property == t) shown = k.shown;
    list += shown;
  }
  return name + " (" + list + ")";
}

// The value as text: the parts of a structured one joined by ", ", escapes gone.
std::string shownValue(const exchange::ContentLine& line, const std::set<std::size_t>& skip) {
  const std::string value = exchange::valueAsUtf8(line);
  std::string out;
  std::size_t index = 0;
  for (std::string_view part : exchange::splitEscaped(value, ';')) {
    if (!skip.count(index++)) {
      for (std::string_view item : exchange::splitEscaped(part, ',')) {
        const std::string text = exchange::unescapeText(item);
        if (text.empty()) continue;
        if (!out.empty()) out += ", ";
        out += text;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> cardExtras(std::string_view card, const SyncOptions& options) {
  exchange::VcardReadResult read =
      exchange::readVcards(card, options.labels, exchange::VcardReadOptions{false});
  if (read.contacts.empty()) return {};
  std::set<int> held(read.contacts.front().sources.begin(), read.contacts.front().sources.end());
  std::vector<std::string> lines;
  bool firstAddress = true, firstCategories = true;
  int depth = 0, index = -1;
  for (const std::string& text : exchange::unfoldVcardLines(card)) {
    ++index;
    std::optional<exchange::ContentLine> line = exchange::parseContentLine(text);
    if (!line) continue;
    if (line->name == "BEGIN") ++depth;
    if (line->name == "END") --depth;
    if (depth != 1 || kHidden.count(line->name)) continue;
    std::set<std::size_t> skip;
    if (line->name == "ADR" && firstAddress) {
      firstAddress = false;
      skip = {2, 3, 5};  // street, town and postcode are the record's
    } else if (line->name == "CATEGORIES" && firstCategories) {
      firstCategories = false;
      std::vector<std::string_view> all = exchange::splitEscaped(line->value, ',');
      if (all.size() < 2) continue;
      line->value = line->value.substr(all.front().size() + 1);  // the first is the matchcode
    } else if (held.count(index)) {
      continue;
    }
    const std::string value = shownValue(*line, skip);
    if (!value.empty()) lines.push_back(shownName(*line) + ": " + value);
  }
  return lines;
}

std::vector<std::string> serverExtras(int32_t recordNumber, const SyncOptions& options) {
  if (!syncStateExists()) return {};
  std::string error;
  std::optional<SyncState> state = SyncState::open(false, error);
  if (!state) return {};
  SyncEntry live;
  live.recordNumber = recordNumber;
  std::optional<SyncBase> base = state->base(live);
  return base ? cardExtras(base->card, options) : std::vector<std::string>{};
}

}  // namespace venra::sync
