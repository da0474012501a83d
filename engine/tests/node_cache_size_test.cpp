// The number of node buffers only decides when changed nodes reach the files: after every sync
// the files are byte for byte the same with the few buffers of the original design as with the
// large cache, on a recorded run of adds, rewrites and deletes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/node_cache.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::SmallRecord;
using test::smallRecord;

constexpr const char* kFiles[] = {"small.dt", "small.nx0", "small.nx1", "small.nx2"};

// Every file's bytes after each sync of the run.
using Snapshots = std::vector<std::vector<uint8_t>>;

class NodeCacheSize : public test::SmallDatabaseTest {
 protected:
  Snapshots run(size_t buffers) {
    dropEngineState();
    for (const char* file : kFiles) std::remove(file);
    EXPECT_EQ(cacheSetCapacity(buffers), 0);
    open();
    Snapshots seen;
    auto sync = [&] {
      ASSERT_EQ(btSync(h_), 1) << btErrorText();
      for (const char* file : kFiles) seen.push_back(test::fileBytes(file));
    };
    std::mt19937 random(7);
    auto pick = [&](int bound) { return static_cast<int>(random() % bound); };
    std::vector<std::string> names;
    for (int round = 0; round < 40; ++round) {
      for (int i = 0; i < 60; ++i) {  // a few names, postal codes and matchcodes repeat a lot
        std::string name = "N" + std::to_string(pick(300));
        add(smallRecord(name, "P" + std::to_string(pick(20)), "M" + std::to_string(pick(4)),
                        static_cast<uint8_t>(i)));
        names.push_back(name);
      }
      sync();
      for (int i = 0; i < 15; ++i) {  // rewrites of the matchcode
        SmallRecord r = smallRecord(names[pick(static_cast<int>(names.size()))]);
        if (btRead(h_, r.data()) != 1) continue;
        std::memcpy(r.data() + 20, "NEU", 3);
        r[23] = static_cast<uint8_t>('0' + pick(10));
        EXPECT_EQ(btWrite(h_, r.data()), 1) << btErrorText();
      }
      sync();
      for (int i = 0; i < 25; ++i) {  // deletes
        size_t at = static_cast<size_t>(pick(static_cast<int>(names.size())));
        SmallRecord r = smallRecord(names[at]);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(at));
        if (btRead(h_, r.data()) == 1) {
          EXPECT_EQ(btDelete(h_), 1) << btErrorText();
        }
      }
      sync();
    }
    EXPECT_EQ(btClose(h_), 1);
    for (const char* file : kFiles) seen.push_back(test::fileBytes(file));
    h_ = 0;
    return seen;
  }
};

TEST_F(NodeCacheSize, FilesAfterEverySyncDoNotDependOnTheNumberOfBuffers) {
  Snapshots few = run(5);
  Snapshots many = run(kCacheBuffers);
  ASSERT_EQ(few.size(), many.size());
  for (size_t i = 0; i < few.size(); ++i)
    ASSERT_EQ(few[i], many[i]) << "file " << kFiles[i % 4] << " after sync " << i / 4;
}

}  // namespace
}  // namespace venra::engine
