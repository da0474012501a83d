// Saves in the window while the disk runs full: a small file system of its own (a tmpfs mounted
// by the test itself; skipped with the reason where mounting is not allowed) and
// a file-size limit. Every save the user was told of as done is there after the next start,
// every failure is told and keeps the typed record in the form, and the database opens sound.
// VENRA_WINDOW_DISK_TRIALS sets the number of trials of each kind (default 3).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "app/form_save.h"
#include "app/form_text.h"
#include "app/tests/form_fixture.h"
#include "engine/integrity_check.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/small_disk.h"

namespace venra::app::test {
namespace {

namespace fs = std::filesystem;
using platform::kIdYes;

constexpr int kMatchcode = 199, kNachname = 200, kOrt = 206;

enum class Squeeze { kFullDisk, kFileSizeLimit };

void PrintTo(Squeeze s, std::ostream* out) {
  *out << (s == Squeeze::kFullDisk ? "full disk" : "file-size limit");
}

// Writes "filler" until the disk is full, then gives back `slack` bytes.
void fillDisk(std::size_t slack) {
  {
    std::ofstream out("filler", std::ios::binary | std::ios::trunc);
    std::vector<char> block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  const uintmax_t size = fs::file_size("filler");
  fs::resize_file("filler", size > slack ? size - slack : 0);
}

uint64_t largestFile() {
  uint64_t largest = 0;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.is_regular_file()) largest = std::max<uint64_t>(largest, entry.file_size());
  return largest;
}

class FormFullDisk : public FormTest, public ::testing::WithParamInterface<Squeeze> {
 protected:
  void SetUp() override {
    fs::create_directory("disk");
    fs::current_path("disk");
    if (GetParam() == Squeeze::kFullDisk) {
      std::string why;
      if (!venra::test::mountSmallDisk("512k", why)) {
        fs::current_path("..");
        GTEST_SKIP() << "skipped: " << why;
      }
      mounted_ = true;
      fs::current_path(fs::current_path());  // onto the small disk, not the folder below it
    }
    FormTest::SetUp();
  }
  void TearDown() override {
    if (!mounted_ && GetParam() == Squeeze::kFullDisk) return;
    FormTest::TearDown();
    limit_.reset();
    fs::current_path("..");
    if (mounted_) umount2("disk", MNT_DETACH);
  }

  void tighten(std::size_t slack) {
    if (GetParam() == Squeeze::kFullDisk) {
      fillDisk(slack);
    } else {
      limit_ = std::make_unique<venra::test::FileSizeLimit>(largestFile() + slack / 4);
    }
  }
  void release() {
    limit_.reset();
    std::error_code ignored;
    fs::remove("filler", ignored);
  }

  std::unique_ptr<venra::test::FileSizeLimit> limit_;
  bool mounted_ = false;
};

TEST_P(FormFullDisk, EverySaveToldAsDoneIsThereAfterTheNextStart) {
  const char* asked = std::getenv("VENRA_WINDOW_DISK_TRIALS");
  const int trials = asked != nullptr ? std::max(1, std::atoi(asked)) : 3;
  std::mt19937 random(GetParam() == Squeeze::kFullDisk ? 7 : 8);
  int told = 0, failedSaves = 0, lost = 0, storedThoughFailed = 0, unopenable = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // A fresh database with a few addresses and the matchcode's catalogue record.
    storeClose(program().storeHandle);
    for (const char* f : {"adrdaten.dt", "adrdaten.nx0", "adrdaten.nx1", "adrdaten.nx2"})
      fs::remove(f);
    ASSERT_EQ(createAddressDatabase(), 1);
    program().storeHandle = storeOpen(kDatabaseName);
    ASSERT_GT(program().storeHandle, 0);
    storeCatalogue("KUNDE");
    std::map<std::string, std::string> saved;  // Nachname -> Ort, as the user was told
    for (int i = 0; i < 5; ++i) {
      const std::string name = "Alt" + std::to_string(i);
      store({"KUNDE", name, "", "", ""});
      saved[name] = "";
    }
    open();
    tighten(random() % 24000);

    // Saves until three have failed: new addresses, and now and then an overwrite.
    int failures = 0;
    for (int i = 0; i < 400 && failures < 3; ++i) {
      const bool overwrite = i % 4 == 3;
      const std::string name = overwrite ? std::next(saved.begin(), random() % saved.size())->first
                                         : "Neu" + std::to_string(trial) + "-" + std::to_string(i);
      const std::string ort = "Ort" + std::to_string(i);
      type(kMatchcode, "KUNDE");
      type(kNachname, name);
      type(kOrt, ort);
      platform::ScriptedMessageBoxes boxes([](const platform::MessageBoxCall& call) {
        return call.text == kOverwriteQuestion ? kIdYes : platform::kIdOk;
      });
      click(form::kSave);
      std::vector<std::string> texts = boxes.texts();
      if (overwrite && !texts.empty() && texts.front() == kOverwriteQuestion)
        texts.erase(texts.begin());
      if (texts.empty()) {
        EXPECT_EQ(shown(kNachname), "");  // done: the form is empty for the next one
        saved[name] = ort;
        ++told;
      } else {
        ++failures;
        ++failedSaves;
        EXPECT_TRUE(texts.front() == kAddFailedText || texts.front() == kRewriteFailedText)
            << texts.front();
        EXPECT_EQ(shown(kNachname), name);  // the typed record stays for another try
        EXPECT_EQ(shown(kOrt), ort);
      }
    }
    EXPECT_EQ(failures, 3) << "the space never ran out";

    // The user ends the program; space comes back later; the next start.
    form_->dialog->destroy();
    platform::processPendingMessages();
    form_.reset();
    {
      platform::ScriptedMessageBoxes closing;
      storeClose(program().storeHandle);
    }
    program().storeHandle = 0;
    release();
    platform::ScriptedMessageBoxes starting;
    program().storeHandle = storeOpen(kDatabaseName);
    if (program().storeHandle <= 0) {
      ++unopenable;
      ADD_FAILURE() << "the database does not open: " << btErrorText();
      continue;
    }
    EXPECT_TRUE(starting.texts().empty());
    EXPECT_EQ(engine::lioCheckIntegrity(program().storeHandle), "");
    btSelect(program().storeHandle, kNameKeyIndex);
    for (const auto& [name, ort] : saved) {
      AddressRecord r = recordOf({"KUNDE", name, "", "", ""});
      const bool there = storeRead(program().storeHandle, r) == 1 && fixedText(r.Ort) == ort;
      lost += !there;
      EXPECT_TRUE(there) << name << " " << ort;
    }
    const int32_t extra = count() - static_cast<int32_t>(saved.size()) - 1;  // the catalogue
    storedThoughFailed += std::max(0, extra);
    EXPECT_EQ(extra, 0);
  }
  std::printf(
      "%s in the window: %d trials, %d saves told as done, %d told as failed, "
      "records lost %d, stored though told as failed %d, unopenable %d\n",
      GetParam() == Squeeze::kFullDisk ? "full disk" : "file-size limit", trials, told, failedSaves,
      lost, storedThoughFailed, unopenable);
}

INSTANTIATE_TEST_SUITE_P(Squeezes, FormFullDisk,
                         ::testing::Values(Squeeze::kFullDisk, Squeeze::kFileSizeLimit),
                         [](const auto& info) {
                           return info.param == Squeeze::kFullDisk ? "full_disk"
                                                                   : "file_size_limit";
                         });

}  // namespace
}  // namespace venra::app::test
