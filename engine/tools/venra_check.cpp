// venra-check: checks, shows or repairs a database of the record store.
//   venra-check <base name>            runs the integrity checker; exit status 0 only when sound
//   venra-check --dump <base name>     prints headers, header record, trees and free lists
//   venra-check --repair <base name>   rebuilds the indices and the free list from the records
//   venra-check --help                 the German usage text
// The base name may lie in another folder (a path); the tool then works in that folder.
// For the address database the text store beside it is checked too, and repaired: its own
// files rebuilt, and its entries that belong to no record with their bytes dropped.
// Everything it prints is German: the engine's own texts pass through userMessage.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/bt_signals.h"
#include "engine/database_lock.h"
#include "engine/integrity_check.h"
#include "engine/tools/check_command_line.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_folder.h"
#include "engine/tools/database_repair.h"
#include "engine/user_message.h"
#include "unitext/text_check.h"
#include "unitext/text_entry.h"
#include "unitext/text_store.h"

namespace {

using venra::engine::userMessage;
using venra::engine::userReport;

// The text store's base name when base is the address database and the store is there.
std::string textStoreOf(const std::string& base) {
  if (std::filesystem::path(base).filename() != venra::app::kDatabaseName) return {};
  std::string text = venra::unitext::textStoreBaseName(base.c_str());
  return std::filesystem::exists(text + ".dt") ? text : std::string();
}

// Checks (or with drop, cleans) the text store's entries against the open address database.
bool checkTextEntries(int16_t h, const std::string& base, bool drop) {
  if (!venra::app::isAddressDatabase(h)) return true;
  venra::unitext::TextStoreAttachment attachment(h, base.c_str());
  if (attachment.result() != 1) {
    std::printf("Textspeicher: %s\n", userMessage(btErrorText()).c_str());
    return false;
  }
  std::string problems = venra::engine::lioCheckIntegrity(venra::unitext::textStoreHandle(h));
  std::printf("%s", userReport(problems).c_str());
  venra::unitext::TextStoreCheck result = venra::unitext::checkTextStore(h, drop);
  std::printf("%s", userReport(result.report).c_str());
  return problems.empty() && (drop || result.sound());
}

// named: the database as the command line named it, for the messages; base: its base name in
// the working folder.
int check(const std::string& named, const std::string& base) {
  int16_t h = btOpen(base.c_str());
  if (h <= 0) {
    std::printf("%s: %s\n", named.c_str(), userMessage(btErrorText()).c_str());
    return 1;
  }
  if (btLastRecovery() == 3) {
    std::printf("Protokoll: gehörte nicht zu dieser Datenbank; beiseitegelegt als %s.jn.bad\n",
                named.c_str());
  }
  std::string problems = venra::engine::lioCheckIntegrity(h);
  int32_t count = btCount(h);
  const bool textSound = textStoreOf(base).empty() || checkTextEntries(h, base, false);
  btClose(h);
  if (!problems.empty()) std::printf("%s", userReport(problems).c_str());
  if (!problems.empty() || !textSound) return 1;
  std::printf("%s: keine Fehler, %d Datensätze\n", named.c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  btIgnoreFileSizeSignal();
  using venra::engine::CheckMode;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const venra::engine::CheckCommand command = venra::engine::parseCheckCommandLine(arguments);
  if (command.mode == CheckMode::kHelp) {
    std::fwrite(venra::engine::kCheckHelpText.data(), 1, venra::engine::kCheckHelpText.size(),
                stdout);
    return 0;
  }
  if (command.mode == CheckMode::kUsage) {
    std::fwrite(venra::engine::kCheckUsageText.data(), 1, venra::engine::kCheckUsageText.size(),
                stderr);
    return 2;
  }
  const std::string& named = command.database;
  std::optional<std::string> base = venra::engine::enterDatabaseFolder(named);
  if (!base) return 1;
  if (command.mode == CheckMode::kCheck) return check(named, *base);
  // Nothing is read or changed while another program has the database open.
  venra::engine::DatabaseLockHold lock(base->c_str());
  if (lock.result() == venra::engine::LockResult::InUse) {
    std::printf("%s: %s\n", named.c_str(), userMessage(venra::engine::kInUseText).c_str());
    return 1;
  }
  if (command.mode == CheckMode::kDump) {
    std::printf("%s", venra::engine::dumpDatabase(base->c_str()).c_str());
    return 0;
  }
  venra::engine::RepairResult result = venra::engine::repairDatabase(base->c_str());
  std::printf("%s", result.report.c_str());
  if (!result.done) return 1;
  if (const std::string text = textStoreOf(*base); !text.empty()) {
    venra::engine::RepairResult textResult = venra::engine::repairDatabase(text.c_str());
    std::printf("%s", textResult.report.c_str());
    if (!textResult.done) return 1;
    int16_t h = btOpen(base->c_str());
    const bool cleaned = h > 0 && checkTextEntries(h, *base, true);
    if (h > 0) btClose(h);
    if (!cleaned) return 1;
  }
  return check(named, *base);
}
