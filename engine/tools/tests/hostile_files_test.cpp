// What the engine does with files it did not write: journals that name other files, journals of
// other databases, links and FIFOs in place of the database's files and its journal, and a
// second process on the same database. Nothing outside the database may change, nothing may
// hang, and the database opens at its last commit (or is refused with a clear text).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/tests/crash_support.h"
#include "engine/tests/journal_builder.h"
#include "engine/tests/other_program.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_repair.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<int16_t, int16_t>> kCrashSchema = {{0, 8}, {8, 4}, {12, 4}};
const std::vector<uint8_t> kOutside = {'n', 'o', 't', ' ', 'y', 'o', 'u', 'r', 's', '\n'};

// A watchdog: a call that blocks (a FIFO opened for reading) ends the test instead of hanging it.
class NoHang {
 public:
  NoHang() { ::alarm(20); }
  ~NoHang() { ::alarm(0); }
};

class HostileFiles : public EngineTest {
 protected:
  // The database lives in data/; outside.txt lies in the folder above it.
  void SetUp() override {
    writeFileBytes("outside.txt", kOutside);
    outsidePath_ = fs::absolute("outside.txt").string();
    fs::create_directory("data");
    fs::current_path("data");
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    for (int i = 0; i < 20; ++i) {
      CrashRecord r = crashRecord(i);
      ASSERT_EQ(btAdd(h, r.bytes), 1);
    }
    content_ = contentOf(h);
    ASSERT_EQ(btClose(h), 1);
    committed_ = takeSnapshot();
  }

  // The database opens at its last commit, and nothing outside it changed.
  void expectLastCommitAndNoForeignChange(const std::string& what) {
    EXPECT_EQ(fileBytes(outsidePath_), kOutside) << what;
    EXPECT_FALSE(fs::exists("../new.txt")) << what;
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << what << ": " << btErrorText();
    EXPECT_EQ(lioCheckIntegrity(h), "") << what;
    EXPECT_EQ(contentOf(h), content_) << what;
    EXPECT_EQ(btClose(h), 1) << what;
  }

  // A real journal of the database `base` (made with makeDatabase), left by a crash mid-save.
  std::vector<uint8_t> crashedJournalOf(const char* base, const std::function<void()>& make) {
    make();
    int16_t h = btOpen(base);
    EXPECT_GT(h, 0) << btErrorText();
    std::vector<uint8_t> record(64, 'x');
    record[0] = 'A';
    btAdd(h, record.data());
    dropEngineState();
    std::vector<uint8_t> journal = fileBytes(std::string(base) + ".jn");
    EXPECT_FALSE(journal.empty());
    return journal;
  }

  std::string outsidePath_;
  Content content_;
  Snapshot committed_;
};

// Entries in the journal format before roles, naming files by path.
std::vector<uint8_t> journalNaming(const std::string& file) {
  JournalBuilder j;
  const std::string magic = "venra journal 1";
  std::vector<uint8_t> begin = {0, static_cast<uint8_t>(magic.size())};
  begin.insert(begin.end(), magic.begin(), magic.end());
  for (int i = 0; i < 8; ++i) begin.push_back(static_cast<uint8_t>(j.interval() >> (8 * i)));
  j.frame(begin, 0);
  for (uint8_t type : {1, 3}) {
    std::vector<uint8_t> p = {type, static_cast<uint8_t>(file.size())};
    p.insert(p.end(), file.begin(), file.end());
    for (int i = 0; i < 8; ++i) p.push_back(0);  // length 0, or offset 0
    if (type == 3) p.insert(p.end(), {'o', 'w', 'n', 'e', 'd'});
    j.frame(p, j.interval());
  }
  return j.data();
}

TEST_F(HostileFiles, AJournalThatNamesFilesOutsideTouchesNothingOutside) {
  JournalBuilder roles;  // roles no database has: ignored
  roles.begin(kCrashRecordSize, kCrashSchema).length(200, 0).bytes(200, 0, {'o', 'w', 'n'});
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> journals = {
      {"a path above the folder", journalNaming("../outside.txt")},
      {"an absolute path", journalNaming(outsidePath_)},
      {"a new file above the folder", journalNaming("../new.txt")},
      {"roles beyond the database's files", roles.data()},
  };
  for (const auto& [what, journal] : journals) {
    restoreSnapshot(committed_);
    writeFileBytes("crash.jn", journal);
    expectLastCommitAndNoForeignChange(what);
    EXPECT_FALSE(fs::exists("crash.jn")) << what;
    Snapshot now = takeSnapshot();
    EXPECT_EQ(now, committed_) << what;
  }
}

TEST_F(HostileFiles, AJournalOfAnotherDatabaseIsSetAsideAndNeverApplied) {
  const KeySpec otherKeys[] = {{0, 10}, {10, 6}, {-1, 0}};
  std::vector<uint8_t> otherSchema =
      crashedJournalOf("other", [&] { ASSERT_EQ(btCreate("other", 40, otherKeys, 0), 1); });
  std::vector<uint8_t> biggerTwin = crashedJournalOf("twin", [] {
    const KeySpec keys[] = {{0, 8}, {8, 4}, {12, 4}, {-1, 0}};
    ASSERT_EQ(btCreate("twin", kCrashRecordSize, keys, 1), 1);
    int16_t h = btOpen("twin");
    for (int i = 100; i < 160; ++i) {
      CrashRecord r = crashRecord(i);
      btAdd(h, r.bytes);
    }
    btClose(h);
  });
  Snapshot others;
  for (const char* name : {"other.dt", "other.nx0", "other.nx1", "twin.dt", "twin.nx0"}) {
    others[name] = fileBytes(name);
  }
  JournalBuilder create, absentData, tooLong, otherSize;
  create.begin(kCrashRecordSize, {}).absent(0).absent(1);  // a create's, beside grown files
  absentData.begin(kCrashRecordSize, kCrashSchema).absent(0);
  tooLong.begin(kCrashRecordSize, kCrashSchema).length(0, 1u << 20).bytes(0, 200, {1, 2, 3});
  otherSize.begin(64, kCrashSchema).length(0, 158).bytes(0, 158, std::vector<uint8_t>(64, 0));
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> journals = {
      {"another schema", otherSchema},
      {"a bigger database of the same schema", biggerTwin},
      {"a create's journal", create.data()},
      {"the data file absent", absentData.data()},
      {"files shorter than it says", tooLong.data()},
      {"another record size", otherSize.data()},
  };
  for (const auto& [what, journal] : journals) {
    restoreSnapshot(committed_);
    writeFileBytes("crash.jn", journal);
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << what << ": " << btErrorText();
    EXPECT_EQ(btLastRecovery(), 3) << what;
    btClose(h);
    EXPECT_EQ(fileBytes("crash.jn.bad"), journal) << what;
    fs::remove("crash.jn.bad");
    EXPECT_EQ(takeSnapshot(), committed_) << what;
    expectLastCommitAndNoForeignChange(what);
  }
  for (const auto& [name, bytes] : others) EXPECT_EQ(fileBytes(name), bytes) << name;
}

// What can stand where a file of the database belongs.
struct Intruder {
  const char* what;
  std::function<void(const std::string&)> make;
};

const Intruder kIntruders[] = {
    {"a link to a file outside",
     [](const std::string& at) { fs::create_symlink("../outside.txt", at); }},
    {"a dangling link", [](const std::string& at) { fs::create_symlink("../new.txt", at); }},
    {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
};

TEST_F(HostileFiles, LinksAndFifosInPlaceOfADatabaseFileAreRefused) {
  int cases = 0;
  for (const char* file : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
    for (const Intruder& intruder : kIntruders) {
      std::string what = std::string(intruder.what) + " as " + file;
      restoreSnapshot(committed_);
      fs::remove(file);
      intruder.make(file);
      {
        NoHang watchdog;
        dropEngineState();
        EXPECT_LE(btOpen(kCrashBase), 0) << what;
        EXPECT_NE(std::strstr(btErrorText(), "is a link or special file"), nullptr)
            << what << ": " << btErrorText();
        const KeySpec keys[] = {{0, 8}, {8, 4}, {12, 4}, {-1, 0}};
        EXPECT_LE(btCreate(kCrashBase, kCrashRecordSize, keys, 1), 0) << what;
        dumpDatabase(kCrashBase);
        RepairResult repair = repairDatabase(kCrashBase);
        if (std::strcmp(file, "crash.dt") == 0) {
          EXPECT_FALSE(repair.done) << what;
        }
      }
      EXPECT_EQ(fileBytes(outsidePath_), kOutside) << what;
      EXPECT_FALSE(fs::exists("../new.txt")) << what;
      ++cases;
    }
  }
  std::printf("links and FIFOs as database files: %d cases, 0 hangs, 0 foreign files changed\n",
              cases);
}

// Writes out and drops from the page cache every file of the folder, as after a reboot.
void dropFolderFromPageCache() {
  for (const auto& entry : fs::directory_iterator(".")) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// A start after a reboot asks for the files' headers ahead of their opens: an intruder among
// them, or past the last index, is no more opened for reading than before, and blocks nothing.
TEST_F(HostileFiles, AColdStartAsksForNoFileItMustNotRead) {
  for (const char* file : {"crash.nx1", "crash.nx3"}) {
    for (const Intruder& intruder : kIntruders) {
      std::string what = std::string(intruder.what) + " as " + file + ", files not cached";
      restoreSnapshot(committed_);
      fs::remove(file);
      intruder.make(file);
      dropFolderFromPageCache();
      {
        NoHang watchdog;
        dropEngineState();
        int16_t h = btOpen(kCrashBase);
        if (std::strcmp(file, "crash.nx3") == 0) {
          ASSERT_GT(h, 0) << what << ": " << btErrorText();
          EXPECT_EQ(contentOf(h), content_) << what;
          EXPECT_EQ(btClose(h), 1) << what;
        } else {
          EXPECT_LE(h, 0) << what;
          EXPECT_NE(std::strstr(btErrorText(), "is a link or special file"), nullptr)
              << what << ": " << btErrorText();
        }
      }
      EXPECT_EQ(fileBytes(outsidePath_), kOutside) << what;
      EXPECT_FALSE(fs::exists("../new.txt")) << what;
      fs::remove(file);
    }
  }
}

TEST_F(HostileFiles, ALinkOrFifoAsTheJournalIsSetAsideOrRefused) {
  for (const Intruder& intruder : kIntruders) {
    std::string what = std::string(intruder.what) + " as the journal";
    // Found at the open: set aside as it is, never opened for writing.
    restoreSnapshot(committed_);
    fs::remove("crash.jn.bad");
    intruder.make("crash.jn");
    {
      NoHang watchdog;
      int16_t h = btOpen(kCrashBase);
      ASSERT_GT(h, 0) << what << ": " << btErrorText();
      EXPECT_EQ(btLastRecovery(), 3) << what;
      EXPECT_TRUE(fs::is_symlink("crash.jn.bad") || fs::is_fifo("crash.jn.bad")) << what;
      CrashRecord r = crashRecord(500);
      EXPECT_EQ(btAdd(h, r.bytes), 1) << what;  // the journal is made anew, exclusively
      EXPECT_EQ(btClose(h), 1) << what;
      // Made while the database is open, before its first change: the change is refused.
      h = btOpen(kCrashBase);
      fs::remove("crash.jn.bad");
      intruder.make("crash.jn");
      r = crashRecord(501);
      EXPECT_EQ(btAdd(h, r.bytes), -1) << what;
      EXPECT_STREQ(btErrorText(), "btAdd: crash.jn is a link or special file") << what;
      EXPECT_EQ(btCount(h), 21) << what;
      fs::remove("crash.jn");
      EXPECT_EQ(btAdd(h, r.bytes), 1) << what << ": " << btErrorText();
      EXPECT_EQ(btClose(h), 1) << what;
    }
    EXPECT_EQ(fileBytes(outsidePath_), kOutside) << what;
    EXPECT_FALSE(fs::exists("../new.txt")) << what;
    int16_t h = btOpen(kCrashBase);
    EXPECT_EQ(btCount(h), 22) << what;
    EXPECT_EQ(lioCheckIntegrity(h), "") << what;
    btClose(h);
  }
}

TEST_F(HostileFiles, ASecondProcessIsRefusedAndChangesNothing) {
  OtherProgram first(900);
  ASSERT_TRUE(first.ready());
  Snapshot live = takeSnapshot();
  ASSERT_TRUE(live.contains("crash.jn"));
  EXPECT_EQ(btOpen(kCrashBase), -1);
  EXPECT_STREQ(btErrorText(), "btOpen: database is in use by another program");
  const KeySpec keys[] = {{0, 8}, {8, 4}, {12, 4}, {-1, 0}};
  EXPECT_EQ(btCreate(kCrashBase, kCrashRecordSize, keys, 1), 0);
  RepairResult repair = repairDatabase(kCrashBase);
  EXPECT_FALSE(repair.done);
  EXPECT_NE(repair.report.find("Die Datenbank wird gerade von einem anderen Programm benutzt"),
            std::string::npos);
  EXPECT_EQ(takeSnapshot(), live);  // no recovery, no journal touched, no repair
  EXPECT_TRUE(first.finish());
  int16_t h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << btErrorText();
  EXPECT_EQ(btCount(h), 21);  // the first program's save is there
  EXPECT_EQ(lioCheckIntegrity(h), "");
  btClose(h);
}

}  // namespace
}  // namespace venra::engine::test
