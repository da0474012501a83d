#include "import/import_mapping.h"

#include <algorithm>
#include <cstring>

#include "exchange/ascii_case.h"
#include "exchange/birthday_text.h"
#include "exchange/import_values.h"
#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"

namespace venra::import {

using app::AddressRecord;
using app::buildNameKey;
using app::fieldBytes;
using app::kAddressFieldCount;

using app::kAddressFields;
using exchange::kCompanyAnrede;
using exchange::kFieldAnrede;
using exchange::kFieldNachname;
using exchange::kFieldVorname;

namespace {

constexpr std::string_view kNoteLineEnd = "\r\n";
constexpr std::size_t kNoteChars = sizeof(AddressRecord::Notiz) - 1;

// The note of one line, gathered value by value.
class NoteLines {
 public:
  // A note of UTF-8 values may take four bytes a character.
  explicit NoteLines(bool utf8)
      : maxBytes_(utf8 ? unitext::kMaxUtf8PerChar * kNoteChars : kNoteChars) {}
  void add(std::string_view name, std::string_view value) {
    if (value.empty()) return;
    if (!text_.empty()) text_.append(kNoteLineEnd);
    if (!name.empty()) {
      text_.append(name);
      text_.append(": ");
    }
    text_.append(exchange::noteLineEnds(value));
    if (text_.size() > maxBytes_) text_.resize(maxBytes_ + 1);  // what is cut is cut
  }
  // True when it was cut.
  bool store(AddressRecord& record) const {
    const std::size_t length = std::min(text_.size(), kNoteChars);
    std::memcpy(record.Notiz, text_.data(), length);
    return text_.size() > kNoteChars;
  }
  bool store(unitext::AddressText& text, AddressRecord& record) const {
    return unitext::setNoteText(text, record, text_) || text_.size() > maxBytes_;
  }

 private:
  std::size_t maxBytes_;
  std::string text_;
};

// A value as a field holds it: up to its first zero byte, on one line.
std::string fieldLine(std::string_view value) {
  return exchange::oneLine(value.substr(0, value.find('\0')));
}

}  // namespace

std::optional<PhoneType> phoneTypeOf(std::string_view label) {
  const std::string lower = exchange::lowerAscii(label);
  const auto has = [&lower](std::string_view word) {
    return lower.find(word) != std::string::npos;
  };
  if (has("fax")) return PhoneType::kFax;
  if (has("mobil") || has("cell") || has("handy")) return PhoneType::kCell;
  if (has("work") || has("business") ||
      has("gesch\xe4"
          "ftlich") ||
      has("dienst") || has("arbeit"))
    return PhoneType::kWork;
  if (has("home") || has("privat")) return PhoneType::kHome;
  return std::nullopt;
}

bool ImportMapping::anyColumnAssigned() const {
  const auto assigned = [](int16_t t) { return t != kNoTarget; };
  return std::any_of(columns.begin(), columns.end(), assigned) ||
         std::any_of(laterColumns.begin(), laterColumns.end(), assigned);
}

int16_t ImportMapping::targetOf(std::size_t column) const {
  if (column < columns.size()) return columns[column];
  column -= columns.size();
  return column < laterColumns.size() ? laterColumns[column] : kNoTarget;
}

void ImportMapping::assign(std::size_t column, int16_t target) {
  if (column < columns.size()) {
    columns[column] = target;
    return;
  }
  const std::size_t later = column - columns.size();
  if (later >= laterColumns.size()) laterColumns.resize(later + 1, kNoTarget);
  laterColumns[later] = target;
}

std::optional<std::size_t> ImportMapping::firstColumnOf(int16_t target) const {
  for (std::size_t column = 0; column < columns.size() + laterColumns.size(); ++column)
    if (targetOf(column) == target) return column;
  return std::nullopt;
}

bool putImportValue(AddressRecord& record, int target, std::string_view text) {
  if (target < 0 || target >= kAddressFieldCount) return false;
  const std::size_t size = kAddressFields[target].size;
  char* field = fieldBytes(record, target);
  std::memset(field, 0, size);
  const std::string line = fieldLine(text);
  const std::size_t length = std::min(line.size(), size - 1);
  std::memcpy(field, line.data(), length);
  return line.size() > length;
}

ImportLine readImportLine(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, unitext::AddressText* text) {
  record = AddressRecord{};
  // Where a read value becomes record text: in its own letters (with the rendering in the
  // record) when the reader keeps them, else as Windows-1252.
  const bool utf8 = text != nullptr && reader.unicodeValues();
  if (text != nullptr) *text = {};
  const auto put = [&](int target, std::string_view value) {
    if (!utf8 || target < 0 || target >= kAddressFieldCount)
      return putImportValue(record, target, value);
    return unitext::setFieldText(*text, record, target, fieldLine(value));
  };
  for (int target = 0; target < kAddressFieldCount; ++target) {
    const std::string& preset = mapping.presets[target];
    if (!preset.empty()) put(target, utf8 ? exchange::cp1252ToUtf8Text(preset) : preset);
  }
  ImportLine line;
  NoteLines note(utf8);
  bool noteUsed = false;
  std::array<std::string, 3> birthday;  // day, month, year from their own columns
  std::string company;
  std::vector<std::string> phoneLabels(mapping.typedPhones.size());  // this line's phone types
  std::array<bool, kAddressFieldCount> typedFilled{};  // fields a typed phone filled in this line
  std::string value;
  for (;;) {
    const ValueEnd end = reader.next(value);
    if (end == ValueEnd::kFile) {
      line.endOfFile = true;
      return line;
    }
    if (mapping.companyColumn == line.values) company = value;
    for (std::size_t part = 0; part < birthday.size(); ++part)
      if (mapping.birthdayParts[part] == line.values) birthday[part] = value;
    int16_t target = mapping.targetOf(line.values);
    std::string_view typedName;  // the note's name of a typed phone
    for (std::size_t p = 0; p < mapping.typedPhones.size(); ++p) {
      const ImportMapping::TypedPhone& phone = mapping.typedPhones[p];
      if (phone.labelColumn == line.values) phoneLabels[p] = value;
      if (phone.valueColumn != line.values || value.empty()) continue;
      const std::optional<PhoneType> type = phoneTypeOf(phoneLabels[p]);
      if (!type) break;
      const int16_t byPosition = target;
      target = mapping.phoneTargets[static_cast<std::size_t>(*type)];
      typedName = kPhoneTypeNames[static_cast<std::size_t>(*type)];
      if (target >= 0 && target < kAddressFieldCount) {
        if (typedFilled[target]) {
          target = kNoteTarget;
        } else {
          typedFilled[target] = true;
        }
      }
      // The field the column is assigned to loses its preset all the same.
      if (byPosition != target && byPosition >= 0 && byPosition < kAddressFieldCount &&
          !typedFilled[byPosition])
        put(byPosition, "");
      break;
    }
    if (target == kNoteTarget) {
      const std::string_view name = !typedName.empty() ? typedName
                                    : line.values < mapping.noteNames.size()
                                        ? std::string_view(mapping.noteNames[line.values])
                                        : std::string_view();
      // The name is the column's as the dialog shows it (Windows-1252).
      note.add(utf8 ? exchange::cp1252ToUtf8Text(name) : std::string(name), value);
      noteUsed = true;
    } else if (target != kNoTarget) {
      std::string text = exchange::cleanFieldValue(target, value);
      if (put(target, text)) ++line.cutValues;
    }
    ++line.values;
    if (end == ValueEnd::kLine || line.values > fieldCount) break;
  }
  if (noteUsed && (utf8 ? note.store(*text, record) : note.store(record))) ++line.cutValues;
  if (!company.empty() && app::fieldText(record, kFieldNachname).empty() &&
      app::fieldText(record, kFieldVorname).empty()) {
    if (put(kFieldNachname, company)) ++line.cutValues;
    if (app::fieldText(record, kFieldAnrede).empty()) put(kFieldAnrede, kCompanyAnrede);
  }
  if (!birthday[0].empty() && !birthday[1].empty()) {
    const std::optional<std::string> date =
        exchange::birthdayDateText(birthday[0] + "." + birthday[1] + "." + birthday[2]);
    if (date) put(app::kBirthdayField, *date);
  }
  if (text != nullptr && !utf8) *text = unitext::decodeRecordText(record);
  return line;
}

ImportOutcome importLines(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, const ImportRunHooks& hooks) {
  ImportOutcome outcome;
  unitext::AddressText text;
  for (;;) {
    const ImportLine line = readImportLine(reader, mapping, fieldCount, record, &text);
    if (line.endOfFile) return outcome;
    outcome.lastValues = line.values;
    if (line.values != fieldCount && hooks.abortOnMismatch && hooks.abortOnMismatch())
      return outcome;
    buildNameKey(record);
    if (hooks.alreadyThere && hooks.alreadyThere(record)) {
      ++outcome.skipped;
    } else {
      const bool stored = hooks.addText ? hooks.addText(record, text, reader.atEnd())
                                        : !hooks.add || hooks.add(record, reader.atEnd());
      if (!stored) {
        outcome.storeFailed = true;
        return outcome;
      }
      ++outcome.added;
      outcome.cutValues += line.cutValues;
      if (hooks.counted) hooks.counted(outcome.added);
    }
    if (hooks.cancelled && hooks.cancelled()) {
      outcome.cancelled = true;
      return outcome;
    }
  }
}

}  // namespace venra::import
