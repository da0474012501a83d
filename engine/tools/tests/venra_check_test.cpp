#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/tests/crash_support.h"
#include "engine/tests/other_program.h"
#include "engine/tools/check_command_line.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_repair.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

class VenraCheck : public EngineTest {
 protected:
  void SetUp() override {
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    for (int i = 0; i < 60; ++i) {
      CrashRecord r = crashRecord(i);
      ASSERT_EQ(btAdd(h, r.bytes), 1);
    }
    for (int i : {5, 17, 40}) {  // released records in the middle of the file
      CrashRecord r = crashRecord(i);
      ASSERT_EQ(btRead(h, r.bytes), 1);
      ASSERT_EQ(btDelete(h), 1);
    }
    content_ = contentOf(h);
    ASSERT_EQ(btClose(h), 1);
  }

  int run(const std::string& arguments) {
    std::string command = std::string(VENRA_CHECK_PROGRAM) + " " + arguments + " > out.txt 2>&1";
    int status = std::system(command.c_str());
    std::vector<uint8_t> out = fileBytes("out.txt");
    output_.assign(out.begin(), out.end());
    return WEXITSTATUS(status);
  }

  Content content_;
  std::string output_;
};

TEST_F(VenraCheck, ASoundDatabasePassesWithStatusZero) {
  EXPECT_EQ(run("crash"), 0);
  EXPECT_EQ(output_, "crash: keine Fehler, 57 Datensätze\n");
  for (const char* wrong : {"", "''", "--what crash", "--help crash", "--dump", "-x"}) {
    EXPECT_EQ(run(wrong), 2) << wrong;
    EXPECT_EQ(output_, std::string(kCheckUsageText)) << wrong;
  }
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(output_, std::string(kCheckHelpText));
  EXPECT_NE(output_.find("Aufruf: venra-check [--dump | --repair] DATENBANK"), std::string::npos);
}

TEST_F(VenraCheck, ProblemsGiveStatusOne) {
  std::vector<uint8_t> index = fileBytes("crash.nx1");
  index[82] ^= 1;  // the key count no longer fits the tree
  writeFileBytes("crash.nx1", index);
  EXPECT_EQ(run("crash"), 1);
  EXPECT_EQ(output_, "Index 1: Der Baum hat 57 Schlüssel, die Datei nennt 56.\n");
  fs::remove("crash.nx2");
  EXPECT_EQ(run("crash"), 1);
  EXPECT_EQ(output_,
            "crash: Die Indexdatei crash.nx2 lässt sich nicht öffnen oder passt nicht zur "
            "Datendatei.\n");
}

TEST_F(VenraCheck, DumpShowsHeadersSchemaTreesAndFreeLists) {
  EXPECT_EQ(run("--dump crash"), 0);
  for (const char* expected :
       {"crash.dt: ", "Kopfsatz: 3 Indizes", "Index 1: Anfang 8, Länge 4",
        "Freiliste: 42 19 7", "crash.nx0: ", "'k000000 #0' -> Satz 2", "'g00 #0' -> Satz"}) {
    EXPECT_NE(output_.find(expected), std::string::npos) << expected << "\n" << output_;
  }
  // A damaged file is shown, not trusted.
  std::vector<uint8_t> index = fileBytes("crash.nx0");
  index[78] = 0xEE;  // root far past the end
  writeFileBytes("crash.nx0", index);
  std::string dump = dumpDatabase("crash");
  EXPECT_NE(dump.find("hinter dem Ende"), std::string::npos) << dump;
}

// A database named by a path longer than any base name may be: the tool works in its folder,
// and what it writes keeps the bare file names, as the address book's own files do.
TEST_F(VenraCheck, WorksWithADatabaseNamedByALongPath) {
  const fs::path folder = fs::current_path() / "a folder deeper than any base name may be" / "x";
  fs::create_directories(folder);
  for (const char* file : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"})
    fs::rename(file, folder / file);
  const std::string named = (folder / "crash").string();
  ASSERT_GT(named.size(), 60u);
  std::vector<uint8_t> index = fileBytes(folder / "crash.nx1");
  index[82] ^= 1;  // the key count no longer fits the tree
  writeFileBytes(folder / "crash.nx1", index);

  EXPECT_EQ(run("'" + named + "'"), 1) << output_;
  EXPECT_EQ(run("--dump '" + named + "'"), 0) << output_;
  EXPECT_NE(output_.find("crash.nx0: "), std::string::npos) << output_;
  EXPECT_EQ(run("--repair '" + named + "'"), 0) << output_;
  EXPECT_NE(output_.find(named + ": keine Fehler, 57 Datensätze\n"), std::string::npos) << output_;
  for (const char* file : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
    std::vector<uint8_t> bytes = fileBytes(folder / file);
    ASSERT_GT(bytes.size(), 65u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), file);  // the header's name field
  }
  fs::current_path(folder);
  int16_t h = btOpen(kCrashBase);
  ASSERT_GT(h, 0);
  EXPECT_EQ(contentOf(h), content_);
  EXPECT_EQ(btClose(h), 1);
  EXPECT_EQ(run("'" + (folder / "missing" / "crash").string() + "'"), 1);
  EXPECT_NE(output_.find("Diesen Ordner gibt es nicht."), std::string::npos) << output_;
}

TEST_F(VenraCheck, RepairRebuildsDamagedIndicesFromTheRecords) {
  using Damage = std::function<void()>;
  struct Case {
    const char* what;
    Damage damage;
  };
  const Case cases[] = {
      {"index files deleted",
       [] {
         fs::remove("crash.nx0");
         fs::remove("crash.nx2");
       }},
      {"index truncated", [] { fs::resize_file("crash.nx1", 700); }},
      {"index scrambled",
       [] {
         std::vector<uint8_t> bytes = fileBytes("crash.nx2");
         for (size_t i = 158; i < bytes.size(); i += 7) bytes[i] ^= 0x5A;
         writeFileBytes("crash.nx2", bytes);
       }},
      {"header scrambled",
       [] {
         std::vector<uint8_t> bytes = fileBytes("crash.nx0");
         for (size_t i = 66; i < 158; ++i) bytes[i] = 0xFF;
         writeFileBytes("crash.nx0", bytes);
       }},
      {"marks left without a journal",
       [] {
         for (const char* name : {"crash.dt", "crash.nx0", "crash.nx1"}) {
           std::vector<uint8_t> bytes = fileBytes(name);
           bytes[90] = 1;
           writeFileBytes(name, bytes);
         }
       }},
      {"data free list broken",
       [] {
         std::vector<uint8_t> bytes = fileBytes("crash.dt");
         bytes[72] = 0x33;  // head names a live record
         writeFileBytes("crash.dt", bytes);
       }},
  };
  const Snapshot sound = takeSnapshot();
  for (const Case& c : cases) {
    restoreSnapshot(sound);
    dropEngineState();
    c.damage();
    RepairResult result = repairDatabase(kCrashBase);
    EXPECT_TRUE(result.done) << c.what << "\n" << result.report;
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << c.what << ": " << btErrorText();
    EXPECT_EQ(lioCheckIntegrity(h), "") << c.what;
    EXPECT_EQ(contentOf(h), content_) << c.what;
    // The rebuilt free list gives released records out again before the file grows.
    CrashRecord r = crashRecord(1000);
    EXPECT_EQ(btAdd(h, r.bytes), 1);
    EXPECT_LE(btRecNum(h, nullptr), 60) << c.what;
    btClose(h);
  }
  restoreSnapshot(sound);
  fs::remove("crash.nx1");
  EXPECT_EQ(run("--repair crash"), 0);
  EXPECT_NE(output_.find("crash.nx1: neu aufgebaut mit 57 Schlüsseln"), std::string::npos)
      << output_;
  EXPECT_NE(output_.find("crash: keine Fehler, 57 Datensätze"), std::string::npos) << output_;
}

TEST_F(VenraCheck, RepairRefusesADataFileItCannotRead) {
  std::vector<uint8_t> bytes = fileBytes("crash.dt");
  bytes[70] = bytes[76] = 0;
  bytes[71] = bytes[77] = 0;
  writeFileBytes("crash.dt", bytes);
  RepairResult result = repairDatabase(kCrashBase);
  EXPECT_FALSE(result.done);
  EXPECT_NE(result.report.find("Es lässt sich nichts reparieren."), std::string::npos)
      << result.report;
  EXPECT_EQ(fileBytes("crash.dt"), bytes);
}

// Runs venra-check --repair on the crash database and kills it with SIGKILL after `delay`
// (unless it ended before). True when it was killed.
bool repairKilledAfter(std::chrono::microseconds delay) {
  char program[] = VENRA_CHECK_PROGRAM;
  char repair[] = "--repair";
  char base[] = "crash";
  char* argv[] = {program, repair, base, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// kill -9 at random moments of --repair: a sound database is sound with every record at the
// next open, whatever moment the kill hit; a damaged one is finished by a second run. A handful
// of trials by default; VENRA_REPAIR_KILL_TRIALS sets how many (the README names it).
TEST_F(VenraCheck, ARepairKilledAtAnyMomentLosesNothingAndASecondRunFinishes) {
  int16_t h = btOpen(kCrashBase);
  for (int i = 60; i < 4000; ++i) {
    CrashRecord r = crashRecord(i);
    ASSERT_EQ(btAdd(h, r.bytes), 1);
  }
  for (int i = 100; i < 4000; i += 13) {
    CrashRecord r = crashRecord(i);
    ASSERT_EQ(btRead(h, r.bytes), 1);
    ASSERT_EQ(btDelete(h), 1);
  }
  const Content expected = contentOf(h);
  ASSERT_EQ(btClose(h), 1);
  dropEngineState();
  const Snapshot sound = takeSnapshot();
  std::vector<uint8_t> scrambled = sound.at("crash.nx2");
  for (size_t i = 158; i < scrambled.size(); i += 11) scrambled[i] ^= 0x5A;

  // How long a whole repair takes here; the kills fall anywhere in that time and a bit after.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run("--repair crash"), 0) << output_;
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  const char* asked = std::getenv("VENRA_REPAIR_KILL_TRIALS");
  const int trials = asked != nullptr ? std::max(1, std::atoi(asked)) : 6;
  std::mt19937 random(12);
  int killed = 0, unsoundAfterKill = 0, recordsLost = 0;
  for (int t = 0; t < trials; ++t) {
    const bool damaged = t % 2 == 1;
    restoreSnapshot(sound);
    if (damaged) writeFileBytes("crash.nx2", scrambled);
    dropEngineState();
    const auto delay = std::chrono::microseconds(random() % (whole.count() * 5 / 4 + 1));
    killed += repairKilledAfter(delay);
    if (!damaged) {
      // The next open, as the program would make it.
      h = btOpen(kCrashBase);
      const bool sound = h > 0 && lioCheckIntegrity(h).empty() && contentOf(h) == expected;
      unsoundAfterKill += !sound;
      if (h > 0) btClose(h);
      dropEngineState();
    }
    EXPECT_EQ(run("--repair crash"), 0) << "trial " << t << "\n" << output_;
    dropEngineState();
    h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << "trial " << t << ": " << btErrorText();
    EXPECT_EQ(lioCheckIntegrity(h), "") << "trial " << t;
    const Content after = contentOf(h);
    for (const std::string& record : expected.records) {
      recordsLost +=
          std::find(after.records.begin(), after.records.end(), record) == after.records.end();
    }
    btClose(h);
    dropEngineState();
  }
  EXPECT_EQ(unsoundAfterKill, 0);
  EXPECT_EQ(recordsLost, 0);
  std::printf(
      "repair kills: %d trials, %d killed before the end, %d unsound opens, %d records lost\n",
      trials, killed, unsoundAfterKill, recordsLost);
}

// The tool on a database another program has open, on a journal of another database and on a
// FIFO in place of a file: refused or set aside, never applied, never hanging.
TEST_F(VenraCheck, RefusesADatabaseInUseAndTrustsNoForeignFile) {
  OtherProgram first(700);
  ASSERT_TRUE(first.ready());
  Snapshot live = takeSnapshot();
  for (const char* arguments : {"crash", "--dump crash", "--repair crash"}) {
    EXPECT_EQ(run(arguments), 1) << arguments;
    EXPECT_NE(output_.find("crash: Die Datenbank wird gerade von einem anderen Programm benutzt"),
              std::string::npos)
        << arguments << ": " << output_;
    EXPECT_EQ(takeSnapshot(), live) << arguments;
  }
  EXPECT_TRUE(first.finish());
  EXPECT_EQ(run("crash"), 0);
  EXPECT_EQ(output_, "crash: keine Fehler, 58 Datensätze\n");

  // A journal whose first entry is sound but that belongs to a database of another schema.
  const Snapshot sound = takeSnapshot();
  std::vector<uint8_t> foreign;
  {
    const KeySpec keys[] = {{0, 5}, {-1, 0}};
    ASSERT_EQ(btCreate("other", 20, keys, 0), 1);
    int16_t h = btOpen("other");
    std::vector<uint8_t> record(20, 'q');
    ASSERT_EQ(btAdd(h, record.data()), 1);
    dropEngineState();
    foreign = fileBytes("other.jn");
  }
  writeFileBytes("crash.jn", foreign);
  EXPECT_EQ(run("crash"), 0);
  EXPECT_EQ(output_,
            "Protokoll: gehörte nicht zu dieser Datenbank; beiseitegelegt als crash.jn.bad\n"
            "crash: keine Fehler, 58 Datensätze\n");
  EXPECT_EQ(fileBytes("crash.jn.bad"), foreign);
  fs::remove("crash.jn.bad");
  EXPECT_EQ(takeSnapshot(), sound);

  fs::remove("crash.nx1");
  ASSERT_EQ(::mkfifo("crash.nx1", 0644), 0);
  EXPECT_EQ(run("crash"), 1);
  EXPECT_EQ(output_, "crash: crash.nx1 ist ein Verweis oder eine besondere Datei.\n");
  EXPECT_EQ(run("--dump crash"), 0);
  EXPECT_NE(output_.find("crash.nx1: lässt sich nicht öffnen"), std::string::npos) << output_;
}

}  // namespace
}  // namespace venra::engine::test
