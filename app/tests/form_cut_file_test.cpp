// The address file cut short by another program while the window is open (a backup tool,
// "> adrdaten.dt"): a save then fails with the program's own message and keeps the typed record
// in the form, the program lives on, and with the file put back every address saved before is
// there at the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/form_text.h"
#include "app/tests/form_fixture.h"
#include "engine/integrity_check.h"

namespace venra::app::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMatchcode = 199, kNachname = 200;
constexpr const char* kDataFile = "adrdaten.dt";

std::string fileText(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FormCutFile : public FormTest {};

TEST_F(FormCutFile, ASaveAfterTheFileWasCutShortFailsAndLosesNothingSaved) {
  storeCatalogue("KUNDE");
  for (int i = 0; i < 300; ++i) store({"KUNDE", "Alt" + std::to_string(i), "", "", ""});
  const int32_t before = count();
  const std::string saved = fileText(kDataFile);
  open();
  // Some records read, through the file's map (steps that move: the form's status stays as
  // the next test expects it).
  AddressRecord r{};
  btSelect(program().storeHandle, kNameKeyIndex);
  ASSERT_EQ(btStart(program().storeHandle, &r), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(btNext(program().storeHandle, &r), 1);

  // Another program cuts the file to its first bytes.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::truncate(kDataFile, 200) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  type(kMatchcode, "KUNDE");
  type(kNachname, "Neu");
  {
    platform::ScriptedMessageBoxes boxes;
    click(form::kSave);
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().front(), kAddFailedText);
  }
  EXPECT_EQ(shown(kNachname), "Neu");  // the typed record stays for another try

  // The program ends; the other program puts the file back; the next start.
  form_->dialog->destroy();
  platform::processPendingMessages();
  form_.reset();
  {
    platform::ScriptedMessageBoxes closing;
    storeClose(program().storeHandle);
  }
  std::ofstream(kDataFile, std::ios::binary | std::ios::trunc) << saved;
  platform::ScriptedMessageBoxes starting;
  program().storeHandle = storeOpen(kDatabaseName);
  ASSERT_GT(program().storeHandle, 0) << btErrorText();
  EXPECT_EQ(engine::lioCheckIntegrity(program().storeHandle), "");
  EXPECT_EQ(count(), before);
  // A step that moves: the engine's status as the tests after this one expect it.
  btSelect(program().storeHandle, kNameKeyIndex);
  btStart(program().storeHandle, &r);
  btNext(program().storeHandle, &r);
}

}  // namespace
}  // namespace venra::app::test
