// The store layer on the real engine files: which failure shows which message, and the steps
// at both ends of an index.
#include "app/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/engine_state.h"
#include "platform/message_box.h"
#include "testsupport/temp_dir.h"

namespace venra::app {
namespace {

AddressRecord person(const char* nachname, const char* matchcode = "KUNDE") {
  AddressRecord record{};
  std::strcpy(record.Nachname, nachname);
  std::strcpy(record.Matchcode, matchcode);
  buildNameKey(record);
  return record;
}

class Store : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(createAddressDatabase(), 1);
    handle = storeOpen(kDatabaseName);
    ASSERT_GT(handle, 0);
  }
  void TearDown() override {
    if (handle > 0) btClose(handle);
  }
  void addPeople() {
    for (const char* name : {"Adam", "Berg", "Christ"}) {
      ASSERT_EQ(storeAdd(handle, person(name)), 1);
    }
  }
  static std::string nameOf(const AddressRecord& record) { return record.Nachname; }

  venra::test::TempDir dir;
  platform::ScriptedMessageBoxes boxes;
  int16_t handle = 0;
  AddressRecord record{};
};

struct FailureCase {
  const char* name;
  std::function<int16_t(int16_t handle, AddressRecord&)> operation;
  const char* message;  // nullptr: no message
};

// Every operation on a database handle the engine does not know (the program runs on with
// handle 0 when the database could not be opened).
TEST_F(Store, EachFailureOnABadHandleShowsItsOwnMessage) {
  const FailureCase cases[] = {
      {"close", [](int16_t h, AddressRecord&) { return storeClose(h); }, kCloseFailedText},
      {"add", [](int16_t h, AddressRecord& r) { return storeAdd(h, r); }, kAddFailedText},
      {"rewrite", [](int16_t h, AddressRecord& r) { return storeRewrite(h, r); },
       kRewriteFailedText},
      {"delete", [](int16_t h, AddressRecord&) { return storeDelete(h); }, kDeleteFailedText},
      {"first", [](int16_t h, AddressRecord& r) { return storeFirst(h, r); }, kFirstFailedText},
      {"last", [](int16_t h, AddressRecord& r) { return storeLast(h, r); }, kLastFailedText},
      {"read", [](int16_t h, AddressRecord& r) { return storeRead(h, r); }, nullptr},
      {"find", [](int16_t h, AddressRecord& r) { return storeFind(h, r); }, nullptr},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedMessageBoxes these;
    AddressRecord r = person("Adam");
    EXPECT_EQ(c.operation(0, r), 0);
    if (c.message == nullptr) {
      EXPECT_TRUE(these.calls().empty());
    } else {
      ASSERT_EQ(these.calls().size(), 1u);
      EXPECT_EQ(these.calls()[0].text, c.message);
      EXPECT_EQ(these.calls()[0].style, platform::kMbOk | platform::kMbIconExclamation);
      EXPECT_TRUE(these.calls()[0].caption.empty());
    }
  }
}

TEST_F(Store, StepsOnABadHandleAfterAStepThatMovedAreReportedAsSuccess) {
  addPeople();
  ASSERT_EQ(storeFirst(handle, record), 1);
  ASSERT_EQ(storeNext(handle, record), 1);
  ASSERT_EQ(btStatus(), -3);
  EXPECT_EQ(storeNext(0, record), 1);
  EXPECT_EQ(storePrev(0, record), 1);
  EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Store, EmptyDatabaseRefusesEveryStepWithTheMessageOfItsEnd) {
  const FailureCase cases[] = {
      {"first", [](int16_t h, AddressRecord& r) { return storeFirst(h, r); }, kFirstFailedText},
      {"last", [](int16_t h, AddressRecord& r) { return storeLast(h, r); }, kLastFailedText},
      {"previous", [](int16_t h, AddressRecord& r) { return storePrev(h, r); }, kStartReachedText},
      {"rewrite without a current record",
       [](int16_t h, AddressRecord& r) { return storeRewrite(h, r); }, kRewriteFailedText},
      {"delete without a current record", [](int16_t h, AddressRecord&) { return storeDelete(h); },
       kDeleteFailedText},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedMessageBoxes these;
    EXPECT_EQ(c.operation(handle, record), 0);
    EXPECT_EQ(these.texts(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(btCount(handle), 0);
}

TEST_F(Store, NextOnTheLastAndPreviousOnTheFirstRecordShowItAgainWithoutAMessage) {
  addPeople();
  ASSERT_EQ(storeLast(handle, record), 1);
  EXPECT_EQ(nameOf(record), "Christ");
  EXPECT_EQ(storeNext(handle, record), 1);
  EXPECT_EQ(nameOf(record), "Christ");
  EXPECT_EQ(btStatus(), kStatusPastEnd);

  ASSERT_EQ(storeFirst(handle, record), 1);
  EXPECT_EQ(nameOf(record), "Adam");
  EXPECT_EQ(storePrev(handle, record), 1);
  EXPECT_EQ(nameOf(record), "Adam");
  EXPECT_EQ(btStatus(), kStatusPastStart);

  // And back into the run: the steps move again.
  EXPECT_EQ(storeNext(handle, record), 1);
  EXPECT_EQ(nameOf(record), "Berg");
  EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Store, ReadAndFindNeverShowAMessage) {
  addPeople();
  AddressRecord missing = person("Zander");
  EXPECT_EQ(storeRead(handle, missing), 0);
  AddressRecord key = person("B");
  key.nameKey[1] = '\0';  // only the first character: the first name from B on
  EXPECT_EQ(storeFind(handle, key), 1);
  EXPECT_EQ(nameOf(key), "Berg");
  AddressRecord berg = person("Berg");
  EXPECT_EQ(storeRead(handle, berg), 1);
  EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Store, RewriteReplacesTheCurrentRecordAndDeleteRemovesIt) {
  addPeople();
  AddressRecord berg = person("Berg");
  ASSERT_EQ(storeRead(handle, berg), 1);
  std::strcpy(berg.Ort, "Hamburg");
  EXPECT_EQ(storeRewrite(handle, berg), 1);
  AddressRecord again = person("Berg");
  ASSERT_EQ(storeRead(handle, again), 1);
  EXPECT_STREQ(again.Ort, "Hamburg");

  EXPECT_EQ(storeDelete(handle), 1);
  AddressRecord gone = person("Berg");
  EXPECT_EQ(storeRead(handle, gone), 0);
  EXPECT_EQ(btCount(handle), 2);
  EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Store, SavesAreMadeDurableOnDisk) {
  const int64_t before = engine::engine().seam.syncs;
  ASSERT_EQ(storeAdd(handle, person("Dorn")), 1);
  EXPECT_GT(engine::engine().seam.syncs, before);
}

TEST(StoreOpen, AMissingDataFileFailsSilentlyAndAMissingIndexFileWithTheMessage) {
  venra::test::TempDir dir;
  {
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(storeOpen(kDatabaseName), 0);
    EXPECT_TRUE(boxes.calls().empty());
  }
  ASSERT_EQ(createAddressDatabase(), 1);
  std::filesystem::remove("adrdaten.nx2");
  platform::ScriptedMessageBoxes boxes;
  EXPECT_EQ(storeOpen(kDatabaseName), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kOpenFailedText});
}

}  // namespace
}  // namespace venra::app
