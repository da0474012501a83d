#pragma once
// A small database for the record operation tests: 40-byte records with a name key (offset 0,
// 12 bytes), a postal code (12, 6) and a matchcode (20, 10).

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine::test {

inline constexpr int16_t kSmallRecordSize = 40;
inline constexpr KeySpec kSmallKeys[] = {{0, 12}, {12, 6}, {20, 10}, {-1, 0}};

using SmallRecord = std::array<uint8_t, kSmallRecordSize>;

inline SmallRecord smallRecord(const std::string& name, const std::string& postalCode = "",
                               const std::string& matchcode = "", uint8_t extra = 0) {
  SmallRecord r{};
  std::memcpy(r.data(), name.data(), std::min<size_t>(name.size(), 12));
  std::memcpy(r.data() + 12, postalCode.data(), std::min<size_t>(postalCode.size(), 6));
  std::memcpy(r.data() + 20, matchcode.data(), std::min<size_t>(matchcode.size(), 10));
  r[39] = extra;  // outside every key
  return r;
}

inline std::string nameOf(const SmallRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.data()),
                     strnlen(reinterpret_cast<const char*>(r.data()), 12));
}

class SmallDatabaseTest : public EngineTest {
 protected:
  void open(int16_t duplicates = 1) {
    ASSERT_EQ(btCreate("small", kSmallRecordSize, kSmallKeys, duplicates), 1);
    h_ = btOpen("small");
    ASSERT_GT(h_, 0);
  }
  void reopen() {
    ASSERT_EQ(btClose(h_), 1);
    h_ = btOpen("small");
    ASSERT_GT(h_, 0) << btErrorText();
  }
  // Adds and gives the record number.
  int32_t add(const SmallRecord& r) {
    EXPECT_EQ(btAdd(h_, r.data()), 1) << btErrorText();
    return btRecNum(h_, nullptr);
  }
  // Names of all records in the current index's order, walked with btStart and btNext.
  std::vector<std::string> walk() {
    std::vector<std::string> names;
    SmallRecord r{};
    if (btStart(h_, r.data()) != 1) return names;
    names.push_back(nameOf(r));
    while (btNext(h_, r.data()) == 1 && btStatus() != -1) names.push_back(nameOf(r));
    return names;
  }
  std::string error() const { return btErrorText(); }

  int16_t h_ = 0;
};

}  // namespace venra::engine::test
