// The text store on real engine files: texts survive a restart, a record changed behind the
// store's back falls back to its own text, a database of the old kind opens as before, and a
// kill at any point of a save leaves the old or the new text, never a mix.
#include "unitext/text_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/integrity_check.h"
#include "testsupport/temp_dir.h"
#include "unitext/address_text.h"

namespace venra::unitext {
namespace {

AddressText person(const char* matchcode, const char* nachname, const char* vorname,
                   const char* note = "") {
  AddressText text;
  text.fields[0] = matchcode;
  text.fields[1] = nachname;
  text.fields[2] = vorname;
  text.note = note;
  return text;
}

app::AddressRecord rendered(const AddressText& text) {
  app::AddressRecord record{};
  renderText(text, record);
  return record;
}

class TextStore : public testing::Test {
 protected:
  void SetUp() override { open(); }
  void TearDown() override { close(); }
  void open() {
    ASSERT_GE(app::createAddressDatabase(), 0);
    handle = btOpen(app::kDatabaseName);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(textStoreAttach(handle, app::kDatabaseName), 1);
  }
  void close() {
    if (handle <= 0) return;
    textStoreDetach(handle);
    btClose(handle);
    handle = 0;
  }
  // The text of the record found under the name key of text.
  AddressText find(const AddressText& text) {
    app::AddressRecord record = rendered(text);
    btSelect(handle, app::kNameKeyIndex);
    EXPECT_EQ(btRead(handle, &record), 1);
    return currentRecordText(handle, record);
  }

  test::TempDir dir;
  int16_t handle = 0;
};

TEST_F(TextStore, KeepsEveryNameInItsOwnLettersAcrossARestart) {
  const std::vector<AddressText> people = {person("A", "Yılmaz", "Ayşe", "Notiz: 李小龍"),
                                           person("B", "Nowak", "Łukasz"),
                                           person("C", "Dvořák", "Jiří"),
                                           person("D", "Παπαδόπουλος", "Νίκος"),
                                           person("E", "Иванова", "Юлия"),
                                           person("F", "李", "小龍"),
                                           person("G", "Müller", "Jürgen")};
  for (const auto& p : people) ASSERT_EQ(addWithText(handle, rendered(p), p), 1);
  close();
  open();
  for (const auto& p : people) EXPECT_EQ(find(p), limitText(p)) << p.fields[1];
  // Only the texts that Windows-1252 cannot hold have an entry.
  EXPECT_EQ(btCount(textStoreHandle(handle)), 6);
  EXPECT_EQ(engine::lioCheckIntegrity(textStoreHandle(handle)), "");
}

TEST_F(TextStore, ARewriteReplacesTheTextAndAFittingTextDropsTheEntry) {
  const AddressText turkish = person("A", "Yılmaz", "Ayşe");
  ASSERT_EQ(addWithText(handle, rendered(turkish), turkish), 1);
  // Same rendering, other text: the entry is replaced in place.
  const AddressText other = person("A", "Yılmaż", "Ayşe");
  find(turkish);
  ASSERT_EQ(rewriteWithText(handle, rendered(other), other), 1);
  EXPECT_EQ(find(other), other);
  // The plain spelling the rendering already is: no entry is left to bring the old one back.
  const AddressText plain = person("A", "Yilmaz", "Ayse");
  find(other);
  ASSERT_EQ(rewriteWithText(handle, rendered(plain), plain), 1);
  EXPECT_EQ(find(plain), plain);
  EXPECT_EQ(btCount(textStoreHandle(handle)), 0);
  // A delete takes the entries of its record along.
  const AddressText greek = person("B", "Νίκος", "");
  ASSERT_EQ(addWithText(handle, rendered(greek), greek), 1);
  find(greek);
  ASSERT_EQ(deleteWithText(handle), 1);
  EXPECT_EQ(btCount(textStoreHandle(handle)), 0);
}

TEST_F(TextStore, ARecordChangedBehindTheStoresBackShowsItsOwnText) {
  const AddressText text = person("A", "Łukasz", "Nowak");
  ASSERT_EQ(addWithText(handle, rendered(text), text), 1);
  app::AddressRecord record = rendered(text);
  btRead(handle, &record);
  std::strcpy(record.Vorname, "Nowak-Kowalski");
  ASSERT_EQ(btWrite(handle, &record), 1);
  ASSERT_EQ(btSync(handle), 1);
  EXPECT_EQ(currentRecordText(handle, record).fields[1], "Lukasz");
  EXPECT_EQ(currentRecordText(handle, record).fields[2], "Nowak-Kowalski");
}

TEST(TextStoreOldKind, ADatabaseWithoutTextStoreOpensAndKeepsItsBytes) {
  test::TempDir dir;
  ASSERT_EQ(app::createAddressDatabase(), 1);
  int16_t handle = btOpen(app::kDatabaseName);
  app::AddressRecord record{};
  std::strcpy(record.Matchcode, "KUNDE");
  std::strcpy(record.Nachname, "M\xfcller");
  app::buildNameKey(record);
  ASSERT_EQ(btAdd(handle, &record), 1);
  btClose(handle);
  ASSERT_FALSE(std::filesystem::exists("adrtext.dt"));

  handle = btOpen(app::kDatabaseName);
  {
    TextStoreAttachment attachment(handle, app::kDatabaseName);
    ASSERT_EQ(attachment.result(), 1);
    app::AddressRecord read{};
    ASSERT_EQ(btStart(handle, &read), 1);
    const AddressText text = currentRecordText(handle, read);
    EXPECT_EQ(text.fields[1], "Müller");
    app::AddressRecord again = read;
    renderText(text, again);
    EXPECT_EQ(std::memcmp(&again, &read, sizeof read), 0);
    ASSERT_EQ(rewriteWithText(handle, again, text), 1);
    EXPECT_EQ(btCount(textStoreHandle(handle)), 0);
  }
  btClose(handle);
}

// The versions a killed saver writes: two with the same rendering, one that fits the code
// page. A record read back must show exactly one of them, all of its fields from that one.
std::vector<AddressText> versions(const char* matchcode) {
  return {person(matchcode, "Yılmaz", "Ayşe", "eins Yılmaz"),
          person(matchcode, "Łukasz", "Jiří", "zwei Łukasz"),
          person(matchcode, "Müller", "Jürgen", "drei Müller"),
          person(matchcode, "Yılmaż", "Ayşe", "vier Yılmaż")};
}

void saveForever(int ready) {
  int16_t handle = btOpen(app::kDatabaseName);
  textStoreAttach(handle, app::kDatabaseName);
  const auto main = versions("HAUPT");
  const auto added = versions("NEU");
  [[maybe_unused]] auto signalled = write(ready, "x", 1);
  for (std::size_t k = 1;; ++k) {
    app::AddressRecord record = rendered(main[(k - 1) % main.size()]);
    btSelect(handle, app::kMatchcodeIndex);
    std::strcpy(record.Matchcode, "HAUPT");
    if (btRead(handle, &record) == 1) {
      const AddressText& next = main[k % main.size()];
      rewriteWithText(handle, rendered(next), next);
    }
    addWithText(handle, rendered(added[k % added.size()]), added[k % added.size()]);
  }
}

void expectOneVersion(int16_t handle, const app::AddressRecord& record) {
  const AddressText text = currentRecordText(handle, record);
  const std::string matchcode(app::fieldText(record, 0));
  const auto allowed = versions(matchcode.c_str());
  bool found = false;
  for (const auto& v : allowed) found = found || v == text;
  EXPECT_TRUE(found) << "mixed text: " << text.fields[1] << " / " << text.fields[2];
  const app::AddressRecord again = rendered(text);
  EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0) << text.fields[1];
}

TEST(TextStoreKill, AKillAtAnyPointOfASaveLeavesTheOldOrTheNewText) {
  test::TempDir dir;
  {
    ASSERT_EQ(app::createAddressDatabase(), 1);
    int16_t handle = btOpen(app::kDatabaseName);
    TextStoreAttachment attachment(handle, app::kDatabaseName);
    const AddressText first = versions("HAUPT")[0];
    ASSERT_EQ(addWithText(handle, rendered(first), first), 1);
    textStoreDetach(handle);
    btClose(handle);
  }
  std::mt19937 random(22);
  for (int round = 0; round < 40; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      saveForever(pipeEnds[1]);
      _exit(0);
    }
    close(pipeEnds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);
    close(pipeEnds[0]);
    usleep(std::uniform_int_distribution<int>(0, 30000)(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    int16_t handle = btOpen(app::kDatabaseName);
    ASSERT_GT(handle, 0) << btErrorText();
    TextStoreAttachment attachment(handle, app::kDatabaseName);
    ASSERT_EQ(attachment.result(), 1);
    ASSERT_EQ(engine::lioCheckIntegrity(textStoreHandle(handle)), "");
    app::AddressRecord record{};
    int checked = 0;
    for (int16_t r = btStart(handle, &record); r == 1 && checked < btCount(handle);
         r = btNext(handle, &record), ++checked) {
      expectOneVersion(handle, record);
    }
    EXPECT_GE(checked, 1);
    textStoreDetach(handle);
    btClose(handle);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace venra::unitext
