#pragma once
// What a vCard carries of one address, in the record's own terms: the record (its seventeen
// fields and its note, Windows-1252 as stored), its picture as image bytes, and the card's UID.
// The writer (vcard_writer.h) and the reader (vcard_reader.h) turn these into vCard text and
// back by the mapping of vcard_mapping.h. No Qt here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/settings_block.h"
#include "unitext/address_text.h"

namespace venra::exchange {

using app::AddressRecord;
using app::buildNameKey;
using app::fieldBytes;
using app::fieldText;
using app::isCatalogueRecord;
using app::kAddressFieldCount;
using app::kAddressFields;
using app::SettingsBlock;

// The address record and the settings block live in the application's namespace.
using namespace app;

enum class VcardVersion { k30, k40 };

// An encoded picture: PNG when we write one; whatever the card held when we read one.
struct VcardPicture {
  std::string mediaType;  // "image/png", "image/jpeg", ...
  std::vector<uint8_t> bytes;
};

struct Contact {
  AddressRecord record{};  // the name key is built by the reader
  // The Unicode text of the fields and the note (the reader cuts it to what the record holds);
  // the writer takes it where it is given, else the record's own text.
  std::optional<unitext::AddressText> text;
  std::optional<VcardPicture> picture;
  std::string uid;  // UTF-8; empty: none
  // What reading changed: values cut to their field, values with stand-in characters.
  int cutValues = 0;
  int replacedValues = 0;
  // For each of the seventeen fields and the note (last): the logical line of the text read
  // (unfoldVcardLines numbering) its value came from; -1 for none.
  std::array<int, kAddressFieldCount + 1> sources = [] {
    std::array<int, kAddressFieldCount + 1> none{};
    none.fill(-1);
    return none;
  }();
};

// The shown label of each of the seventeen record fields (Windows-1252): field n is named by
// entry kAddressFields[n].labelEntry of the field-name table ("Postleitzahl / Ort" split into
// "Postleitzahl" and "Ort"), Anrede by its fixed label.
using FieldLabels = std::array<std::string, kAddressFieldCount>;
FieldLabels fieldLabelsOf(const SettingsBlock& names);

}  // namespace venra::exchange
