#include "app/address_record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/bt_schema.h"
#include "engine/byte_codec.h"

namespace venra::app {
namespace {

// Copies text up to its terminator or the field's end, cut or blank-padded to width.
void putPadded(char* out, const char* field, std::size_t fieldSize, std::size_t width) {
  std::size_t length = strnlen(field, fieldSize);
  // Cutting first keeps width - length from wrapping below: 25 characters become 20 with no
  // blanks, 3 characters get 17 blanks.
  if (length > width) length = width;
  std::memcpy(out, field, length);
  std::memset(out + length, ' ', width - length);
}

}  // namespace

char* fieldBytes(AddressRecord& record, int n) {
  return reinterpret_cast<char*>(&record) + kAddressFields[n].offset;
}

const char* fieldBytes(const AddressRecord& record, int n) {
  return reinterpret_cast<const char*>(&record) + kAddressFields[n].offset;
}

std::string_view fieldText(const AddressRecord& record, int n) {
  const char* bytes = fieldBytes(record, n);
  // The view points into the record, so it is valid only while the record lives and the field is
  // unchanged.
  return std::string_view(bytes, strnlen(bytes, kAddressFields[n].size));
}

uint16_t pictureFlagOf(const AddressRecord& record) { return engine::getLe16(record.pictureFlag); }

void setPictureFlag(AddressRecord& record, uint16_t flag) {
  engine::putLe16(record.pictureFlag, flag);
}

int16_t createAddressDatabase() {
  return btCreate(kDatabaseName, kAddressRecordSize, kAddressKeys, kAddressDuplicates);
}

bool isAddressDatabase(int16_t handle) {
  BtSchema schema;
  if (btSchema(handle, &schema) != 1 || schema.recordSize != kAddressRecordSize) return false;
  const int expected = static_cast<int>(std::size(kAddressKeys)) - 1;  // without the end mark
  // Checked before the comparison, so that exactly three entries are read on both sides.
  if (schema.keyCount != expected) return false;
  return std::equal(schema.keys, schema.keys + expected, kAddressKeys,
                    [](const KeySpec& a, const KeySpec& b) {
                      return a.offset == b.offset && a.length == b.length;
                    });
}

void buildNameKey(AddressRecord& record) {
  // The halves fill bytes 0 ... 39; clearing first leaves 40 ... 42 zero.
  std::memset(record.nameKey, 0, sizeof record.nameKey);
  putPadded(record.nameKey, record.Nachname, sizeof record.Nachname, kNameKeyPart);
  putPadded(record.nameKey + kNameKeyPart, record.Vorname, sizeof record.Vorname, kNameKeyPart);
}

bool isCatalogueRecord(const AddressRecord& record) { return record.nameKey[0] == '?'; }

}  // namespace venra::app
