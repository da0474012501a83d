// A change here goes into the server's card as that property only; the merge of two versions
// field by field.
#include "sync/card_patch.h"

#include <gtest/gtest.h>

#include <set>

#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"
#include "sync/contact_merge.h"
#include "sync/server_extras.h"
#include "sync/tests/foreign_cards.h"

namespace venra::sync {
namespace {

const SyncOptions kOptions(exchange::fieldLabelsOf(app::defaultSettings()));

using test::phoneCard;

// The raw text of each logical line, and its property name.
std::vector<std::pair<std::string, std::string>> rawLines(const std::string& card) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const exchange::VcardLine& line : exchange::unfoldVcardLinesAt(card)) {
    std::optional<exchange::ContentLine> parsed = exchange::parseContentLine(line.text);
    out.emplace_back(parsed ? parsed->name : "", card.substr(line.begin, line.end - line.begin));
  }
  return out;
}

FieldValues valuesOfCard(const std::string& card) {
  std::optional<SyncContact> c = decodeContact(card, kOptions);
  EXPECT_TRUE(c);
  return c ? c->values : FieldValues{};
}

TEST(CardPatch, AChangedFieldRewritesItsPropertyOnlyAndEverythingElseStaysByteForByte) {
  struct Case {
    int field;
    std::string value;
    std::set<std::string> touched;  // the properties that may differ
    std::string expected;           // a line the new card holds
  };
  const std::vector<Case> cases = {
      {exchange::kFieldOrt,
       "Berlin",
       {"ADR"},
       "item2.ADR;TYPE=HOME:;;Weg 1;Berlin;NRW;50667;Deutschland"},
      {exchange::kFieldPostleitzahl,
       "",
       {"ADR"},
       "item2.ADR;TYPE=HOME:;;Weg 1;K\xc3\xb6ln;NRW;;Deutschland"},
      {7, "0221 99", {"TEL"}, "TEL;TYPE=HOME:0221 99"},
      {8, "", {"TEL"}, ""},
      {10, "0221 5", {"TEL"}, "TEL;TYPE=FAX:0221 5"},
      {11, "Chirurgin", {"TITLE"}, "TITLE:Chirurgin"},
      {12, "Klinik, Chirurgie", {"ORG"}, "ORG:Klinik;Chirurgie"},
      {13, "Sparkasse", {"X-VENRA-FIELD"}, "X-VENRA-FIELD;X-LABEL=Bankverbindung:Sparkasse"},
      {exchange::kFieldMatchcode, "KUNDE", {"CATEGORIES"}, "CATEGORIES:KUNDE,Familie,Arbeit"},
      {exchange::kFieldMatchcode,
       kDefaultServerMatchcode,
       {"CATEGORIES"},
       "CATEGORIES:Familie,Arbeit"},
      {kNoteValue, "kurz; und gut", {"NOTE"}, "NOTE:kurz\\; und gut"},
      {exchange::kFieldNachname, "Meier", {"N", "FN"}, "N:Meier;Zo\xc3\xab;Maria;Dr.;PhD"},
      {exchange::kFieldAnrede, "Prof.", {"N"}, "N:\xc5\xa0imi\xc4\x87;Zo\xc3\xab;Maria;Prof.;PhD"},
      {exchange::kFieldGeburtstag, "04.05.1981", {"BDAY"}, "BDAY:1981-05-04"},
      {exchange::kFieldGeburtstag,
       "im Mai",
       {"BDAY", "X-VENRA-FIELD"},
       "X-VENRA-FIELD;X-LABEL=Geburtstag:im Mai"},
  };
  const std::string card = phoneCard();
  const FieldValues before = valuesOfCard(card);
  ASSERT_EQ(before[11], "\xc3\x84rztin");
  ASSERT_EQ(before[12], "Klinik, Kardiologie");
  ASSERT_EQ(before[0], "Freunde");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    FieldValues after = before;
    after[c.field] = c.value;
    const std::string patched = patchCard(card, after, changedValues(before, after), kOptions);
    // Read back, the card gives what the record holds now (but for the default matchcode of a
    // card with more categories: it is no category, so the next category comes first).
    if (c.value != kDefaultServerMatchcode) EXPECT_EQ(valuesOfCard(patched), after) << patched;
    if (!c.expected.empty())
      EXPECT_NE(patched.find(c.expected + "\r\n"), std::string::npos) << patched;
    // Every other line stays as it was, folding and all, in its place.
    std::vector<std::string> kept, keptAfter;
    for (const auto& [name, raw] : rawLines(card))
      if (!c.touched.count(name)) kept.push_back(raw);
    for (const auto& [name, raw] : rawLines(patched))
      if (!c.touched.count(name)) keptAfter.push_back(raw);
    EXPECT_EQ(keptAfter, kept);
  }
  // Nothing changed, nothing written.
  EXPECT_EQ(patchCard(card, before, ChangedValues{}, kOptions), card);
}

TEST(CardPatch, FieldsTheCardHadNoPropertyForAreAdded) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna\r\nN:;Anna;;;\r\nEND:VCARD\r\n";
  const FieldValues before = valuesOfCard(card);
  FieldValues after = before;
  after[exchange::kFieldOrt] = "Trier";
  after[7] = "0651 1";
  after[exchange::kFieldGeburtstag] = "01.02.1990";
  after[kNoteValue] = "neu";
  after[exchange::kFieldMatchcode] = "KUNDE";
  const std::string patched = patchCard(card, after, changedValues(before, after), kOptions);
  EXPECT_EQ(valuesOfCard(patched), after) << patched;
  EXPECT_NE(patched.find("TEL;TYPE=home,voice:0651 1\r\n"), std::string::npos) << patched;
  EXPECT_NE(patched.find("BDAY:19900201\r\n"), std::string::npos) << patched;
  EXPECT_EQ(patched.rfind("END:VCARD\r\n"), patched.size() - 11);
}

// What no field holds is listed for the user to read; what the fields hold is not.
TEST(ServerExtras, ListWhatTheCardHoldsBeyondTheFields) {
  const std::vector<std::string> lines = cardExtras(phoneCard(), kOptions);
  const std::vector<std::string> expected = {
      "Telefon (mobil): +49 170 1",
      "E-Mail (privat): zoe@example.org",
      "E-Mail (dienstlich): zoe@work.example",
      "Adresse (privat): NRW, Deutschland",
      "Adresse (dienstlich): Ring 2, Bonn, 53111, Deutschland",
      "Kategorien: Familie, Arbeit",
      "Messenger: xmpp:zoe@example.org",
      "Profil (twitter): https://x.example/zoe",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ContactMerge, ChangesOfDifferentFieldsAreMergedAndOnlyTheSameFieldConflicts) {
  FieldValues agreed;
  agreed[1] = "Alt";
  agreed[6] = "Bonn";
  agreed[kNoteValue] = "Notiz";
  FieldValues here = agreed, server = agreed;
  here[6] = "Berlin";
  server[kNoteValue] = "neue Notiz";
  MergedContact m = mergeContact(agreed, here, server);
  EXPECT_FALSE(m.conflicting());
  EXPECT_EQ(m.values[6], "Berlin");
  EXPECT_EQ(m.values[kNoteValue], "neue Notiz");

  server[6] = "Berlin";  // the same change on both sides is none
  EXPECT_FALSE(mergeContact(agreed, here, server).conflicting());
  server[6] = "Hamburg";
  m = mergeContact(agreed, here, server);
  EXPECT_TRUE(m.conflicts[6]);
  EXPECT_EQ(m.values[6], "Hamburg");
  EXPECT_EQ(m.values[kNoteValue], "neue Notiz");

  // Without an agreed version every difference is a conflict.
  m = mergeContact(std::nullopt, here, server);
  EXPECT_TRUE(m.conflicts[6]);
  EXPECT_TRUE(m.conflicts[kNoteValue]);
  EXPECT_FALSE(m.conflicts[1]);
}

}  // namespace
}  // namespace venra::sync
