/*
 * Pins down the binary form of an address record and of the database that stores it. The record
 * tests start from a zeroed record in memory, fill fields, let the library build the key or set
 * the flag, and then look at the bytes themselves. The database tests create files in a temporary
 * directory and go through the engine's own create, open and close. Offsets and sizes are written
 * out as plain numbers, so a change of the layout fails here before it meets existing data files.
 */
#include "app/address_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "testsupport/temp_dir.h"

namespace venra::app {
namespace {

AddressRecord emptyRecord() {
  AddressRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// Copies the text with its terminating zero and checks no length: the text must be at least one
// byte shorter than the field, or the next field is overwritten.
void put(char* field, const std::string& text) {
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// Bounded by the array, so a key without a terminator is still read without leaving the field.
std::string keyOf(const AddressRecord& record) {
  return std::string(record.nameKey, strnlen(record.nameKey, sizeof record.nameKey));
}

TEST(NameKey, EachNameIsCutOrPaddedToTwentyCharacters) {
  struct Case {
    std::string nachname, vorname, key;
  };
  // The literals are split after \xFC because the following d and e are hex digits and would be
  // taken into the escape. In the first case twelve characters, the umlaut and seven more make
  // twenty, so "idt-Abcdef" drops out of the key.
  const Case cases[] = {
      // 30 characters, u-umlaut as the single Windows-1252 byte it is in a record.
      {"Mustermann-L\xFC"
       "denscheidt-Abcdef",
       "Anna",
       "Mustermann-L\xFC"
       "densche"
       "Anna" +
           std::string(16, ' ')},
      {"Meier", std::string(39, 'v'), "Meier               " + std::string(20, 'v')},
      {"", "", std::string(40, ' ')},
      {"?KUNDE", "", "?KUNDE" + std::string(34, ' ')},
  };
  for (const Case& c : cases) {
    AddressRecord record = emptyRecord();
    // Filled with x first, so that the padding and the zeros checked below can only come from
    // buildNameKey and not from the zeroed record.
    std::memset(record.nameKey, 'x', sizeof record.nameKey);
    put(record.Nachname, c.nachname);
    put(record.Vorname, c.vorname);
    buildNameKey(record);
    EXPECT_EQ(keyOf(record), c.key) << c.nachname;
    EXPECT_EQ(record.nameKey[40], 0);
    EXPECT_EQ(record.nameKey[41], 0);
    EXPECT_EQ(record.nameKey[42], 0);
    EXPECT_EQ(std::string(record.Vorname), c.vorname);  // the field itself keeps every character
  }
}

// Neither name holds a zero byte here, so only the limit of twenty per name ends the copying:
// twenty n, then twenty v.
TEST(NameKey, AnUnterminatedNameStaysInsideItsField) {
  AddressRecord record = emptyRecord();
  std::memset(record.Nachname, 'n', sizeof record.Nachname);
  std::memset(record.Vorname, 'v', sizeof record.Vorname);
  buildNameKey(record);
  EXPECT_EQ(keyOf(record), std::string(20, 'n') + std::string(20, 'v'));
}

// Only a leading question mark counts: "?Otto" is a catalogue record, "Otto?" is not. The key is
// rebuilt after each change because writing Nachname leaves nameKey as it was.
TEST(CatalogueRecord, RecognisedByTheQuestionMarkOfItsNameKey) {
  AddressRecord record = emptyRecord();
  put(record.Nachname, "?Otto");
  buildNameKey(record);
  EXPECT_TRUE(isCatalogueRecord(record));
  put(record.Nachname, "Otto?");
  buildNameKey(record);
  EXPECT_FALSE(isCatalogueRecord(record));
}

TEST(AddressFields, TableMatchesTheRecordLayout) {
  AddressRecord record = emptyRecord();
  // These compare addresses, not text: each table entry must point at the very member of the
  // struct.
  EXPECT_EQ(fieldBytes(record, 0), record.Matchcode);
  EXPECT_EQ(fieldBytes(record, 3), record.Geburtstag);
  EXPECT_EQ(fieldBytes(record, 5), record.Postleitzahl);
  EXPECT_EQ(fieldBytes(record, 7), record.freeFields[0]);
  EXPECT_EQ(fieldBytes(record, 15), record.freeFields[8]);
  EXPECT_EQ(fieldBytes(record, 16), record.Anrede);
  // Each field must begin where the one before it ends, so a gap or an overlap anywhere in the
  // table fails.
  for (int n = 0; n + 1 < kAddressFieldCount; ++n) {
    EXPECT_EQ(kAddressFields[n].offset + kAddressFields[n].size, kAddressFields[n + 1].offset);
  }
  EXPECT_EQ(kAddressFields[16].offset + kAddressFields[16].size, 620u);  // then the name key
  std::memset(record.Postleitzahl, '9', sizeof record.Postleitzahl);     // no terminator
  EXPECT_EQ(fieldText(record, 5), std::string(9, '9'));
  put(record.Geburtstag, "24.12.1960");
  EXPECT_EQ(fieldText(record, 3), "24.12.1960");
}

TEST(AddressFields, PictureFlagIsALittleEndianWord) {
  AddressRecord record = emptyRecord();
  setPictureFlag(record, 1);
  // Looked at byte by byte, so the result does not depend on the byte order of the machine: the
  // value 1 puts 1 at offset 1063 and 0 at 1064.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[1063], 1);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[1064], 0);
  EXPECT_EQ(pictureFlagOf(record), 1);
  setPictureFlag(record, 0);
  EXPECT_EQ(pictureFlagOf(record), 0);
}

TEST(AddressDatabase, CreatedOnceWithThreeDuplicateIndices) {
  venra::test::TempDir dir;
  ASSERT_EQ(createAddressDatabase(), 1);
  // A second call finds the database already there and must report 0.
  EXPECT_EQ(createAddressDatabase(), 0);
  int16_t h = btOpen(kDatabaseName);
  ASSERT_GT(h, 0);
  EXPECT_EQ(btClose(h), 1);
  for (const char* name : {"adrdaten.dt", "adrdaten.nx0", "adrdaten.nx1", "adrdaten.nx2"}) {
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  }
}

// Only the address database passes; a database of another record size, another number of
// indices or other keys is told apart before any of its records is read.
TEST(AddressDatabase, OnlyTheAddressSchemaIsTakenForTheAddressDatabase) {
  struct Case {
    const char* name;
    int16_t recordSize;
    std::vector<KeySpec> keys;
    bool address;
  };
  // Each refused case differs from the accepted first one in a single respect, so a failure names
  // the check that is missing. The last one only lengthens the second key from 8 to 9.
  const Case cases[] = {
      {"address", kAddressRecordSize, {{620, 42}, {171, 8}, {0, 39}}, true},
      {"larger records", 4000, {{620, 42}, {171, 8}, {0, 39}}, false},
      {"smaller records", 700, {{620, 42}, {171, 8}, {0, 39}}, false},
      {"two indices", kAddressRecordSize, {{620, 42}, {171, 8}}, false},
      {"four indices", kAddressRecordSize, {{620, 42}, {171, 8}, {0, 39}, {40, 10}}, false},
      {"another key", kAddressRecordSize, {{620, 42}, {171, 9}, {0, 39}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::vector<KeySpec> keys = c.keys;
    // btCreate gets a bare pointer without a count; the entry with -1 marks the end of the list.
    keys.push_back({-1, 0});
    ASSERT_EQ(btCreate(kDatabaseName, c.recordSize, keys.data(), 1), 1);
    const int16_t handle = btOpen(kDatabaseName);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(isAddressDatabase(handle), c.address);
    btClose(handle);
  }
  // 0 is what a failed open gives, and it must be refused like a foreign database.
  EXPECT_FALSE(isAddressDatabase(0));
}

}  // namespace
}  // namespace venra::app
