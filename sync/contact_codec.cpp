// The mapping (free fields by their place, whatever their shown names):
//   N          Nachname;Vorname;;Anrede;        FN  "Vorname Nachname" (or the matchcode)
//   BDAY       Geburtstag as YYYYMMDD when it is a dd.mm.yyyy date, else X-VENRA-GEBURTSTAG
//   ADR        ;;Strasse;Ort;;Postleitzahl;     CATEGORIES  Matchcode      NOTE  Notiz
//   TEL;TYPE=voice  free field 1, TEL;TYPE=home,voice free field 2, TEL;TYPE=fax free field 4
//   ROLE       free field 5                     ORG  free field 6
//   X-VENRA-FELDn  free fields 3, 7, 8, 9
#include "sync/contact_codec.h"

#include <array>
#include <cstring>
#include <vector>

#include "sync/sync_text.h"

namespace venra::sync {

namespace {

constexpr std::size_t kFoldOctets = 75;

enum Field : int {
  kMatchcode = 0, kNachname = 1, kVorname = 2, kGeburtstag = 3, kStrasse = 4, kPlz = 5,
  kOrt = 6, kFree1 = 7, kFree2 = 8, kFree3 = 9, kFree4 = 10, kFree5 = 11, kFree6 = 12,
  kFree7 = 13, kFree8 = 14, kFree9 = 15, kAnrede = 16,
};

// Free fields carried as properties of their own name.
struct SimpleProperty {
  const char* name;
  int field;
};
constexpr std::array<SimpleProperty, 7> kSimpleProperties = {{
    {"ROLE", kFree5},
    {"ORG", kFree6},
    {"X-VENRA-FELD3", kFree3},
    {"X-VENRA-FELD7", kFree7},
    {"X-VENRA-FELD8", kFree8},
    {"X-VENRA-FELD9", kFree9},
    {"X-VENRA-GEBURTSTAG", kGeburtstag},
}};

// Telephone fields by their TYPE parameter.
struct PhoneProperty {
  const char* type;
  int field;
};
constexpr std::array<PhoneProperty, 3> kPhones = {{
    {"voice", kFree1},
    {"home,voice", kFree2},
    {"fax", kFree4},
}};

std::string escapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

std::string text(const AddressRecord& record, int field) {
  return cp1252ToUtf8(fieldText(record, field));
}
std::string esc(const AddressRecord& record, int field) { return escapeValue(text(record, field)); }

// Folds a content line at 75 octets without splitting a UTF-8 sequence.
void appendLine(std::string& out, std::string_view line) {
  std::size_t start = 0;
  std::size_t limit = kFoldOctets;
  while (line.size() - start > limit) {
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<uint8_t>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(start, cut - start));
    out += "\r\n ";
    start = cut;
    limit = kFoldOctets - 1;
  }
  out.append(line.substr(start));
  out += "\r\n";
}

bool isDateText(std::string_view d) {
  if (d.size() != 10 || d[2] != '.' || d[5] != '.') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (d[i] < '0' || d[i] > '9') return false;
  }
  return true;
}

std::string noteText(const AddressRecord& record) {
  return std::string(record.Notiz, strnlen(record.Notiz, sizeof record.Notiz));
}

}  // namespace

std::string encodeContact(const AddressRecord& record, std::string_view uid) {
  std::string out;
  appendLine(out, "BEGIN:VCARD");
  appendLine(out, "VERSION:4.0");
  appendLine(out, "UID:" + escapeValue(uid));
  std::string fn = text(record, kVorname);
  if (!fn.empty() && !text(record, kNachname).empty()) fn += ' ';
  fn += text(record, kNachname);
  if (fn.empty()) fn = text(record, kMatchcode);
  appendLine(out, "FN:" + escapeValue(fn));
  appendLine(out, "N:" + esc(record, kNachname) + ";" + esc(record, kVorname) + ";;" +
                      esc(record, kAnrede) + ";");
  std::string_view birthday = fieldText(record, kGeburtstag);
  bool dateBirthday = isDateText(birthday);
  if (dateBirthday) {
    appendLine(out, "BDAY:" + std::string(birthday.substr(6, 4)) +
                        std::string(birthday.substr(3, 2)) + std::string(birthday.substr(0, 2)));
  }
  if (!fieldText(record, kStrasse).empty() || !fieldText(record, kOrt).empty() ||
      !fieldText(record, kPlz).empty()) {
    appendLine(out, "ADR:;;" + esc(record, kStrasse) + ";" + esc(record, kOrt) + ";;" +
                        esc(record, kPlz) + ";");
  }
  for (const PhoneProperty& phone : kPhones) {
    if (!fieldText(record, phone.field).empty()) {
      appendLine(out, std::string("TEL;TYPE=\"") + phone.type + "\":" + esc(record, phone.field));
    }
  }
  for (const SimpleProperty& p : kSimpleProperties) {
    if (p.field == kGeburtstag && (dateBirthday || birthday.empty())) continue;
    if (!fieldText(record, p.field).empty()) {
      appendLine(out, std::string(p.name) + ":" + esc(record, p.field));
    }
  }
  if (!fieldText(record, kMatchcode).empty()) {
    appendLine(out, "CATEGORIES:" + esc(record, kMatchcode));
  }
  std::string note = noteText(record);
  if (!note.empty()) appendLine(out, "NOTE:" + escapeValue(cp1252ToUtf8(note)));
  appendLine(out, "END:VCARD");
  return out;
}

namespace {

struct Line {
  std::string name;    // upper case, group removed
  std::string params;  // upper case, as written
  std::string value;   // raw
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The unfolded content lines from BEGIN:VCARD to END:VCARD.
std::vector<Line> contentLines(std::string_view vcard) {
  std::vector<std::string> raw;
  std::size_t i = 0;
  while (i < vcard.size()) {
    std::size_t end = vcard.find('\n', i);
    if (end == std::string_view::npos) end = vcard.size();
    std::string_view line = vcard.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !raw.empty()) {
      raw.back().append(line.substr(1));
    } else {
      raw.emplace_back(line);
    }
    i = end + 1;
  }
  std::vector<Line> lines;
  bool inside = false;
  for (const std::string& r : raw) {
    // The colon that ends the name and parameters lies outside quotes.
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t k = 0; k < r.size(); ++k) {
      if (r[k] == '"') quoted = !quoted;
      if (r[k] == ':' && !quoted) {
        colon = k;
        break;
      }
    }
    if (colon == std::string::npos) continue;
    std::string head = upper(std::string_view(r).substr(0, colon));
    std::size_t semi = head.find(';');
    Line line{head.substr(0, semi), semi == std::string::npos ? "" : head.substr(semi + 1),
              r.substr(colon + 1)};
    if (std::size_t dot = line.name.find('.'); dot != std::string::npos) {
      line.name = line.name.substr(dot + 1);
    }
    if (line.name == "BEGIN" && upper(line.value) == "VCARD") {
      inside = true;
      lines.clear();
      continue;
    }
    if (line.name == "END" && upper(line.value) == "VCARD") {
      if (inside) return lines;
      continue;
    }
    if (inside) lines.push_back(std::move(line));
  }
  return {};
}

// The value's components split at unescaped `;`, each unescaped.
std::vector<std::string> components(std::string_view value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char n = value[++i];
      parts.back() += (n == 'n' || n == 'N') ? '\n' : n;
    } else if (c == ';') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string component(const std::vector<std::string>& parts, std::size_t i) {
  return i < parts.size() ? parts[i] : std::string();
}

void setField(AddressRecord& record, int field, std::string_view utf8) {
  char* bytes = fieldBytes(record, field);
  std::size_t size = kAddressFields[field].size;
  std::string value = cutTo(utf8ToCp1252(utf8), size - 1);
  std::memset(bytes, 0, size);
  std::memcpy(bytes, value.data(), value.size());
}

// Telephone field for a TEL line's TYPE parameter; -1 for a number of another kind.
int phoneField(const std::string& params, bool& firstVoiceTaken) {
  if (params.find("FAX") != std::string::npos) return kFree4;
  if (params.find("CELL") != std::string::npos) return -1;
  if (params.find("HOME") != std::string::npos) return kFree2;
  if (!firstVoiceTaken) {
    firstVoiceTaken = true;
    return kFree1;
  }
  return kFree2;
}

}  // namespace

std::optional<Contact> decodeContact(std::string_view vcard) {
  std::vector<Line> lines = contentLines(vcard);
  if (lines.empty()) return std::nullopt;
  Contact contact;
  AddressRecord& r = contact.record;
  bool voiceTaken = false;
  for (const Line& line : lines) {
    std::vector<std::string> parts = components(line.value);
    if (line.name == "UID") {
      contact.uid = component(parts, 0).substr(0, 255);
    } else if (line.name == "N") {
      setField(r, kNachname, component(parts, 0));
      setField(r, kVorname, component(parts, 1));
      setField(r, kAnrede, component(parts, 3));
    } else if (line.name == "BDAY") {
      std::string v = component(parts, 0);
      std::string digits;
      for (char c : v) {
        if (c >= '0' && c <= '9') digits += c;
      }
      if (digits.size() >= 8 && v.find('T') == std::string::npos) {
        setField(r, kGeburtstag, digits.substr(6, 2) + "." + digits.substr(4, 2) + "." +
                                     digits.substr(0, 4));
      }
    } else if (line.name == "ADR") {
      setField(r, kStrasse, component(parts, 2));
      setField(r, kOrt, component(parts, 3));
      setField(r, kPlz, component(parts, 5));
    } else if (line.name == "TEL") {
      int field = phoneField(line.params, voiceTaken);
      if (field >= 0) setField(r, field, component(parts, 0));
    } else if (line.name == "CATEGORIES") {
      setField(r, kMatchcode, component(parts, 0));
    } else if (line.name == "NOTE") {
      // The stored note ends its lines with CR LF, as the note window writes them.
      std::string lines;
      for (char ch : utf8ToCp1252(component(parts, 0))) {
        if (ch == '\n') lines += "\r\n";
        else if (ch != '\r') lines += ch;
      }
      std::string note = cutTo(lines, sizeof r.Notiz - 1);
      std::memset(r.Notiz, 0, sizeof r.Notiz);
      std::memcpy(r.Notiz, note.data(), note.size());
    } else {
      for (const SimpleProperty& p : kSimpleProperties) {
        if (line.name == p.name) setField(r, p.field, line.value.empty() ? "" : [&] {
          std::string joined = component(parts, 0);
          for (std::size_t k = 1; k < parts.size(); ++k) joined += ";" + parts[k];
          return joined;
        }());
      }
    }
  }
  buildNameKey(r);
  return contact;
}

}  // namespace venra::sync
