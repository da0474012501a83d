#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "exchange/birthday_text.h"
#include "exchange/import_values.h"
#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"

namespace venra::exchange {
namespace {

constexpr std::string_view kNoteLineEnd = "\r\n";
constexpr std::size_t kNoteChars = sizeof(AddressRecord::Notiz) - 1;

// Names for values that end up in the note, when no field of their kind is left.
constexpr std::string_view kEmailName = "E-Mail";
constexpr std::string_view kUrlName = "Homepage";
constexpr std::string_view kRoleName = "Beruf";
constexpr std::string_view kOrgName = "Abteilung";
constexpr std::string_view kAddressName = "Adresse";
// The parts of an address (ADR) without a field of their own, by position.
constexpr std::pair<std::size_t, std::string_view> kAddressPartNames[] = {
    {0, "Postfach"}, {1, "Adresszusatz"}, {4, "Region"}, {6, "Land"}};

constexpr const char* kMediaTypeCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/.+-";
constexpr const char* kUnknownMediaType = "application/octet-stream";

bool isBeginOrEnd(const std::string& line, std::string_view word) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  return equalsIgnoringCase(std::string_view(line).substr(0, colon), word) &&
         equalsIgnoringCase(std::string_view(line).substr(colon + 1), "VCARD");
}

}  // namespace

std::string valueAsUtf8(const ContentLine& line) {
  std::string bytes = line.hasParamValue("ENCODING", "QUOTED-PRINTABLE")
                          ? decodeQuotedPrintable(line.value)
                          : line.value;
  const std::vector<std::string> charsets = line.paramValues("CHARSET");
  const bool utf8 = charsets.empty() ? isValidUtf8(bytes)
                                     : charsets.front() == "UTF-8" || charsets.front() == "UTF8";
  return utf8 ? bytes : cp1252ToUtf8Text(bytes);
}

namespace {

// Builds one contact from the properties of one card.
class CardBuilder {
 public:
  CardBuilder(const FieldLabels& labels, const VcardReadOptions& options)
      : labels_(labels), options_(options) {
    for (int n = 0; n < kAddressFieldCount; ++n) kinds_[n] = kindOfLabel(labels[n]);
  }

  // One property of the card, the index-th logical line of the text.
  void take(const ContentLine& line, int index) {
    line_ = index;
    take(line);
  }
  // False for a card without a name.
  bool finish(Contact& contact);

 private:
  void take(const ContentLine& line);
  void put(int field, std::string_view utf8);
  void placeByKind(FieldKind kind, std::string_view noteName, const std::string& utf8,
                   FieldKind secondKind = FieldKind::kOther);
  void placeByLabel(std::string_view label, const std::string& utf8);
  void toNote(std::string_view name, std::string_view utf8);
  bool fieldEmpty(int field) const { return fieldBytes(contact_.record, field)[0] == '\0'; }
  void takePhoto(const ContentLine& line);
  void takeAddress(const std::string& value);
  void takeNames(const std::string& value);

  const FieldLabels& labels_;
  const VcardReadOptions& options_;
  int line_ = -1;                                      // the line being taken
  std::array<FieldKind, kAddressFieldCount> kinds_{};  // the kind of each field by its label
  Contact contact_;
  unitext::AddressText text_;  // what the record's fields and note hold, in Unicode
  bool haveN_ = false, haveAddress_ = false, haveNote_ = false, haveCategories_ = false;
  std::string formattedName_;
  std::string organisation_;            // the first part of the first ORG
  bool showAsCompany_ = false;          // Apple's X-ABSHOWAS:COMPANY
  std::string note_;                    // UTF-8, "\r\n" between lines
  std::vector<std::string> noteLines_;  // values no field was left for
  std::size_t noteBytes_ = 0;           // their length; past what the note holds, lines go
  bool noteOverflow_ = false;
};

void CardBuilder::put(int field, std::string_view utf8) {
  // The letters go to the text, their rendering (never a stand-in where a letter can stand)
  // to the record.
  if (unitext::setFieldText(text_, contact_.record, field, utf8)) ++contact_.cutValues;
  contact_.sources[field] = line_;
}

// A card with thousands of values for which no field is left keeps only what the note can
// hold (a character takes at most four bytes of UTF-8).
void CardBuilder::toNote(std::string_view name, std::string_view utf8) {
  if (!options_.overflowToNote) return;
  if (noteBytes_ > 4 * kNoteChars) {
    noteOverflow_ = true;
    return;
  }
  noteLines_.push_back(std::string(name) + ": " + std::string(utf8));
  noteBytes_ += noteLines_.back().size();
}

// Into the first empty free field whose label is of kind (then of secondKind), else the note.
void CardBuilder::placeByKind(FieldKind kind, std::string_view noteName, const std::string& utf8,
                              FieldKind secondKind) {
  // The outer loop runs over the kinds, so a field of the first kind wins even if one of the
  // second stands earlier: a work number goes to an empty Telefon2 before an empty Telefon1.
  for (FieldKind wanted : {kind, secondKind}) {
    if (wanted == FieldKind::kOther) continue;
    for (int n = kFirstFreeField; n <= kLastFreeField; ++n) {
      if (kinds_[n] == wanted && fieldEmpty(n)) {
        put(n, utf8);
        return;
      }
    }
  }
  toNote(noteName, utf8);
}

void CardBuilder::placeByLabel(std::string_view label, const std::string& utf8) {
  const Cp1252Text wanted = utf8ToCp1252Text(label);
  for (int n = 0; n < kAddressFieldCount; ++n) {
    if (equalsIgnoringCase(withoutOuterBlanks(labels_[n]), withoutOuterBlanks(wanted.bytes)) &&
        fieldEmpty(n)) {
      put(n, utf8);
      return;
    }
  }
  toNote(label, utf8);
}

void CardBuilder::takeNames(const std::string& value) {
  // Split before unescaping, or an escaped semicolon within a name would count as a separator.
  // "Schmidt;Anna;;Dr." gives Nachname Schmidt, Vorname Anna and Anrede Dr.; parts missing at the
  // end read as empty.
  const std::vector<std::string_view> parts = splitEscaped(value, ';');
  const auto part = [&parts](std::size_t i) {
    return i < parts.size() ? unescapeText(parts[i]) : std::string();
  };
  haveN_ = true;
  put(kFieldNachname, part(0));
  put(kFieldVorname, part(1));
  const std::string prefix = part(3);
  // An empty prefix must not clear an Anrede that an earlier X-VENRA-FIELD has set.
  if (!prefix.empty()) put(kFieldAnrede, prefix);
}

void CardBuilder::takeAddress(const std::string& value) {
  const std::vector<std::string_view> parts = splitEscaped(value, ';');
  const auto part = [&parts](std::size_t i) {
    return i < parts.size() ? unescapeText(parts[i]) : std::string();
  };
  if (haveAddress_) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string piece = part(i);
      if (piece.empty()) continue;
      if (!text.empty()) text.append(", ");
      text.append(piece);
    }
    if (!text.empty()) toNote(kAddressName, text);
    return;
  }
  haveAddress_ = true;
  put(kFieldStrasse, part(2));
  put(kFieldOrt, part(3));
  put(kFieldPostleitzahl, part(5));
  // The parts the record has no field for are kept in the note by name.
  for (const auto& [index, name] : kAddressPartNames) {
    const std::string piece = part(index);
    if (!piece.empty()) toNote(name, piece);
  }
}

void CardBuilder::takePhoto(const ContentLine& line) {
  if (contact_.picture) return;
  std::string_view value = line.value;
  std::string mediaType;
  if (value.substr(0, 5) == "data:") {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return;
    const std::string_view header = value.substr(5, comma - 5);
    if (header.size() < 7 || !equalsIgnoringCase(header.substr(header.size() - 7), ";base64"))
      return;
    mediaType = header.substr(0, header.size() - 7);
    value.remove_prefix(comma + 1);
  } else if (line.hasParamValue("ENCODING", "B") || line.hasParamValue("ENCODING", "BASE64")) {
    for (const std::string& type : line.paramValues("TYPE")) {
      if (type == "PNG" || type == "JPEG" || type == "JPG" || type == "GIF" || type == "BMP") {
        mediaType = "image/" + lowerAscii(type == "JPG" ? "JPEG" : type);
        break;
      }
    }
  } else {
    return;  // a link to a picture elsewhere: nothing is fetched
  }
  // Only a plain media type name goes on (it is written into the next card's parameters).
  if (mediaType.empty() || mediaType.find_first_not_of(kMediaTypeCharacters) != std::string::npos)
    mediaType = kUnknownMediaType;
  std::optional<std::vector<uint8_t>> bytes = decodeBase64(value);
  if (!bytes || bytes->empty()) return;
  contact_.picture = VcardPicture{std::move(mediaType), std::move(*bytes)};
}

void CardBuilder::take(const ContentLine& line) {
  const std::string& name = line.name;
  if (name == "PHOTO") {
    takePhoto(line);
    return;
  }
  const std::string value = valueAsUtf8(line);
  if (name == "N") {
    if (!haveN_) takeNames(value);
  } else if (name == "FN") {
    if (formattedName_.empty()) formattedName_ = unescapeText(value);
  } else if (name == "BDAY") {
    const std::string text = unescapeText(value);
    std::optional<std::string> date = birthdayDateText(text);
    // Apple writes a birthday without a year with a stand-in year, and names it.
    const std::vector<std::string> omitted = line.paramValues("X-APPLE-OMIT-YEAR");
    if (date && date->size() == 10 && !omitted.empty() && text.substr(0, 4) == omitted.front())
      date = withoutYear(*date);
    if (fieldEmpty(kFieldGeburtstag)) put(kFieldGeburtstag, date ? *date : text);
  } else if (name == "ADR") {
    takeAddress(value);
  } else if (name == "TEL") {
    const std::string text(withoutTelScheme(unescapeText(value)));
    for (const PhoneType& phone : kPhoneTypes) {
      if (!phone.readType.empty() && !line.hasParamValue("TYPE", phone.readType)) continue;
      placeByKind(phone.kind, phone.noteName, text, phone.otherKind);
      break;
    }
  } else if (name == "EMAIL") {
    placeByKind(FieldKind::kEmail, kEmailName, unescapeText(value));
  } else if (name == "URL") {
    // Some writers escape the commas of a URI as in a text.
    placeByKind(FieldKind::kUrl, kUrlName, unescapeText(value));
  } else if (name == "ROLE" || name == "TITLE") {
    placeByKind(FieldKind::kRole, kRoleName, unescapeText(value));
  } else if (name == "ORG") {
    std::string text;
    for (std::string_view part : splitEscaped(value, ';')) {
      const std::string piece = unescapeText(part);
      if (piece.empty()) continue;
      if (text.empty() && organisation_.empty()) organisation_ = piece;
      if (!text.empty()) text.append(", ");
      text.append(piece);
    }
    if (!text.empty()) {
      placeByKind(FieldKind::kOrg, kOrgName, text);
    }
  } else if (name == "X-ABSHOWAS") {
    showAsCompany_ = equalsIgnoringCase(value, "COMPANY");
  } else if (name == "CATEGORIES") {
    // The groups every contact of Google or Apple is in are no matchcode.
    for (std::string_view part : splitEscaped(value, ',')) {
      if (haveCategories_) break;
      const std::string group = firstOwnGroup(unescapeText(part), ",");
      if (group.empty()) continue;
      haveCategories_ = true;
      put(kFieldMatchcode, group);
    }
  } else if (name == "NOTE") {
    if (!haveNote_) {
      haveNote_ = true;
      note_ = unescapeText(value);
      contact_.sources[kAddressFieldCount] = line_;
    }
  } else if (name == kVenraFieldProperty) {
    const std::vector<std::string> labels = [&line] {
      std::vector<std::string> found;
      for (const VcardParam& param : line.params)
        if (param.name == kLabelParam && !param.values.empty()) found.push_back(param.values[0]);
      return found;
    }();
    if (!labels.empty()) placeByLabel(labels.front(), unescapeText(value));
  } else if (name == "UID") {
    if (contact_.uid.empty()) contact_.uid = unescapeText(value);
  }
}

bool CardBuilder::finish(Contact& contact) {
  line_ = -1;  // names taken from FN come from no line of their own
  const bool named = !fieldEmpty(kFieldNachname) || !fieldEmpty(kFieldVorname);
  const std::string_view full = withoutOuterBlanks(formattedName_);
  const bool company =
      !organisation_.empty() && (showAsCompany_ || full.empty() || full == organisation_);
  if (!named && company) {
    // A company's card: its name is the last name, and it is addressed as a company.
    put(kFieldNachname, organisation_);
    if (fieldEmpty(kFieldAnrede)) put(kFieldAnrede, kCompanyAnrede);
  } else if (!haveN_ && !full.empty()) {
    // Without N the last word of FN is the last name, the words before it the first name.
    const std::size_t blank = full.rfind(' ');
    if (blank == std::string_view::npos) {
      put(kFieldNachname, full);
    } else {
      put(kFieldNachname, full.substr(blank + 1));
      put(kFieldVorname, withoutOuterBlanks(full.substr(0, blank)));
    }
  } else if (!named && full.empty()) {
    return false;
  }
  std::string note = noteLineEnds(note_);
  for (const std::string& line : noteLines_) {
    if (!note.empty()) note.append(kNoteLineEnd);
    note.append(noteLineEnds(line));
  }
  if (unitext::setNoteText(text_, contact_.record, note) || noteOverflow_) ++contact_.cutValues;
  contact_.text = std::move(text_);
  buildNameKey(contact_.record);
  contact = std::move(contact_);
  return true;
}

}  // namespace

std::size_t countVcards(std::string_view bytes) {
  std::size_t cards = 0;
  int depth = 0;
  VcardLineReader lines(bytes);
  for (std::string line; lines.next(line);) {
    if (isBeginOrEnd(line, "BEGIN")) {
      if (depth++ == 0) ++cards;
    } else if (isBeginOrEnd(line, "END") && depth > 0) {
      --depth;
    }
  }
  return cards;
}

VcardReadResult readVcardsEach(std::string_view bytes, const FieldLabels& labels,
                               const VcardSink& each, const VcardReadOptions& options) {
  VcardReadResult result;
  std::optional<CardBuilder> card;
  int depth = 0;
  int index = -1;
  VcardLineReader lines(bytes);
  for (std::string text; lines.next(text);) {
    ++index;
    if (isBeginOrEnd(text, "BEGIN")) {
      if (depth++ == 0) card.emplace(labels, options);
      continue;
    }
    if (isBeginOrEnd(text, "END")) {
      if (depth > 0 && --depth == 0 && card) {
        Contact contact;
        const bool named = card->finish(contact);
        card.reset();
        if (!named) {
          ++result.skippedWithoutName;
          continue;
        }
        result.cutValues += contact.cutValues;
        result.replacedValues += contact.replacedValues;
        if (!each(contact, lines.consumed())) break;
      }
      continue;
    }
    if (depth != 1 || !card) continue;  // outside a card, or inside a card within the card
    if (std::optional<ContentLine> line = parseContentLine(text)) card->take(*line, index);
  }
  return result;
}

VcardReadResult readVcards(std::string_view bytes, const FieldLabels& labels,
                           const VcardReadOptions& options) {
  std::vector<Contact> contacts;
  VcardReadResult result = readVcardsEach(
      bytes, labels,
      [&contacts](Contact& contact, std::size_t) {
        contacts.push_back(std::move(contact));
        return true;
      },
      options);
  result.contacts = std::move(contacts);
  return result;
}

}  // namespace venra::exchange
