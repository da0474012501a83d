// Two machines (program working folders) kept equal through a real Radicale server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <set>

#include "sync/tests/two_machines.h"
#include "sync/tools/sync_command_line.h"
#include "testsupport/temp_dir.h"
#include "wastebasket/wastebasket.h"

namespace venra::test {
namespace {

TEST_F(TwoMachines, AddsChangesAndDeletesReachTheOtherMachine) {
  a.add({"M\xfcller", "Hans", "K\xf6ln", "Notiz mit Umlaut \xe4"});
  a.add({"Schmitz", "Eva", "Bonn", ""});
  a.add({"Weber", "Karl", "Aachen", "a;b,c\\d"});
  syncOk(a);
  syncOk(b);
  expectEqual(3);
  // The server's copy read from outside our code: UTF-8, one card per contact.
  bool found = false;
  for (const std::string& card : server.storedCards()) {
    found |= card.find("M\xc3\xbcller") != std::string::npos;
  }
  EXPECT_TRUE(found);

  a.change("Schmitz", "Berlin", "umgezogen");
  a.remove("Weber");
  syncOk(a);
  syncOk(b);
  expectEqual(2);
  EXPECT_EQ(b.people()[1], (Address{"Schmitz", "Eva", "Berlin", "umgezogen"}));
  // The contact deleted on the other machine went into this one's wastebasket.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(b.folder());
  const std::vector<wastebasket::TrashEntry> kept = wastebasket::wastebasketEntries();
  std::filesystem::current_path(here);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_STREQ(kept[0].record.Nachname, "Weber");
  EXPECT_EQ(kept[0].origin, wastebasket::Origin::kSync);

  // A second run with nothing to do changes nothing.
  Machine::Result again = b.sync(server.collectionUrl());
  EXPECT_NE(again.output.find("0 hochgeladen, 0 vom Server geholt"), std::string::npos)
      << again.output;
}

// Another client's photo on the server survives a change made here (pictures themselves are
// not synchronised).
TEST_F(TwoMachines, AChangeHereKeepsThePhotoOfTheServersCard) {
  a.add({"Foto", "Fritz", "Bonn", ""});
  syncOk(a);
  ASSERT_EQ(server.storedCards().size(), 1u);
  // A phone adds a photo: the card rewritten on the server from outside our code.
  server.addPhotoToEveryCard();
  ASSERT_NE(server.storedCards().at(0).find("PHOTO"), std::string::npos)
      << server.storedCards().at(0);
  syncOk(a);
  a.change("Foto", "Berlin", "");
  syncOk(a);
  const std::string card = server.storedCards().at(0);
  EXPECT_NE(card.find("Berlin"), std::string::npos) << card;
  EXPECT_NE(card.find("PHOTO"), std::string::npos) << card;
}

// A phone's contact has no categories: it gets the matchcode chosen for such contacts, which
// never goes to the server as a category.
TEST_F(TwoMachines, AContactWithoutCategoriesGetsTheChosenMatchcodeOnlyHere) {
  server.putCard("fremd.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:fremd-1\r\nFN:Franz Fremd\r\n"
                 "N:Fremd;Franz;;;\r\nTEL;TYPE=CELL:0170 1\r\nEND:VCARD\r\n");
  std::ofstream(a.folder() / "venra.sync") << "matchcode=PRIVAT\n";
  syncOk(a);
  syncOk(b);
  EXPECT_EQ(a.field("Fremd", 0), "PRIVAT");
  EXPECT_EQ(b.field("Fremd", 0), "KONTAKT");  // the default where none is chosen
  a.change("Fremd", "Bonn", "");
  syncOk(a);
  const std::string card = server.getCard("fremd.vcf");
  EXPECT_NE(card.find("Bonn"), std::string::npos) << card;
  EXPECT_EQ(card.find("CATEGORIES"), std::string::npos) << card;
  syncOk(b);
  EXPECT_EQ(b.field("Fremd", 0), "KONTAKT");
  EXPECT_EQ(b.people(), a.people());
}

TEST_F(TwoMachines, WithoutAPasswordTheToolSaysSoAndSendsNothing) {
  a.add({"Sicher", "Sam", "X", ""});
  Machine::Result r = a.sync(server.collectionUrl(), "");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Kein Passwort"), std::string::npos) << r.output;
  EXPECT_TRUE(server.storedCards().empty());
}

TEST_F(TwoMachines, FindsTheAddressBookFromTheServersRoot) {
  a.add({"Root", "Rita", "Trier", ""});
  syncOk(a, server.rootUrl());
  syncOk(b, server.collectionUrl());
  expectEqual(1);
}

TEST_F(TwoMachines, ChangesOnBothSidesAndConflicts) {
  a.add({"Eins", "A", "X", ""});
  a.add({"Zwei", "B", "X", ""});
  syncOk(a);
  syncOk(b);

  // Different records: both changes arrive everywhere.
  a.change("Eins", "von A", "");
  b.change("Zwei", "von B", "");
  syncOk(a);
  syncOk(b);
  syncOk(a);
  expectEqual(2);

  // The same record, different fields: one contact with both changes, no copy.
  a.change("Eins", "Ort von A", "");
  b.change("Eins", "von A", "Notiz von B");
  syncOk(a);
  Machine::Result merged = b.sync(server.collectionUrl());
  ASSERT_EQ(merged.exitCode, 0) << merged.output;
  EXPECT_NE(merged.output.find("verschiedenen Feldern"), std::string::npos) << merged.output;
  EXPECT_EQ(merged.output.find("Konflikte"), std::string::npos) << merged.output;
  syncOk(a);
  expectEqual(2);
  EXPECT_EQ(a.people()[0], (Address{"Eins", "A", "Ort von A", "Notiz von B"}));

  // The same field: the server's version becomes the record, the other is kept beside it.
  a.change("Eins", "A sagt", "");
  b.change("Eins", "B sagt", "");
  syncOk(a);
  Machine::Result conflict = b.sync(server.collectionUrl());
  ASSERT_EQ(conflict.exitCode, 0) << conflict.output;
  EXPECT_NE(conflict.output.find("Konflikte"), std::string::npos) << conflict.output;
  EXPECT_NE(conflict.output.find("A Eins"), std::string::npos) << conflict.output;
  syncOk(a);
  expectEqual(3);
  std::set<std::string> orte;
  for (const Address& p : a.people()) orte.insert(p.ort);
  EXPECT_TRUE(orte.count("A sagt") && orte.count("B sagt"));

  // One deletes what the other changed: the change wins, nothing is lost.
  a.remove("Zwei");
  b.change("Zwei", "noch da", "");
  syncOk(a);
  syncOk(b);
  syncOk(a);
  expectEqual(3);
  bool kept = false;
  for (const Address& p : a.people()) kept |= p.nachname == "Zwei" && p.ort == "noch da";
  EXPECT_TRUE(kept);
}

TEST_F(TwoMachines, ADeletedRecordsNumberReusedBeforeTheNextRun) {
  a.add({"Alt", "Otto", "X", ""});
  a.add({"Bleibt", "Bea", "X", ""});
  syncOk(a);
  syncOk(b);
  int32_t number = a.remove("Alt");
  a.add({"Neu", "Nora", "Y", ""});
  ASSERT_EQ(a.numberOf("Neu"), number) << "the engine gave the new record another number";
  syncOk(a);
  syncOk(b);
  expectEqual(2);
  for (const Address& p : b.people()) EXPECT_NE(p.nachname, "Alt");
}

TEST_F(TwoMachines, AKilledRunIsFinishedByTheNext) {
  for (int i = 0; i < 80; ++i) a.add({"Name" + std::to_string(i), "V", "Ort", ""});
  std::string partial = a.syncAndKillAt(server.collectionUrl(), "Hochladen");
  EXPECT_NE(partial.find("Hochladen"), std::string::npos);
  syncOk(a);
  std::string partialB = b.syncAndKillAt(server.collectionUrl(), "Vom Server holen");
  syncOk(b);
  expectEqual(80);
  // Killed again while both sides have work.
  a.change("Name7", "neu", "");
  a.remove("Name8");
  for (int i = 0; i < 60; ++i) b.add({"B" + std::to_string(i), "W", "Ort", ""});
  b.syncAndKillAt(server.collectionUrl(), "Hochladen");
  syncOk(b);
  syncOk(a);
  syncOk(b);
  expectEqual(139);
}

TEST_F(TwoMachines, FailuresSayWhatHappenedAndLoseNothing) {
  a.add({"Sicher", "Sam", "X", ""});
  syncOk(a);
  a.add({"Neu", "Nina", "Y", ""});
  const std::vector<Address> before = a.people();

  Machine::Result wrong = a.sync(server.collectionUrl(), "falsch");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.output.find("Anmeldung abgelehnt"), std::string::npos) << wrong.output;

  server.stop();
  Machine::Result down = a.sync(server.collectionUrl());
  EXPECT_EQ(down.exitCode, 1);
  EXPECT_NE(down.output.find("nicht erreichbar"), std::string::npos) << down.output;
  EXPECT_NE(down.output.find("der n\xc3\xa4"
                             "chste Abgleich"),
            std::string::npos)
      << down.output;
  EXPECT_EQ(a.people(), before);

  // A hostile or broken server: each answer with what the user is told.
  struct Case {
    std::string answer, told;
  };
  const std::vector<Case> cases = {
      {"\x01\x02 kein HTTP\r\n\r\n", "Der Server"},
      {"HTTP/1.1 207 Multi-Status\r\nContent-Length: 20\r\n\r\n<multistatus><respo",
       "unverst\xc3\xa4ndliche Antwort"},
      {"HTTP/1.1 207 Multi-Status\r\nContent-Length: 62\r\n\r\n<!DOCTYPE x [<!ENTITY a "
       "\"aaaa\">]><multistatus xmlns=\"DAV:\"/>",
       "DOCTYPE"},
      {"HTTP/1.1 301 Moved\r\nLocation: http://192.0.2.1/\r\nContent-Length: 0\r\n\r\n",
       "leitet auf eine andere Adresse um (http://192.0.2.1/)"},
      {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", "kein Adressbuch gefunden"},
  };
  for (const Case& c : cases) {
    GarbageServer garbage(c.answer);
    Machine::Result r = a.sync(garbage.url());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.told), std::string::npos) << r.output;
    EXPECT_EQ(a.people(), before);
  }
  // HTTPS with a certificate nobody vouches for is refused.
  GarbageServer untrusted("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", dir.path() / "tls");
  Machine::Result tls = a.sync(untrusted.url().replace(0, 4, "https"));
  EXPECT_EQ(tls.exitCode, 1);
  EXPECT_NE(tls.output.find("Zertifikat"), std::string::npos) << tls.output;

  server.start();
  syncOk(a);
  syncOk(b);
  expectEqual(2);

  // The server stops while a run uploads: the run says so, the next one finishes the work.
  for (int i = 0; i < 60; ++i) a.add({"Viele" + std::to_string(i), "V", "Ort", ""});
  Machine::Result cut = a.syncWhile(server.collectionUrl(), "Hochladen", [&] { server.stop(); });
  EXPECT_EQ(cut.exitCode, 1) << cut.output;
  EXPECT_NE(cut.output.find("Der Server ist nicht erreichbar"), std::string::npos) << cut.output;
  EXPECT_NE(cut.output.find("der n\xc3\xa4"
                            "chste Abgleich"),
            std::string::npos)
      << cut.output;
  EXPECT_EQ(a.people().size(), 62u);
  server.start();
  syncOk(a);
  syncOk(b);
  expectEqual(62);
}

// Kill -9 at random moments while both machines have work, many times over
// (VENRA_SYNC_KILL_LOOP=rounds): after every round both machines and the server hold the same
// records, each once.
TEST_F(TwoMachines, RandomKillsLoseAndDuplicateNothing) {
  const char* rounds = std::getenv("VENRA_SYNC_KILL_LOOP");
  if (rounds == nullptr) GTEST_SKIP() << "set VENRA_SYNC_KILL_LOOP to the number of rounds";
  std::mt19937 random(12345);
  std::set<std::string> expected;
  int next = 0;
  for (int round = 0; round < std::atoi(rounds); ++round) {
    // A changes and deletes only its own names, B only its own: no conflicts, so the expected
    // set of names is known.
    for (Machine* m : {&a, &b}) {
      const char side = m == &a ? 'A' : 'B';
      for (int k = 0; k < 30; ++k) {
        std::string name = std::string(1, side) + std::to_string(next++);
        m->add({name, "V", "Ort", ""});
        expected.insert(name);
      }
      std::vector<std::string> own;
      for (const std::string& n : expected) {
        if (n[0] == side) own.push_back(n);
      }
      for (int k = 0; k < 5 && own.size() > 10; ++k) {
        std::string victim = own[random() % own.size()];
        if (!expected.count(victim)) continue;
        if (random() % 2) {
          m->remove(victim);
          expected.erase(victim);
        } else {
          m->change(victim, "r" + std::to_string(round), "");
        }
      }
    }
    a.syncAndKillAfter(server.collectionUrl(), static_cast<int>(random() % 1500));
    b.syncAndKillAfter(server.collectionUrl(), static_cast<int>(random() % 1500));
    a.syncAndKillAfter(server.collectionUrl(), static_cast<int>(random() % 1500));
    syncOk(a);
    syncOk(b);
    syncOk(a);
    expectEqual(expected.size());
    std::set<std::string> names;
    for (const Address& p : a.people()) names.insert(p.nachname);
    ASSERT_EQ(names, expected) << "round " << round;
  }
}

// The first run with many addresses (VENRA_SYNC_LARGE=10000, say); the tool prints where the
// time goes.
TEST_F(TwoMachines, FirstRunWithManyAddresses) {
  const char* count = std::getenv("VENRA_SYNC_LARGE");
  if (count == nullptr) GTEST_SKIP() << "set VENRA_SYNC_LARGE to the number of addresses";
  const int n = std::atoi(count);
  a.addMany(n);
  for (Machine* m : {&a, &b}) {
    Machine::Result r = m->sync(server.collectionUrl());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::cout << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  }
  expectEqual(static_cast<std::size_t>(n));
}

// The tool speaks German: its help, its usage, and an engine refusal without internal names.
TEST(VenraSyncTool, HelpUsageAndRefusalsAreGerman) {
  TempDir folder;
  auto run = [&folder](const std::string& arguments) {
    const std::string out = (folder.path() / "out.txt").string();
    const std::string command = "cd '" + folder.path().string() + "' && echo pw | " +
                                VENRA_SYNC_TOOL + " " + arguments + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_pair(WEXITSTATUS(status), text);
  };
  auto [helpCode, help] = run("--help");
  EXPECT_EQ(helpCode, 0);
  EXPECT_EQ(help, std::string(sync::kSyncHelpText));
  for (const char* wrong : {"", "http://127.0.0.1:1/", "--help x", "-x user", "a b c"}) {
    auto [code, text] = run(wrong);
    EXPECT_EQ(code, 2) << wrong;
    EXPECT_EQ(text, std::string(sync::kSyncUsageText)) << wrong;
  }
  std::filesystem::create_symlink("/nonexistent", folder.path() / "adrdaten.dt");
  auto [code, text] = run("http://127.0.0.1:1/ anna");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "adrdaten.dt ist ein Verweis oder eine besondere Datei.\n");
}

}  // namespace
}  // namespace venra::test
