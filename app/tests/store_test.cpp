// The store layer on the real engine files: which failure shows which message, and the steps
// at both ends of an index.
#include "app/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/engine_state.h"
#include "engine/file_io.h"
#include "engine/integrity_check.h"
#include "platform/message_box.h"
#include "testsupport/file_size_limit.h"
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

TEST(StoreOpen, AnExistingDataFileThatDoesNotOpenIsTold) {
  test::TempDir dir;
  ASSERT_EQ(createAddressDatabase(), 1);
  std::filesystem::resize_file("adrdaten.dt", 10);  // not even a whole header
  platform::ScriptedMessageBoxes boxes;
  EXPECT_EQ(storeOpen(kDatabaseName), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kOpenFailedText});
}

// Another program's database under the address database's name: refused before any of its
// records can reach a buffer of the address record's size, and left closed.
TEST(StoreOpen, ADatabaseOfAnotherShapeIsRefusedWithTheOpenMessage) {
  const std::vector<KeySpec> shapes[] = {
      {{620, 42}, {171, 8}, {0, 39}, {-1, 0}},  // with records of 3000 bytes
      {{620, 42}, {-1, 0}},
  };
  const int16_t sizes[] = {3000, kAddressRecordSize};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    test::TempDir dir;
    ASSERT_EQ(btCreate(kDatabaseName, sizes[i], shapes[i].data(), 1), 1);
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(storeOpen(kDatabaseName), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kOpenFailedText});
    const int16_t again = btOpen(kDatabaseName);  // it was closed again, unchanged
    EXPECT_GT(again, 0);
    btClose(again);
  }
}

// A free list whose link leaves the file: the engine refuses the add with 0, and that is a
// failure the user is told of, not a stored record.
TEST_F(Store, AnAddRefusedForADamagedFreeListIsAFailure) {
  addPeople();
  AddressRecord berg = person("Berg");
  ASSERT_EQ(storeRead(handle, berg), 1);
  const int32_t released = btRecNum(handle, nullptr);
  ASSERT_EQ(storeDelete(handle), 1);
  ASSERT_EQ(btClose(handle), 1);
  {
    std::fstream data("adrdaten.dt", std::ios::in | std::ios::out | std::ios::binary);
    data.seekp(static_cast<std::streamoff>(engine::recordOffset(released, kAddressRecordSize)));
    data.write("\xff\xff\xff\x00", 4);
  }
  handle = storeOpen(kDatabaseName);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(storeAdd(handle, person("Dorn")), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kAddFailedText});
  EXPECT_EQ(btCount(handle), 2);
}

// A file size limit makes the writes fail as a full disk does. Every add the user was not told
// of as failed is there after the next open, and that open finds a sound database.
TEST_F(Store, FailedWritesAreToldAndEverySaveToldAsDoneIsKept) {
  addPeople();
  ASSERT_EQ(btClose(handle), 1);
  handle = storeOpen(kDatabaseName);
  ASSERT_GT(handle, 0);
  uint64_t largest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    largest = std::max<uint64_t>(largest, entry.file_size());
  std::vector<std::string> kept = {"Adam", "Berg", "Christ"};
  int failures = 0;
  {
    test::FileSizeLimit limit(largest + 3 * kAddressRecordSize);
    for (int i = 0; i < 40; ++i) {
      const std::string name = "Neu" + std::to_string(i);
      if (storeAdd(handle, person(name.c_str())) == 1) {
        kept.push_back(name);
      } else {
        ++failures;
      }
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(boxes.texts().size(), static_cast<size_t>(failures));
  storeClose(handle);
  handle = btOpen(kDatabaseName);
  ASSERT_GT(handle, 0) << btErrorText();
  EXPECT_EQ(engine::lioCheckIntegrity(handle), "");
  for (const std::string& name : kept) {
    AddressRecord r = person(name.c_str());
    EXPECT_EQ(storeRead(handle, r), 1) << name;
  }
}

// A delete the user confirmed is on disk at once: a process killed right after it does not
// bring the record back at the next open.
TEST(StoreDelete, AConfirmedDeleteSurvivesAKill) {
  test::TempDir dir;
  ASSERT_EQ(createAddressDatabase(), 1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int16_t h = storeOpen(kDatabaseName);
    for (const char* name : {"Adam", "Berg", "Christ"}) storeAdd(h, person(name));
    AddressRecord berg = person("Berg");
    if (storeRead(h, berg) != 1 || storeDelete(h) != 1) _exit(1);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const int16_t h = btOpen(kDatabaseName);
  ASSERT_GT(h, 0) << btErrorText();
  AddressRecord berg = person("Berg");
  EXPECT_EQ(storeRead(h, berg), 0);
  EXPECT_EQ(btCount(h), 2);
  EXPECT_EQ(engine::lioCheckIntegrity(h), "");
  btClose(h);
}

}  // namespace
}  // namespace venra::app
