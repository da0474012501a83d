// venra-check on the address database with its text store: a stale entry is found and told,
// the repair drops it and keeps every entry that still belongs to its record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/bt.h"
#include "testsupport/temp_dir.h"
#include "unitext/text_store.h"

namespace venra::unitext {
namespace {

struct CheckRun {
  int status;
  std::string output;
};

CheckRun venraCheck(const std::string& arguments) {
  const std::string command =
      std::string(VENRA_CHECK_PROGRAM) + " " + arguments + " > out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in("out.txt");
  std::stringstream text;
  text << in.rdbuf();
  return {WEXITSTATUS(status), text.str()};
}

AddressText named(const char* matchcode, const char* nachname) {
  AddressText text;
  text.fields[0] = matchcode;
  text.fields[1] = nachname;
  return text;
}

TEST(TextCheck, FindsAndDropsTheEntriesOfChangedRecords) {
  test::TempDir dir;
  ASSERT_EQ(app::createAddressDatabase(), 1);
  int16_t handle = btOpen(app::kDatabaseName);
  const AddressText kept = named("A", "Łukasz");
  const AddressText changed = named("B", "Yılmaz");
  {
    TextStoreAttachment attachment(handle, app::kDatabaseName);
    for (const auto& text : {kept, changed}) {
      app::AddressRecord record{};
      renderText(text, record);
      ASSERT_EQ(addWithText(handle, record, text), 1);
    }
  }
  ASSERT_EQ(btClose(handle), 1);
  CheckRun sound = venraCheck(app::kDatabaseName);
  EXPECT_EQ(sound.status, 0) << sound.output;
  EXPECT_NE(sound.output.find("Textspeicher: 2 Einträge, 0 veraltet, 0 beschädigt"), std::string::npos);

  // A program that knows nothing of the text store changes the second record.
  handle = btOpen(app::kDatabaseName);
  app::AddressRecord record{};
  renderText(changed, record);
  btSelect(handle, app::kNameKeyIndex);
  ASSERT_EQ(btRead(handle, &record), 1);
  std::strcpy(record.Ort, "Berlin");
  ASSERT_EQ(btWrite(handle, &record), 1);
  ASSERT_EQ(btClose(handle), 1);

  CheckRun stale = venraCheck(app::kDatabaseName);
  EXPECT_EQ(stale.status, 1) << stale.output;
  EXPECT_NE(stale.output.find("passt nicht mehr zu seinem Satz"), std::string::npos) << stale.output;
  CheckRun repaired = venraCheck(std::string("--repair ") + app::kDatabaseName);
  EXPECT_EQ(repaired.status, 0) << repaired.output;
  EXPECT_NE(repaired.output.find("Textspeicher: 1 veraltete oder beschädigte Einträge entfernt"), std::string::npos)
      << repaired.output;
  EXPECT_EQ(venraCheck(app::kDatabaseName).status, 0);

  handle = btOpen(app::kDatabaseName);
  TextStoreAttachment attachment(handle, app::kDatabaseName);
  EXPECT_EQ(btCount(textStoreHandle(handle)), 1);
  app::AddressRecord first{};
  renderText(kept, first);
  ASSERT_EQ(btRead(handle, &first), 1);
  EXPECT_EQ(currentRecordText(handle, first).fields[1], "Łukasz");
  textStoreDetach(handle);
  btClose(handle);
}

}  // namespace
}  // namespace venra::unitext
