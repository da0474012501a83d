/*
 * Fills address records by writing straight into their fixed-size byte fields, as Windows-1252
 * text. The complete record is built from the two setters, with the name key made last because it
 * depends on the fields. The labels come from the default settings, so a test can rename single
 * ones in its own copy.
 */
#pragma once
// Records for the vCard tests, built field by field.

#include <cstring>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "exchange/vcard.h"

namespace venra::exchange::test {

// Clears the whole field first, so nothing of a longer earlier text remains. Text beyond size - 1
// bytes is dropped silently, which keeps the last byte zero.
inline void setField(AddressRecord& record, int n, std::string_view text) {
  char* bytes = fieldBytes(record, n);
  std::memset(bytes, 0, kAddressFields[n].size);
  std::memcpy(bytes, text.data(), std::min(text.size(), kAddressFields[n].size - 1));
}

inline void setNote(AddressRecord& record, std::string_view text) {
  std::memset(record.Notiz, 0, sizeof record.Notiz);
  std::memcpy(record.Notiz, text.data(), std::min(text.size(), sizeof record.Notiz - 1));
}

// A record with every field filled (Windows-1252 bytes), its note and name key.
inline AddressRecord fullRecord() {
  AddressRecord record{};
  // The position is the field number, so the order must follow kAddressFields. \337 is octal
  // because a hex escape would take in the e after it.
  const char* values[kAddressFieldCount] = {"KUNDE",
                                            "M\xfcller",
                                            "J\xfcrgen",
                                            "15.03.1980",
                                            "Hauptstra\337e 5",
                                            "01067",
                                            "Dresden",
                                            "0351 123456",
                                            "0351 654321",
                                            "*BTX#",
                                            "0351 999",
                                            "Schreiner; Meister",
                                            "Einkauf, Nord",
                                            "Sparkasse \"Elbe\"",
                                            "85050300",
                                            "0012345678",
                                            "Herrn"};
  for (int n = 0; n < kAddressFieldCount; ++n) setField(record, n, values[n]);
  setNote(record, "Erste Zeile\r\nZweite, mit \\ und ;\r\n\xe4\xf6\xfc\xdf \x80");
  buildNameKey(record);
  return record;
}

inline FieldLabels defaultLabels() { return fieldLabelsOf(app::defaultSettings()); }

}  // namespace venra::exchange::test
