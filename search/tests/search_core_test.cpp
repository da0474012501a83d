// The quick search without windows: the German folding, the matching and its ranks, and whole
// searches over real data files written by the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/form_text.h"
#include "engine/bt.h"
#include "search/data_file_snapshot.h"
#include "search/german_fold.h"
#include "search/quick_search.h"
#include "search/record_match.h"
#include "search/unicode_texts.h"
#include "testsupport/temp_dir.h"
#include "unitext/address_text.h"
#include "unitext/text_store.h"

namespace venra::search {
namespace {

using app::AddressRecord;
using app::putFixedText;

TEST(GermanFold, SpellingsOfOneNameFoldAlike) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case same[] = {
      {"Müller", "mueller"},   {"Müller", "MULLER"},     {"Straße", "strasse"},
      {"Öztürk", "oeztuerk"},  {"Çelik", "celik"},       {"Ängström", "angstrom"},
      {"Łukasz", "lukasz"},    {"Şahin", "sahin"},       {"Dvořák", "dvorak"},
      {"Œuvre", "oeuvre"},     {"030 / 12 3", "030123"}, {"+49 (30) 12-34", "+49301234"},
      {"Zoë", "zoe"},          {"GROSS", "Groß"},        {"a\tb\r\nc", "a b  c"},
  };
  for (const Case& c : same) EXPECT_EQ(foldedText(c.a), foldedText(c.b)) << c.a << " / " << c.b;
  const Case different[] = {{"Müller", "Miller"}, {"Berlin 10", "Berlin10"}, {"a-b", "ab"}};
  for (const Case& c : different) EXPECT_NE(foldedText(c.a), foldedText(c.b)) << c.a;
}

TEST(GermanFold, StoredBytesFoldAsTheirUnicodeText) {
  // "Müller Straße Œ €" in Windows-1252, and as UTF-8.
  std::string folded;
  foldCp1252("M\xfcller Stra\xdf" "e \x8c \x80", folded);
  EXPECT_EQ(folded, foldedText("Müller Straße Œ €"));
  EXPECT_EQ(folded, "muller strase o €");
  // A byte that is not UTF-8 is read as Windows-1252, never dropped.
  EXPECT_EQ(foldedText("M\xfcller"), "muller");
  EXPECT_EQ(foldedText("Жуков Σ"), "жуков σ");
}

TEST(Query, WordsAreFoldedAndNarrowingIsSound) {
  EXPECT_EQ(parseQuery("  Müller   Berlin ").words, (std::vector<std::string>{"muller", "berlin"}));
  EXPECT_TRUE(parseQuery("   ").words.empty());
  EXPECT_EQ(parseQuery("030 12").words, (std::vector<std::string>{"03012"}));
  EXPECT_TRUE(narrows(parseQuery("mülle"), parseQuery("mül")));
  EXPECT_TRUE(narrows(parseQuery("mül ber"), parseQuery("mül")));
  EXPECT_FALSE(narrows(parseQuery("mu"), parseQuery("mül")));
  EXPECT_FALSE(narrows(parseQuery("x"), parseQuery("")));
}

RecordTexts textsOf(std::initializer_list<std::pair<int, const char*>> fields) {
  RecordTexts texts;
  texts.utf8 = true;
  for (const auto& [n, text] : fields) texts.fields[n] = text;
  return texts;
}

TEST(RecordMatch, RanksAndFields) {
  constexpr int kNachname = 1, kOrt = 6, kPhone = 7, kNote = kNoteField;
  const RecordTexts record = textsOf({{0, "KUNDE"},
                                      {kNachname, "Müller-Lüdenscheidt"},
                                      {2, "Anna"},
                                      {4, "Hauptstraße 5"},
                                      {kOrt, "Berlin"},
                                      {kPhone, "030 / 12 3"},
                                      {kNote, "kennt Herrn Kaiser"}});
  std::string buffer;
  const std::string_view folded = foldRecord(record, buffer);
  struct Case {
    const char* typed;
    int rank;
    int field;
  };
  const Case cases[] = {
      {"müller", kRankLastName, kNachname},
      {"mueller berlin", kRankLastName, kNachname},
      {"berlin müller", kRankWordStart, kOrt},
      {"lüdenscheidt", kRankWordStart, kNachname},
      {"strasse", kRankAnywhere, 4},
      {"erlin", kRankAnywhere, kOrt},
      {"030123", kRankWordStart, kPhone},
      {"12 3", kRankAnywhere, kPhone},
      {"kaiser anna", kRankWordStart, kNote},
      {"müller hamburg", kNoMatch, kNachname},
      {"annaberlin", kNoMatch, -1},  // never across two fields
  };
  for (const Case& c : cases) {
    const Query query = parseQuery(c.typed);
    EXPECT_EQ(matchRank(folded, query), c.rank) << c.typed;
    EXPECT_EQ(matchedField(folded, query), c.field) << c.typed;
  }
}

// A real address database in a fresh folder, filled through the engine (texts in Windows-1252).
class SearchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app::createAddressDatabase(), 1);
    handle_ = btOpen(app::kDatabaseName);
    ASSERT_GT(handle_, 0);
  }
  void TearDown() override { btClose(handle_); }

  int32_t add(const char* nachname, const char* vorname, const char* ort, const char* plz,
              const char* phone = "", bool sync = true) {
    AddressRecord record{};
    putFixedText(record.Matchcode, "PRIVAT");
    putFixedText(record.Nachname, nachname);
    putFixedText(record.Vorname, vorname);
    putFixedText(record.Ort, ort);
    putFixedText(record.Postleitzahl, plz);
    putFixedText(record.freeFields[0], phone);
    app::buildNameKey(record);
    EXPECT_EQ(btAdd(handle_, &record), 1);
    if (sync) {
      EXPECT_EQ(btSync(handle_), 1);
    }
    return btRecNum(handle_, nullptr);
  }
  void addCatalogue(const char* matchcode) {
    AddressRecord record{};
    record.nameKey[0] = '?';
    std::strncpy(record.nameKey + 1, matchcode, 20);
    EXPECT_EQ(btAdd(handle_, &record), 1);
    EXPECT_EQ(btSync(handle_), 1);
  }
  QuickSearch search() {
    std::optional<DataFileSnapshot> snapshot = DataFileSnapshot::open("adrdaten.dt");
    EXPECT_TRUE(snapshot && snapshot->valid());
    if (!snapshot) return QuickSearch(DataFileSnapshot());
    UnicodeTexts unicode = UnicodeTexts::read("adrtext.dt", *snapshot);
    return QuickSearch(std::move(*snapshot), std::move(unicode), 3);
  }
  static std::vector<int32_t> numbers(const SearchOutcome& outcome) {
    std::vector<int32_t> out;
    for (const SearchHit& hit : outcome.first) out.push_back(hit.number);
    return out;
  }

  test::TempDir dir_;
  int16_t handle_ = 0;
};

TEST_F(SearchFiles, RankThenIndexOrderAndCount) {
  const int32_t zahn = add("Zahn", "Ute", "Berlin", "10115");
  const int32_t mueller = add("Mueller", "Max", "K\xf6ln", "50667");
  const int32_t berger = add("Berger", "Eva", "Berlin", "10117");
  const int32_t oezer = add("\xd6zt\xfcrk", "Ali", "Berliner Stra\xdf" "e", "20095", "030 / 12 3");
  addCatalogue("BERLIN");
  const int32_t aberle = add("Aberle", "Jo", "Hamburg", "20095");
  btDelete(handle_);  // Aberle is released again
  btSync(handle_);
  (void)aberle;

  QuickSearch quick = search();
  // "ber": Berger begins its last name; then word starts in index 0 order (Öztürk sorts after
  // Z in the stored order); Aberle is gone, the catalogue record is no result.
  SearchOutcome outcome = quick.run("ber", app::kNameKeyIndex, 200);
  EXPECT_EQ(numbers(outcome), (std::vector<int32_t>{berger, zahn, oezer}));
  EXPECT_EQ(outcome.total, 3u);
  // Within a rank, postal code order under index 1.
  outcome = quick.run("berlin", app::kPostalCodeIndex, 200);
  EXPECT_EQ(numbers(outcome), (std::vector<int32_t>{zahn, berger, oezer}));
  // The limit cuts the list, not the count.
  outcome = quick.run("e", app::kNameKeyIndex, 2);
  EXPECT_EQ(outcome.first.size(), 2u);
  EXPECT_EQ(outcome.total, 4u);
  EXPECT_EQ(numbers(quick.run("müller", app::kNameKeyIndex, 200)), (std::vector<int32_t>{mueller}));
  EXPECT_EQ(numbers(quick.run("oez 0301", app::kNameKeyIndex, 200)), (std::vector<int32_t>{oezer}));
}

TEST_F(SearchFiles, NarrowingGivesWhatAFullSearchGives) {
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "Name" + std::to_string(i);
    add(name.c_str(), i % 7 == 0 ? "J\xf6rg" : "Karl", i % 3 == 0 ? "K\xf6ln" : "Bonn", "12345",
        "", false);
  }
  ASSERT_EQ(btSync(handle_), 1);
  QuickSearch typed = search();
  for (const char* text : {"n", "na", "nam", "name1", "name1 j", "name1 jö", "name1 jör"}) {
    const SearchOutcome step = typed.run(text, app::kNameKeyIndex, 50);
    const SearchOutcome fresh = search().run(text, app::kNameKeyIndex, 50);
    EXPECT_EQ(step.total, fresh.total) << text;
    EXPECT_EQ(numbers(step), numbers(fresh)) << text;
  }
  std::atomic<bool> stop = true;
  EXPECT_TRUE(typed.run("köln", app::kNameKeyIndex, 50, &stop).stopped);
  // A stopped search leaves nothing behind that a later one would narrow from.
  EXPECT_EQ(typed.run("kölner", app::kNameKeyIndex, 50).total, 0u);
  EXPECT_EQ(typed.run("köln", app::kNameKeyIndex, 50).total, 1000u);
}

TEST_F(SearchFiles, UnicodeTextBesideTheRecordIsWhatIsSearchedAndShown) {
  unitext::TextStoreAttachment attach(handle_, app::kDatabaseName);
  add("Lukas", "Karl", "Krakow", "1");  // the same letters, in the record itself
  unitext::AddressText text;
  text.fields[0] = "PRIVAT";
  text.fields[1] = "Łukasz-Юлия";
  text.fields[2] = "Zoë";
  text.fields[6] = "Kraków";
  AddressRecord record{};
  unitext::renderText(text, record);
  ASSERT_EQ(unitext::addWithText(handle_, record, text), 1);
  const int32_t number = btRecNum(handle_, nullptr);

  QuickSearch quick = search();
  EXPECT_EQ(quick.unicode().size(), 1u);
  EXPECT_EQ(numbers(quick.run("юлия", app::kNameKeyIndex, 10)), (std::vector<int32_t>{number}));
  EXPECT_EQ(quick.run("krakow", app::kNameKeyIndex, 10).total, 2u);
  const std::optional<RecordTexts> texts = quick.texts(number);
  ASSERT_TRUE(texts && texts->utf8);
  EXPECT_EQ(texts->fields[1], "Łukasz-Юлия");

  // A record changed behind the text store's back is searched by its own bytes.
  AddressRecord changed = record;
  putFixedText(changed.Ort, "Danzig");
  ASSERT_EQ(btWrite(handle_, &changed), 1);
  ASSERT_EQ(btSync(handle_), 1);
  QuickSearch after = search();
  EXPECT_EQ(numbers(after.run("danzig", app::kNameKeyIndex, 10)), (std::vector<int32_t>{number}));
  EXPECT_EQ(after.run("юлия", app::kNameKeyIndex, 10).total, 0u);
}

TEST(DataFileSnapshotGarbage, GivesNoRecords) {
  EXPECT_EQ(DataFileSnapshot::fromBytes("").lastRecord(), 1);
  std::string header(158, '\0');
  header[68] = 6;
  header[70] = static_cast<char>(1065 & 0xFF);
  header[71] = static_cast<char>(1065 >> 8);
  header[76] = header[70];
  header[77] = header[71];
  // A header and a half record: no record is read past the end.
  DataFileSnapshot half = DataFileSnapshot::fromBytes(header + std::string(1065 + 500, 'x'));
  EXPECT_TRUE(half.valid());
  EXPECT_EQ(half.lastRecord(), 1);
  EXPECT_FALSE(half.record(2));
  header[76] = 1;  // not the address record size
  EXPECT_FALSE(DataFileSnapshot::fromBytes(header + std::string(3 * 1065, 'x')).valid());
  QuickSearch none(DataFileSnapshot::fromBytes("garbage"), {}, 2);
  EXPECT_EQ(none.run("x", 0, 10).total, 0u);
}

}  // namespace
}  // namespace venra::search
