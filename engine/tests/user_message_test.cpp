// The engine's messages as the tools show them: German, without the names of engine calls.
#include "engine/user_message.h"

#include <gtest/gtest.h>

#include "engine/bt.h"
#include "engine/database_lock.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

TEST(UserMessage, EngineTextsBecomeGermanWithTheirDetails) {
  const struct {
    const char* engine;
    const char* german;
  } cases[] = {
      {"btOpen: could not open data file (ADRESSEN.dt)",
       "Die Datendatei ADRESSEN.dt lässt sich nicht öffnen."},
      {"btOpen: could not recover: ADRESSEN.jn is a link or special file",
       "Die Datenbank ließ sich nicht wiederherstellen: ADRESSEN.jn ist ein Verweis oder eine "
       "besondere Datei."},
      {"btRead: read failed on record #-12\n", "Satz -12 ist nicht lesbar."},
      {"btFind: key '' not found.", "Der Schlüssel '' ist nicht vorhanden."},
      {"index 2: node 7 holds 3 keys (a node below the root needs 7 ... 14)",
       "Index 2: Knoten 7 hat 3 Schlüssel (ein Knoten unter der Wurzel braucht 7 bis 14)."},
      {"data file: the free list reaches record 9 twice",
       "Datendatei: Die Freiliste erreicht Satz 9 zweimal."},
      {"adrtext: entry 00000012: its record is gone",
       "Textspeicher: Eintrag 00000012 gehört zu einem gelöschten Satz."},
      // Unknown texts and internal names never reach the user as they are.
      {"btOpen: something new", "Die Datenbank meldet einen unerwarteten Fehler."},
      {"index x: node 7 is reached twice", "index x: Knoten 7 wird zweimal erreicht."},
      {"", "Die Datenbank meldet einen unerwarteten Fehler."},
  };
  for (const auto& c : cases) EXPECT_EQ(userMessage(c.engine), c.german) << c.engine;
  EXPECT_EQ(userMessage(std::string("btOpen: ") + kInUseText),
            "Die Datenbank wird gerade von einem anderen Programm benutzt.");
}

TEST(UserMessage, AReportIsTranslatedLineByLine) {
  EXPECT_EQ(userReport("index 0: node 3 is reached twice\n12 more problems\n"),
            "Index 0: Knoten 3 wird zweimal erreicht.\n12 weitere Probleme\n");
  EXPECT_EQ(userReport(""), "");
}

// A real failure of the engine, as btErrorText gives it (in a folder of the test's own).
class UserMessageOfEngine : public test::EngineTest {};

TEST_F(UserMessageOfEngine, TheEnginesOwnErrorTextIsFound) {
  EXPECT_LE(btOpen("no-such-database"), 0);
  EXPECT_EQ(userMessage(btErrorText()),
            "Die Datendatei no-such-database.dt lässt sich nicht öffnen.");
}

}  // namespace
}  // namespace venra::engine
