#pragma once
// The one stored record of the address book, its three indices and the derived name key.
// The layout is a stored format: every offset and size below is checked at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/bt.h"

namespace venra::app {

inline constexpr int kFreeFieldCount = 9;
inline constexpr std::size_t kTextFieldBytes = 40;

// 1065 bytes; texts are zero-terminated Windows-1252 byte strings in fixed fields.
struct AddressRecord {
  char Matchcode[40];
  char Nachname[40];
  char Vorname[40];
  char Geburtstag[11];  // dd.mm.yyyy, or free text as typed
  char Strasse[40];
  char Postleitzahl[9];  // at most 8 characters
  char Ort[40];
  char freeFields[kFreeFieldCount][40];  // fields 7 ... 15, renamable
  char Anrede[40];
  char nameKey[43];        // key of index 0: 20 + 20 characters, terminator, two zero bytes
  char Notiz[400];         // at most 399 characters
  uint8_t pictureFlag[2];  // 16-bit little-endian: 1 when stored with a pasted picture
};

static_assert(sizeof(AddressRecord) == 1065);
static_assert(offsetof(AddressRecord, Matchcode) == 0);
static_assert(offsetof(AddressRecord, Nachname) == 40);
static_assert(offsetof(AddressRecord, Vorname) == 80);
static_assert(offsetof(AddressRecord, Geburtstag) == 120);
static_assert(offsetof(AddressRecord, Strasse) == 131);
static_assert(offsetof(AddressRecord, Postleitzahl) == 171);
static_assert(offsetof(AddressRecord, Ort) == 180);
static_assert(offsetof(AddressRecord, freeFields) == 220);
static_assert(offsetof(AddressRecord, Anrede) == 580);
static_assert(offsetof(AddressRecord, nameKey) == 620);
static_assert(offsetof(AddressRecord, Notiz) == 663);
static_assert(offsetof(AddressRecord, pictureFlag) == 1063);

// The 17 fields in record order; the import numbers its targets the same way.
inline constexpr int kAddressFieldCount = 17;
// Fields 7 ... 15 are the free fields; the field-name table names field n with entry n for
// them (and the fixed fields but Anrede with their own entries below).
inline constexpr int kFirstFreeField = 7;
struct AddressField {
  std::size_t offset;
  std::size_t size;
  int controlId;   // control of the main form that shows the field
  int labelEntry;  // entry of the field-name table that names it; -1 for Anrede (fixed label)
};
#define VENRA_RECORD_FIELD(member, control, entry) \
  AddressField { offsetof(AddressRecord, member), sizeof(AddressRecord::member), control, entry }
#define VENRA_FREE_FIELD(k)                                                                \
  AddressField {                                                                           \
    offsetof(AddressRecord, freeFields) + (k)*kTextFieldBytes, kTextFieldBytes, 207 + (k), \
        kFirstFreeField + (k)                                                              \
  }
inline constexpr std::array<AddressField, kAddressFieldCount> kAddressFields = {{
    VENRA_RECORD_FIELD(Matchcode, 199, 0),
    VENRA_RECORD_FIELD(Nachname, 200, 1),
    VENRA_RECORD_FIELD(Vorname, 201, 2),
    VENRA_RECORD_FIELD(Geburtstag, 202, 3),
    VENRA_RECORD_FIELD(Strasse, 204, 5),
    VENRA_RECORD_FIELD(Postleitzahl, 205, 6),
    VENRA_RECORD_FIELD(Ort, 206, 6),
    VENRA_FREE_FIELD(0),
    VENRA_FREE_FIELD(1),
    VENRA_FREE_FIELD(2),
    VENRA_FREE_FIELD(3),
    VENRA_FREE_FIELD(4),
    VENRA_FREE_FIELD(5),
    VENRA_FREE_FIELD(6),
    VENRA_FREE_FIELD(7),
    VENRA_FREE_FIELD(8),
    VENRA_RECORD_FIELD(Anrede, 216, -1),
}};
#undef VENRA_FREE_FIELD
#undef VENRA_RECORD_FIELD
static_assert(kAddressFields[kFirstFreeField + kFreeFieldCount - 1].offset + kTextFieldBytes ==
              offsetof(AddressRecord, Anrede));
inline constexpr int kBirthdayField = 3;
inline constexpr int kBirthdayControlId = kAddressFields[kBirthdayField].controlId;
inline constexpr int kAgeControlId = 203;  // the age beside the birthday, not stored

// Field n's bytes (kAddressFields[n].size of them).
char* fieldBytes(AddressRecord& record, int n);
const char* fieldBytes(const AddressRecord& record, int n);
// Field n's text up to its terminator (never past the field).
std::string_view fieldText(const AddressRecord& record, int n);

uint16_t pictureFlagOf(const AddressRecord& record);
void setPictureFlag(AddressRecord& record, uint16_t flag);

// The database: base name, record size, the three key definitions, duplicate keys allowed.
inline constexpr const char* kDatabaseName = "adrdaten";
inline constexpr int16_t kAddressRecordSize = sizeof(AddressRecord);
inline constexpr int kNameKeyIndex = 0;
inline constexpr int kPostalCodeIndex = 1;
inline constexpr int kMatchcodeIndex = 2;
// Each key is its field without the terminator.
#define VENRA_FIELD_KEY(member)                                 \
  KeySpec {                                                     \
    static_cast<int16_t>(offsetof(AddressRecord, member)),      \
        static_cast<int16_t>(sizeof(AddressRecord::member) - 1) \
  }
inline constexpr KeySpec kAddressKeys[] = {
    VENRA_FIELD_KEY(nameKey),
    VENRA_FIELD_KEY(Postleitzahl),
    VENRA_FIELD_KEY(Matchcode),
    {-1, 0},
};
#undef VENRA_FIELD_KEY
static_assert(kAddressKeys[0].offset == 620 && kAddressKeys[0].length == 42);
static_assert(kAddressKeys[1].offset == 171 && kAddressKeys[1].length == 8);
static_assert(kAddressKeys[2].offset == 0 && kAddressKeys[2].length == 39);
inline constexpr int16_t kAddressDuplicates = 1;

// Creates the address database when its files do not exist yet: btCreate's result
// (1 created, 0 it exists, -1 failure).
int16_t createAddressDatabase();
// Whether the open database is the address database: its record size, the number of its
// indices and their key definitions are those above. Nothing else may be read into an
// AddressRecord.
bool isAddressDatabase(int16_t handle);

// Half of the name key taken from each name, blank-padded.
inline constexpr std::size_t kNameKeyPart = 20;
// Writes the name key from Nachname and Vorname: each cut or padded with blanks to 20 characters,
// then a zero byte; bytes 661 and 662 are zero.
void buildNameKey(AddressRecord& record);
// True for a matchcode catalogue record: its name key begins with "?".
bool isCatalogueRecord(const AddressRecord& record);

}  // namespace venra::app
