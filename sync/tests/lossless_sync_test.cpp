// Cards that other clients wrote keep everything they hold through changes here: a real
// Radicale server, the cards compared property by property by vobject, outside our code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "sync/tests/foreign_cards.h"
#include "sync/tests/two_machines.h"

namespace venra::test {
namespace {

// The card's properties as vobject reads them: name -> each property written again.
std::multimap<std::string, std::string> propertiesOf(const std::string& card,
                                                     const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "card.vcf";
  std::ofstream(file, std::ios::binary) << card;
  const std::string command =
      std::string("/usr/bin/python3 ") + VENRA_CARD_PEER + " " + file.string() + " 2>&1";
  std::multimap<std::string, std::string> properties;
  FILE* out = popen(command.c_str(), "r");
  std::string text;
  char buf[4096];
  while (out && std::fgets(buf, sizeof buf, out)) text += buf;
  if (out) EXPECT_EQ(pclose(out), 0) << text;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    properties.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return properties;
}

// The names of the properties that differ between two cards.
std::set<std::string> differing(const std::multimap<std::string, std::string>& a,
                                const std::multimap<std::string, std::string>& b) {
  std::set<std::string> names;
  std::multiset<std::pair<std::string, std::string>> left(a.begin(), a.end()),
      right(b.begin(), b.end());
  for (const auto& p : left)
    if (left.count(p) != right.count(p)) names.insert(p.first);
  for (const auto& p : right)
    if (left.count(p) != right.count(p)) names.insert(p.first);
  return names;
}

TEST_F(TwoMachines, AChangeHereChangesThatPropertyOfTheServersCardOnly) {
  server.putCard("phone.vcf", phoneCard());
  server.putCard("desk.vcf", desktopCard());
  syncOk(a);
  struct Case {
    std::string card, nachname;
    int field;
    std::string value;  // Windows-1252, as the record holds it
    std::set<std::string> changed;
  };
  const std::string simic = "\x8aimic";  // "Šimić" as the record renders it
  const std::string dvorak = "Dvor\xe1k";
  const std::vector<Case> cases = {
      {"phone.vcf", simic, 6, "Berlin", {"ADR"}},
      {"phone.vcf", simic, 7, "0221 99", {"TEL"}},
      {"phone.vcf", simic, 11, "Chirurgin", {"TITLE"}},
      {"phone.vcf", simic, 0, "KUNDE", {"CATEGORIES"}},
      {"phone.vcf", simic, 17, "Kurz und neu", {"NOTE"}},
      {"desk.vcf", dvorak, 4, "Hlavn\xed 2", {"ADR"}},
      {"desk.vcf", dvorak, 8, "+49 30 9", {"TEL"}},
      {"desk.vcf", dvorak, 12, "Firma s.r.o., V\xfdvoj, Frontend", {"ORG"}},
      {"desk.vcf", dvorak, 3, "08.06.1975", {"BDAY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card + " field " + std::to_string(c.field));
    const auto before = propertiesOf(server.getCard(c.card), dir.path());
    ASSERT_GT(before.size(), 15u);
    a.setField(c.nachname, c.field, c.value);
    syncOk(a);
    const std::string card = server.getCard(c.card);
    EXPECT_EQ(differing(before, propertiesOf(card, dir.path())), c.changed) << card;
  }
  // The other machine sees the same, and the servers' cards stay as they are after its run.
  syncOk(b);
  const std::string phone = server.getCard("phone.vcf");
  EXPECT_EQ(b.field(simic, 6), "Berlin");
  EXPECT_EQ(b.field(simic, 17), "Kurz und neu");
  syncOk(b);
  EXPECT_EQ(server.getCard("phone.vcf"), phone);
}

// Another client changes the card between our listing and our upload: the upload is refused
// (412), the card is fetched and merged, and the merge goes up.
TEST_F(TwoMachines, ACardChangedJustBeforeTheUploadIsMergedAndSentAgain) {
  Proxy proxy{server.rootUrl(), dir.path() / "proxy"};
  const std::string book = proxy.url() + kSyncUser + "/adressen/";
  a.add({"Eilig", "Emma", "Altdorf", "alte Notiz"});
  ASSERT_EQ(a.sync(book).exitCode, 0);
  a.change("Eilig", "Neudorf", "alte Notiz");
  proxy.changeBeforePut("NOTE:alte Notiz", "NOTE:neue Notiz");
  Machine::Result run = a.sync(book);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("1 hochgeladen"), std::string::npos) << run.output;
  int puts = 0;
  for (const std::string& r : proxy.requests()) puts += r.rfind("PUT ", 0) == 0;
  EXPECT_EQ(puts, 3);  // the first run's, the refused one and the one after the merge
  EXPECT_EQ(a.people(), (std::vector<Address>{{"Eilig", "Emma", "Neudorf", "neue Notiz"}}));
  const std::string card = server.storedCards().at(0);
  EXPECT_NE(card.find("Neudorf"), std::string::npos) << card;
  EXPECT_NE(card.find("neue Notiz"), std::string::npos) << card;
}

}  // namespace
}  // namespace venra::test
