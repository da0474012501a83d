#include "sync/card_patch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_syntax.h"
#include "exchange/vcard_writer.h"

namespace venra::sync {

namespace {

using exchange::ContentLine;
using exchange::equalsIgnoringCase;
using exchange::escapeText;
using exchange::VcardVersion;

constexpr int kNachname = exchange::kFieldNachname;
constexpr int kVorname = exchange::kFieldVorname;
constexpr int kAnrede = exchange::kFieldAnrede;
constexpr int kStrasse = exchange::kFieldStrasse;
constexpr int kOrt = exchange::kFieldOrt;
constexpr int kPostleitzahl = exchange::kFieldPostleitzahl;
constexpr int kMatchcode = exchange::kFieldMatchcode;
constexpr int kGeburtstag = exchange::kFieldGeburtstag;

// Components of N and ADR that fields hold.
constexpr std::pair<int, std::size_t> kNameParts[] = {{kNachname, 0}, {kVorname, 1}, {kAnrede, 3}};
constexpr std::pair<int, std::size_t> kAddressParts[] = {
    {kStrasse, 2}, {kOrt, 3}, {kPostleitzahl, 5}};

// The card's lines and what is done to them.
class Edit {
 public:
  Edit(std::string_view card, const SyncOptions& options) : card_(card) {
    lines_ = exchange::unfoldVcardLinesAt(card);
    int depth = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::optional<ContentLine> line = exchange::parseContentLine(lines_[i].text);
      parsed_.push_back(line);
      if (!line) continue;
      const bool card = equalsIgnoringCase(line->value, "VCARD");
      if (line->name == "BEGIN" && card && depth++ == 0) begin_ = static_cast<int>(i);
      if (line->name == "END" && card && depth > 0 && --depth == 0 && end_ < 0)
        end_ = static_cast<int>(i);
      if (depth == 1 && line->name == "VERSION" && line->value == "4.0")
        version_ = VcardVersion::k40;
    }
    exchange::VcardReadResult read =
        exchange::readVcards(card, options.labels, exchange::VcardReadOptions{false});
    if (!read.contacts.empty()) sources_ = read.contacts.front().sources;
  }

  bool usable() const { return begin_ >= 0 && end_ > begin_; }
  VcardVersion version() const { return version_; }
  int source(int field) const { return sources_[field]; }

  // The first property of that name in the card (not in a card within it), or -1.
  int first(std::string_view name) const {
    int depth = 0;
    for (int i = begin_; i <= end_; ++i) {
      const std::optional<ContentLine>& line = parsed_[i];
      if (!line) continue;
      if (line->name == "BEGIN") ++depth;
      if (line->name == "END") --depth;
      if (depth == 1 && line->name == name) return i;
    }
    return -1;
  }
  const ContentLine& line(int i) const { return *parsed_[i]; }

  // The value of line i in UTF-8, still escaped.
  std::string rawValue(int i) const { return exchange::valueAsUtf8(*parsed_[i]); }
  // Line i with another value (still to be escaped by the caller); a transfer encoding or
  // charset of the old value no longer applies and goes.
  void replace(int i, const std::string& value) {
    const std::string& text = lines_[i].text;
    const std::string head = text.substr(0, exchange::valueColonOf(text));
    std::string kept;
    bool firstPart = true;
    for (std::string_view part : exchange::splitParams(head)) {
      const std::string upper = exchange::upperAscii(part);
      const bool drop =
          !firstPart && (upper.rfind("ENCODING=", 0) == 0 || upper.rfind("CHARSET=", 0) == 0 ||
                         upper == "QUOTED-PRINTABLE");
      if (!drop) {
        if (!firstPart) kept.push_back(';');
        kept.append(part);
      }
      firstPart = false;
    }
    edits_[i] = kept + ":" + value;
  }
  void drop(int i) { edits_[i] = std::nullopt; }
  void add(const std::string& line) { added_.push_back(line); }

  std::string text() const {
    std::string out;
    std::size_t at = 0;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
      auto edit = edits_.find(i);
      if (i == end_) {
        out.append(card_.substr(at, lines_[i].begin - at));
        at = lines_[i].begin;
        for (const std::string& line : added_) out.append(exchange::foldLine(line));
      }
      if (edit == edits_.end()) continue;
      out.append(card_.substr(at, lines_[i].begin - at));
      if (edit->second) out.append(exchange::foldLine(*edit->second));
      at = lines_[i].end;
    }
    out.append(card_.substr(at));
    return out;
  }

 private:
  std::string_view card_;
  std::vector<exchange::VcardLine> lines_;
  std::vector<std::optional<ContentLine>> parsed_;
  std::map<int, std::optional<std::string>> edits_;  // nothing: the line goes
  std::vector<std::string> added_;
  std::array<int, kValueCount> sources_ = [] {
    std::array<int, kValueCount> none{};
    none.fill(-1);
    return none;
  }();
  int begin_ = -1, end_ = -1;
  VcardVersion version_ = VcardVersion::k30;
};

std::string joinParts(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back(separator);
    out.append(parts[i]);
  }
  return out;
}

// The escaped parts of a structured value.
std::vector<std::string> partsOf(const std::string& raw, char separator) {
  std::vector<std::string> parts;
  for (std::string_view p : exchange::splitEscaped(raw, separator)) parts.emplace_back(p);
  return parts;
}

// A property or line to write: replaced, added before END:VCARD, or (empty) dropped.
void write(Edit& edit, int at, std::string_view name, const std::string& value) {
  if (at >= 0 && value.empty()) {
    edit.drop(at);
  } else if (at >= 0) {
    edit.replace(at, value);
  } else if (!value.empty()) {
    edit.add(std::string(name) + ":" + value);
  }
}

// A structured property (N, ADR) whose parts fields hold: the changed parts rewritten, the
// others as they were. Empty when every part is.
template <std::size_t kFields>
std::string patchedParts(const Edit& edit, int at,
                         const std::pair<int, std::size_t> (&fields)[kFields], std::size_t count,
                         const FieldValues& v, const ChangedValues& changed) {
  std::vector<std::string> parts =
      at >= 0 ? partsOf(edit.rawValue(at), ';') : std::vector<std::string>{};
  if (parts.size() < count) parts.resize(count);
  for (auto [field, part] : fields) {
    if (changed[field] || at < 0) parts[part] = escapeText(v[field]);
  }
  const bool empty =
      std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); });
  return empty ? std::string() : joinParts(parts, ';');
}

// N (and FN with it) for Nachname, Vorname and Anrede; the card keeps an N in any case.
void patchName(Edit& edit, const FieldValues& v, const ChangedValues& changed) {
  if (!changed[kNachname] && !changed[kVorname] && !changed[kAnrede]) return;
  const int n = edit.first("N");
  const std::string parts = patchedParts(edit, n, kNameParts, 5, v, changed);
  write(edit, n, "N", parts.empty() ? std::string(";;;;") : parts);
  if (!changed[kNachname] && !changed[kVorname]) return;
  const std::string& last = v[kNachname];
  const std::string& first = v[kVorname];
  const std::string name = last.empty() || first.empty() ? first + last : first + " " + last;
  if (!name.empty()) write(edit, edit.first("FN"), "FN", escapeText(name));
}

void patchAddress(Edit& edit, const FieldValues& v, const ChangedValues& changed) {
  if (!changed[kStrasse] && !changed[kOrt] && !changed[kPostleitzahl]) return;
  const int adr = edit.first("ADR");
  write(edit, adr, "ADR", patchedParts(edit, adr, kAddressParts, 7, v, changed));
}

// The matchcode is the first category; the one of contacts without categories is none.
void patchMatchcode(Edit& edit, const FieldValues& v, const ChangedValues& changed,
                    const SyncOptions& options) {
  if (!changed[kMatchcode]) return;
  const int at = edit.first("CATEGORIES");
  const bool none = v[kMatchcode].empty() || v[kMatchcode] == recordDefaultMatchcode(options);
  std::vector<std::string> parts =
      at >= 0 ? partsOf(edit.rawValue(at), ',') : std::vector<std::string>{};
  if (parts.empty()) parts.emplace_back();
  if (none) {
    parts.erase(parts.begin());
  } else {
    parts[0] = escapeText(v[kMatchcode]);
  }
  write(edit, at, "CATEGORIES", joinParts(parts, ','));
}

void patchNote(Edit& edit, const FieldValues& v, const ChangedValues& changed) {
  if (changed[kNoteValue]) write(edit, edit.first("NOTE"), "NOTE", escapeText(v[kNoteValue]));
}

// The birthday and the free fields: the line each was read from.
void patchSourced(Edit& edit, int field, const FieldValues& v, const SyncOptions& options) {
  const std::string& value = v[field];
  const int at = edit.source(field);
  const std::string fresh =
      field == kGeburtstag ? exchange::birthdayLine(options.labels[field], value, edit.version())
                           : exchange::freeFieldLine(options.labels[field], value, edit.version());
  if (at < 0) {
    if (!value.empty()) edit.add(fresh);
    return;
  }
  if (value.empty()) return edit.drop(at);
  const ContentLine& line = edit.line(at);
  const std::string freshName = fresh.substr(0, fresh.find_first_of(";:"));
  if (line.name != freshName && !(line.name == "TITLE" && freshName == "ROLE")) {
    // Another kind of property now (a birthday that is no date any more, a URL with a line
    // break): the line goes, the writer's takes its place.
    edit.drop(at);
    edit.add(fresh);
    return;
  }
  if (line.name == "ORG") {
    // A company with its units stays one: the parts the field shows joined by ", ".
    const std::vector<std::string> old = partsOf(edit.rawValue(at), ';');
    if (old.size() > 1) {
      std::vector<std::string> parts;
      std::size_t from = 0;
      for (std::size_t comma; (comma = value.find(", ", from)) != std::string::npos;
           from = comma + 2)
        parts.push_back(escapeText(value.substr(from, comma - from)));
      parts.push_back(escapeText(value.substr(from)));
      return edit.replace(at, joinParts(parts, ';'));
    }
  }
  edit.replace(at, fresh.substr(exchange::valueColonOf(fresh) + 1));
}

}  // namespace

std::string patchCard(std::string_view card, const FieldValues& values,
                      const ChangedValues& changed, const SyncOptions& options,
                      const std::optional<std::optional<exchange::VcardPicture>>& photo) {
  Edit edit(card, options);
  if (!edit.usable()) return std::string(card);
  if (photo) {
    // The picture's type and encoding are the new photo's own: the whole property is new.
    const int at = edit.first("PHOTO");
    if (at >= 0) edit.drop(at);
    if (*photo) edit.add(exchange::photoLine(**photo, edit.version()));
  }
  patchName(edit, values, changed);
  patchAddress(edit, values, changed);
  patchMatchcode(edit, values, changed, options);
  patchNote(edit, values, changed);
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    const bool sourced =
        n == kGeburtstag || (n >= exchange::kFirstFreeField && n <= exchange::kLastFreeField);
    if (sourced && changed[n]) patchSourced(edit, n, values, options);
  }
  return edit.text();
}

}  // namespace venra::sync
