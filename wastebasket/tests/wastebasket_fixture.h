#pragma once
// A working folder with an address database of numbered records ("R<i>" as matchcode and
// name), each with a picture file whose bytes name the record.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/address_record.h"
#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "testsupport/temp_dir.h"

namespace venra::wastebasket::test {

inline app::AddressRecord numberedRecord(int i) {
  app::AddressRecord record{};
  std::snprintf(record.Matchcode, sizeof record.Matchcode, "R%d", i);
  std::snprintf(record.Nachname, sizeof record.Nachname, "Name%d", i % 7);
  std::snprintf(record.Vorname, sizeof record.Vorname, "R%d", i);
  std::snprintf(record.Ort, sizeof record.Ort, "Ort");
  app::setPictureFlag(record, 1);
  app::buildNameKey(record);
  return record;
}

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Matchcode -> record number of every record in the address database ("R<i>" records only: merged
// records of a test have matchcodes of their own).
inline std::map<std::string, int32_t> addressRecords(int16_t handle) {
  std::map<std::string, int32_t> out;
  btSelect(handle, app::kNameKeyIndex);
  app::AddressRecord record{};
  if (btCount(handle) <= 0 || btStart(handle, &record) != 1) return out;
  do {
    if (record.Matchcode[0] == 'R') out[record.Matchcode] = btRecNum(handle, nullptr);
  } while (btNext(handle, &record) == 1 && btStatus() != -1);
  return out;
}

class AddressFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app::createAddressDatabase(), 1);
    handle = btOpen(app::kDatabaseName);
    ASSERT_GT(handle, 0);
  }
  void TearDown() override {
    if (handle > 0) btClose(handle);
  }
  // Adds record i with its picture file; its number.
  int32_t addNumbered(int i) {
    app::AddressRecord record = numberedRecord(i);
    btSelect(handle, app::kNameKeyIndex);
    EXPECT_EQ(btAdd(handle, &record), 1);
    const int32_t number = btRecNum(handle, nullptr);
    EXPECT_EQ(btSync(handle), 1);
    writeFile(pictures::pictureFileName(number), "picture " + std::to_string(i));
    return number;
  }
  void reopen() {
    btClose(handle);
    handle = btOpen(app::kDatabaseName);
    ASSERT_GT(handle, 0);
  }

  venra::test::TempDir folder;
  int16_t handle = 0;
};

}  // namespace venra::wastebasket::test
