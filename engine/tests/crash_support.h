#pragma once
// A small database for the crash tests: 32-byte records with three indices (a unique name, a
// group with many equal keys, a variant code), its content as a comparable value, and snapshots
// of its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/engine_state.h"
#include "engine/integrity_check.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine::test {

inline constexpr const char* kCrashBase = "crash";
inline constexpr int16_t kCrashRecordSize = 32;

struct CrashRecord {
  char bytes[kCrashRecordSize] = {};
};

// Record of name "k<number>", group number % 7, variant v.
inline CrashRecord crashRecord(int number, int variant = 0) {
  CrashRecord r;
  // Each text is cut to its field, its last byte the terminator.
  auto put = [&r](int offset, int size, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    std::memcpy(r.bytes + offset, text, std::min(std::strlen(text), static_cast<size_t>(size - 1)));
  };
  put(0, 8, "k%06d", number);
  put(8, 4, "g%02d", number % 7);
  put(12, 4, "v%02d", variant % 100);
  put(16, 16, "payload %d", number * 31 + variant);
  return r;
}

inline void createCrashDatabase() {
  const KeySpec keys[] = {{0, 8}, {8, 4}, {12, 4}, {-1, 0}};
  ASSERT_EQ(btCreate(kCrashBase, kCrashRecordSize, keys, 1), 1);
}

// What a database holds: its records in name order, its index count, its record count.
struct Content {
  std::vector<std::string> records;
  int keyCount = 0;
  int32_t count = 0;
  bool operator==(const Content&) const = default;
};

inline Content contentOf(int16_t handle) {
  Content c;
  c.keyCount = engine().fsys[handle - 1].keyCount;
  c.count = btCount(handle);
  btSelect(handle, 0);
  CrashRecord r;
  if (btStart(handle, r.bytes) == 1) {
    c.records.emplace_back(r.bytes, kCrashRecordSize);
    while (btNext(handle, r.bytes) == 1 && btStatus() == -3) {
      c.records.emplace_back(r.bytes, kCrashRecordSize);
    }
  }
  return c;
}

inline std::vector<std::string> crashFileNames() {
  return {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2", "crash.nx3", "crash.jn"};
}

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

inline Snapshot takeSnapshot() {
  Snapshot s;
  for (const std::string& name : crashFileNames()) {
    if (std::filesystem::exists(name)) s[name] = fileBytes(name);
  }
  return s;
}

inline void restoreSnapshot(const Snapshot& s) {
  for (const std::string& name : crashFileNames()) std::filesystem::remove(name);
  std::filesystem::remove("crash.jn.bad");
  for (const auto& [name, bytes] : s) writeFileBytes(name, bytes);
}

// Names the cases of a table (each with a `name` text) for the test list: blanks become "_".
struct NamedCase {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
  }
};

}  // namespace venra::engine::test
