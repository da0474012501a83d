#include "exchange/vcard_writer.h"

#include <cstring>
#include <vector>

#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"

namespace venra::exchange {
namespace {

class CardLines {
 public:
  explicit CardLines(VcardVersion version) : version_(version) {}
  // A property with an already escaped or encoded value.
  void add(std::string_view nameAndParams, std::string_view value) {
    std::string line(nameAndParams);
    line.push_back(':');
    line.append(value);
    add(line);
  }
  // A whole logical line.
  void add(std::string_view line) { text_.append(foldLine(line)); }
  VcardVersion version() const { return version_; }
  std::string take() { return std::move(text_); }

 private:
  VcardVersion version_;
  std::string text_;
};

std::string labelledLine(std::string_view label, const std::string& value) {
  return std::string(kVenraFieldProperty) + ";" + std::string(kLabelParam) + "=" +
         paramValue(cp1252ToUtf8Text(label)) + ":" + escapeText(value);
}

// A URI goes as it is; one holding a line break or a control character could not, and one with
// a backslash would not come back the same from readers that unescape URIs.
bool plainUri(std::string_view value) {
  for (char c : value)
    if (static_cast<uint8_t>(c) < 0x20 || c == '\\') return false;
  return true;
}

std::string formattedName(const unitext::AddressText& text) {
  const std::string& nachname = text.fields[kFieldNachname];
  const std::string& vorname = text.fields[kFieldVorname];
  if (!nachname.empty() && !vorname.empty()) return vorname + " " + nachname;
  if (!nachname.empty() || !vorname.empty()) return nachname + vorname;
  // A record without names is still a card: it goes by its first non-empty field.
  for (const std::string& field : text.fields) {
    if (!field.empty()) return field;
  }
  return {};
}

}  // namespace

std::string freeFieldLine(std::string_view label, const std::string& value, VcardVersion version) {
  const bool v40 = version == VcardVersion::k40;
  const FieldKind kind = kindOfLabel(label);
  for (const PhoneType& phone : kPhoneTypes) {
    if (phone.kind != kind) continue;
    return "TEL;TYPE=" + std::string(v40 ? phone.type40 : phone.type30) + ":" + escapeText(value);
  }
  switch (kind) {
    case FieldKind::kEmail:
      return (v40 ? "EMAIL:" : "EMAIL;TYPE=INTERNET:") + escapeText(value);
    case FieldKind::kUrl:
      if (plainUri(value)) return "URL:" + value;
      break;
    case FieldKind::kRole:
      return "ROLE:" + escapeText(value);
    case FieldKind::kOrg:
      return "ORG:" + escapeText(value);
    default:
      break;
  }
  return labelledLine(label, value);
}

std::string birthdayLine(std::string_view label, const std::string& value, VcardVersion version) {
  const std::optional<std::string> bday = bdayOfDateText(value, version);
  return bday ? "BDAY:" + *bday : labelledLine(label, value);
}

namespace {

std::string subtypeUpper(std::string_view mediaType) {
  const std::size_t slash = mediaType.find('/');
  return upperAscii(slash == std::string_view::npos ? mediaType : mediaType.substr(slash + 1));
}

void addPhoto(CardLines& card, const VcardPicture& picture) {
  const std::string base64 = encodeBase64(picture.bytes);
  if (card.version() == VcardVersion::k40) {
    card.add("PHOTO", "data:" + picture.mediaType + ";base64," + base64);
  } else {
    card.add("PHOTO;ENCODING=b;TYPE=" + subtypeUpper(picture.mediaType), base64);
  }
}

}  // namespace

std::string writeVcard(const Contact& contact, const FieldLabels& labels,
                       const VcardWriteOptions& options) {
  // The address's text in any characters; a contact without one has the record's own.
  const unitext::AddressText text =
      contact.text ? *contact.text : unitext::decodeRecordText(contact.record);
  const auto utf8Field = [&text](int n) -> const std::string& { return text.fields[n]; };
  CardLines card(options.version);
  const bool v40 = options.version == VcardVersion::k40;
  card.add("BEGIN", "VCARD");
  card.add("VERSION", v40 ? "4.0" : "3.0");
  if (!contact.uid.empty()) card.add("UID", escapeText(contact.uid));
  card.add("FN", escapeText(formattedName(text)));
  card.add("N", escapeText(utf8Field(kFieldNachname)) + ";" + escapeText(utf8Field(kFieldVorname)) +
                    ";;" + escapeText(utf8Field(kFieldAnrede)) + ";");
  const std::string birthday = utf8Field(kFieldGeburtstag);
  const bool dated = bdayOfDateText(birthday, options.version).has_value();
  if (dated) card.add(birthdayLine(labels[kFieldGeburtstag], birthday, options.version));
  const std::string street = utf8Field(kFieldStrasse);
  const std::string code = utf8Field(kFieldPostleitzahl);
  const std::string town = utf8Field(kFieldOrt);
  if (!street.empty() || !code.empty() || !town.empty())
    card.add("ADR",
             ";;" + escapeText(street) + ";" + escapeText(town) + ";;" + escapeText(code) + ";");
  for (int n = kFirstFreeField; n <= kLastFreeField; ++n) {
    const std::string value = utf8Field(n);
    if (!value.empty()) card.add(freeFieldLine(labels[n], value, options.version));
  }
  if (!birthday.empty() && !dated)
    card.add(birthdayLine(labels[kFieldGeburtstag], birthday, options.version));
  const std::string matchcode = utf8Field(kFieldMatchcode);
  if (!matchcode.empty()) card.add("CATEGORIES", escapeText(matchcode));
  const std::string& note = text.note;
  if (!note.empty()) card.add("NOTE", escapeText(note));
  if (contact.picture && !contact.picture->bytes.empty()) addPhoto(card, *contact.picture);
  card.add("END", "VCARD");
  return card.take();
}

}  // namespace venra::exchange
