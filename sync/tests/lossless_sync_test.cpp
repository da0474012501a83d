// Cards that other clients wrote keep everything they hold through changes here: a real
// Radicale server, the cards compared property by property by vobject, outside our code.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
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
    std::string value;  // UTF-8
    std::set<std::string> changed;
  };
  const std::string simic = "\x8aimic";  // "Šimić" and "Dvořák" as the records render them
  const std::string dvorak = "Dvor\xe1k";
  const std::vector<Case> cases = {
      {"phone.vcf", simic, 6, "Berlin", {"ADR"}},
      {"phone.vcf", simic, 7, "0221 99", {"TEL"}},
      {"phone.vcf", simic, 11, "Chirurgin", {"TITLE"}},
      {"phone.vcf", simic, 0, "KUNDE", {"CATEGORIES"}},
      {"phone.vcf", simic, 17, "Kurz und neu", {"NOTE"}},
      {"desk.vcf", dvorak, 4, "Hlavn\xc3\xad 2", {"ADR"}},
      {"desk.vcf", dvorak, 8, "+49 30 9", {"TEL"}},
      {"desk.vcf", dvorak, 12, "Firma s.r.o., V\xc3\xbdvoj, Frontend", {"ORG"}},
      {"desk.vcf", dvorak, 2, "Ji\xc5\x99\xc3\xad Pavel", {"N", "FN"}},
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

TEST_F(TwoMachines, NamesKeepTheirLettersBothWays) {
  a.add({"Yilmaz", "Ayse", "Bonn", ""});
  a.setField("Yilmaz", 1, "Y\xc4\xb1lmaz");  // the record renders it "Yilmaz"
  a.setField("Yilmaz", 2,
             "Ay\xc5\x9f"
             "e");
  syncOk(a);
  const std::string card = server.storedCards().at(0);
  EXPECT_NE(card.find("N:Y\xc4\xb1lmaz;Ay\xc5\x9f"
                      "e;"),
            std::string::npos)
      << card;
  syncOk(b);
  EXPECT_EQ(b.field("Yilmaz", 1), "Y\xc4\xb1lmaz");
  // A change of letters only, even one the rendering does not show, goes both ways.
  b.setField("Yilmaz", 2,
             "\xc5\x9e"
             "ahin");
  syncOk(b);
  syncOk(a);
  EXPECT_EQ(a.field("Yilmaz", 2),
            "\xc5\x9e"
            "ahin");
  a.setField("Yilmaz", 2, "Sahin");
  syncOk(a);
  syncOk(b);
  EXPECT_EQ(b.field("Yilmaz", 2), "Sahin");
  EXPECT_EQ(b.field("Yilmaz", 1), "Y\xc4\xb1lmaz");
}

// A PNG of one colour, base64, as another client puts it into a card.
std::string pngOf(unsigned rgb) {
  QImage picture(5, 5, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(rgb));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png.toBase64().toStdString();
}

TEST_F(TwoMachines, PhotosTravelBothWays) {
  // A phone's photo becomes the record's picture on both machines.
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:foto-1\r\nFN:Fritz Foto\r\n"
      "N:Foto;Fritz;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:";
  server.putCard("foto.vcf", card + pngOf(0xFF0000) + "\r\nEND:VCARD\r\n");
  syncOk(a);
  syncOk(b);
  EXPECT_EQ(a.pictureColour("Foto"), 0xFF0000);
  EXPECT_EQ(b.pictureColour("Foto"), 0xFF0000);
  // A picture pasted here goes up as PNG and reaches the other machine.
  a.setPicture("Foto", 0x00FF00);
  syncOk(a);
  const std::string up = server.getCard("foto.vcf");
  EXPECT_NE(up.find("PHOTO;ENCODING=b;TYPE=PNG:"), std::string::npos) << up;
  EXPECT_NE(up.find("UID:foto-1"), std::string::npos) << up;
  syncOk(b);
  EXPECT_EQ(b.pictureColour("Foto"), 0x00FF00);
  // The phone changes it again; a run with nothing else to do brings it down.
  server.putCard("foto.vcf", card + pngOf(0x0000FF) + "\r\nEND:VCARD\r\n");
  syncOk(b);
  EXPECT_EQ(b.pictureColour("Foto"), 0x0000FF);
  Machine::Result again = b.sync(server.collectionUrl());
  EXPECT_NE(again.output.find("0 hochgeladen, 0 vom Server geholt"), std::string::npos)
      << again.output;
  // A record new here goes up with its picture.
  a.add({"Neu", "Nina", "Bonn", ""});
  a.setPicture("Neu", 0x123456);
  syncOk(a);
  syncOk(b);
  EXPECT_EQ(b.pictureColour("Neu"), 0x123456);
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
