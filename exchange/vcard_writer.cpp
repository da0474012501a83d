#include "exchange/vcard_writer.h"

#include <cstring>
#include <optional>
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
  // "image/jpeg" gives "JPEG"; a media type without a slash is used whole.
  return upperAscii(slash == std::string_view::npos ? mediaType : mediaType.substr(slash + 1));
}

}  // namespace

std::string photoLine(const VcardPicture& picture, VcardVersion version) {
  const std::string base64 = encodeBase64(picture.bytes);
  if (version == VcardVersion::k40) return "PHOTO:data:" + picture.mediaType + ";base64," + base64;
  return "PHOTO;ENCODING=b;TYPE=" + subtypeUpper(picture.mediaType) + ":" + base64;
}

std::string writeVcard(const Contact& contact, const FieldLabels& labels,
                       const VcardWriteOptions& options) {
  // The text given, else the record's own: decoded only when there is none.
  std::optional<unitext::AddressText> decoded;
  if (!contact.text) decoded = unitext::decodeRecordText(contact.record);
  const unitext::AddressText& text = contact.text ? *contact.text : *decoded;
  CardLines card(options.version);
  const bool v40 = options.version == VcardVersion::k40;
  card.add("BEGIN", "VCARD");
  card.add("VERSION", v40 ? "4.0" : "3.0");
  if (!contact.uid.empty()) card.add("UID", escapeText(contact.uid));
  card.add("FN", escapeText(formattedName(text)));
  card.add("N", escapeText(text.fields[kFieldNachname]) + ";" +
                    escapeText(text.fields[kFieldVorname]) + ";;" +
                    escapeText(text.fields[kFieldAnrede]) + ";");
  const std::string& birthday = text.fields[kFieldGeburtstag];
  const bool dated = bdayOfDateText(birthday, options.version).has_value();
  if (dated) card.add(birthdayLine(labels[kFieldGeburtstag], birthday, options.version));
  const std::string& street = text.fields[kFieldStrasse];
  const std::string& code = text.fields[kFieldPostleitzahl];
  const std::string& town = text.fields[kFieldOrt];
  if (!street.empty() || !code.empty() || !town.empty())
    card.add("ADR",
             ";;" + escapeText(street) + ";" + escapeText(town) + ";;" + escapeText(code) + ";");
  for (int n = kFirstFreeField; n <= kLastFreeField; ++n) {
    const std::string& value = text.fields[n];
    if (!value.empty()) card.add(freeFieldLine(labels[n], value, options.version));
  }
  if (!birthday.empty() && !dated)
    card.add(birthdayLine(labels[kFieldGeburtstag], birthday, options.version));
  const std::string& matchcode = text.fields[kFieldMatchcode];
  if (!matchcode.empty()) card.add("CATEGORIES", escapeText(matchcode));
  const std::string& note = text.note;
  if (!note.empty()) card.add("NOTE", escapeText(note));
  if (contact.picture && !contact.picture->bytes.empty())
    card.add(photoLine(*contact.picture, options.version));
  card.add("END", "VCARD");
  return card.take();
}

}  // namespace venra::exchange
