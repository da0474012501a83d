// The duplicate search's rules on pairs of addresses, the spellings that compare equal, the
// groups it forms, and its recall and precision on a generated address book with realistic
// twins and near-misses.
#include <gtest/gtest.h>

#include "duplicates/find_groups.h"
#include "duplicates/same_person.h"
#include "duplicates/tests/twin_generator.h"

namespace venra::duplicates::test {
namespace {

struct Entry {
  const char* first;
  const char* last;
  const char* street = "";
  const char* code = "";
  const char* phone = "";
  const char* email = "";
};

app::AddressRecord recordOf(const Entry& e) {
  app::AddressRecord r{};
  app::putFixedText(r.Vorname, e.first);
  app::putFixedText(r.Nachname, e.last);
  app::putFixedText(r.Strasse, e.street);
  app::putFixedText(r.Postleitzahl, e.code);
  app::putFixedText(r.freeFields[0], e.phone);
  app::putFixedText(r.freeFields[2], e.email);
  app::buildNameKey(r);
  return r;
}

MatchProfile profile(const Entry& e) { return profileOf(recordOf(e), generatedRoles()); }

TEST(PhoneDigits, CountryCodesAndLeadingZeroAreNormalised) {
  const struct {
    const char* text;
    const char* digits;
  } cases[] = {
      {"0221 123456", "221123456"},      {"+49 221 123456", "221123456"},
      {"0049221123456", "221123456"},    {"(0221) 12 34 56", "221123456"},
      {"+49 (0)221/123-456", "221123456"}, {"+43 1 5123456", "+4315123456"},
      {"0043 1 5123456", "+4315123456"},   {"12345", ""},
      {"siehe Notiz", ""},                 {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(phoneDigits(c.text), c.digits) << c.text;
}

TEST(SamePerson, RulesOnPairs) {
  const struct {
    Entry a, b;
    MatchReason reason;
  } cases[] = {
      // Names after folding, with titles and swapped.
      {{"Hans", "M\xfcller"}, {"Hans", "Mueller"}, MatchReason::kName},
      {{"Hans", "M\xfcller"}, {"HANS", "M\xdcLLER"}, MatchReason::kName},
      {{"Dr. Hans", "M\xfcller"}, {"Hans", "Prof. Dr. Mueller"}, MatchReason::kName},
      {{"M\xfcller", "Hans"}, {"Hans", "Muller"}, MatchReason::kName},
      {{"J\xfcrgen", "Wei\xdf"}, {"Juergen", "Weiss"}, MatchReason::kName},
      // Typos in names of six letters or more; not in shorter ones.
      {{"Hans", "Schneider"}, {"Hans", "Schnieder"}, MatchReason::kTypo},
      {{"Hans", "Zimmermann"}, {"Hans", "Zimermanm"}, MatchReason::kTypo},
      {{"Christoph", "Weber"}, {"Christof", "Weber"}, MatchReason::kTypo},
      {{"Hans", "Schneider"}, {"Hans", "Schmieder"}, MatchReason::kTypo},
      {{"Hans", "Koch"}, {"Hans", "Kock"}, MatchReason::kNone},
      {{"Hans", "Schneider"}, {"Hans", "Schrader"}, MatchReason::kNone},
      // E-mail and phone.
      {{"H.", "M\xfcller", "", "", "", "hans@web.de"}, {"Hans", "Mueller-L.", "", "", "", "Hans@Web.de"},
       MatchReason::kEmail},
      {{"Hans", "Meier", "", "", "0221 123456"}, {"", "Hans Meier", "", "", "+49 221 123456"},
       MatchReason::kPhone},
      {{"H.", "Meier", "", "", "0221 123456"}, {"Hans", "Meyer", "", "", "0049221123456"},
       MatchReason::kPhone},
      // A household shares a landline and an address: other first names are other people.
      {{"Hans", "Meier", "Hauptstr. 5", "50667", "0221 123456"},
       {"Eva", "Meier", "Hauptstra\xdf" "e 5", "50667", "0221 123456"}, MatchReason::kNone},
      // The same address with a similar name.
      {{"Hans", "Meier", "Hauptstr. 5", "50667"}, {"H.", "Maier", "Haupt-Stra\xdf" "e 5", "50667"},
       MatchReason::kAddress},
      {{"Hans", "Meier", "Hauptstr. 5", "50667"}, {"Hans", "Meier", "Hauptstr. 7", "50667"},
       MatchReason::kName},
      // Namesakes in different places.
      {{"Thomas", "M\xfcller", "Hauptstr. 5", "50667"}, {"Thomas", "Mueller", "Am Markt 1", "10115"},
       MatchReason::kNone},
      {{"Thomas", "Schneider", "", "50667"}, {"Thomas", "Schnieder", "", "10115"},
       MatchReason::kNone},
      // Too little to tell.
      {{"", "M\xfcller"}, {"", "Mueller"}, MatchReason::kNone},
      {{"", ""}, {"", ""}, MatchReason::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samePerson(profile(c.a), profile(c.b)), c.reason)
        << c.a.first << " " << c.a.last << " / " << c.b.first << " " << c.b.last;
    EXPECT_EQ(samePerson(profile(c.b), profile(c.a)), c.reason) << "the other way round";
  }
}

TEST(FindGroups, JoinsThroughAThirdAndKeepsOthersApart) {
  const std::vector<Entry> entries = {
      {"Hans", "M\xfcller", "", "", "0221 123456"},
      {"Eva", "Schmitz"},
      {"Hans", "Mueller", "", "", "", "hm@web.de"},
      {"Johann", "Schmidt"},
      {"Dr. Hans", "M\xfcller", "", "", "", "HM@web.de"},
      {"Eva", "Schmitz"},
      {"Hans", "", "", "", "+49 221 123456"},
  };
  std::vector<MatchProfile> profiles;
  for (const Entry& e : entries) profiles.push_back(profile(e));
  EXPECT_EQ(findDuplicateGroups(profiles),
            (std::vector<std::vector<std::size_t>>{{0, 2, 4, 6}, {1, 5}}));
  EXPECT_TRUE(findDuplicateGroups(std::span<const MatchProfile>()).empty());
}

// A key shared by many (one first name, one start of the last name) is compared along its
// name order: twins far apart in the address book still meet.
TEST(FindGroups, TwinsInALargeBlockAreFound) {
  std::vector<MatchProfile> profiles;
  std::vector<std::string> names, codes;
  for (int i = 0; i < 300; ++i) {
    names.push_back(std::string("Sch") + static_cast<char>('a' + i % 26) +
                    static_cast<char>('a' + i / 26) + "mann");
    codes.push_back(std::to_string(10000 + i));
  }
  for (int i = 0; i < 300; ++i)
    profiles.push_back(profile({"Thomas", names[i].c_str(), "", codes[i].c_str()}));
  profiles[40] = profile({"Thomas", "Schneiderhan"});
  profiles[290] = profile({"Thomas", "Schnieder-Han"});
  EXPECT_EQ(findDuplicateGroups(profiles), (std::vector<std::vector<std::size_t>>{{40, 290}}));
}

TEST(FindGroups, RecallAndPrecisionOnGeneratedBook) {
  const GeneratedBook book = TwinGenerator(26).generate(20'000);
  std::vector<MatchProfile> profiles;
  const FieldRoles roles = generatedRoles();
  for (const app::AddressRecord& r : book.records) profiles.push_back(profileOf(r, roles));
  const Quality q = qualityOf(findDuplicateGroups(profiles), book.person);
  std::printf("%zu records: recall %.4f, precision %.4f (%zu of %zu pairs found, %zu wrong)\n",
              book.records.size(), q.recall, q.precision, q.rightPairs, q.truePairs,
              q.foundPairs - q.rightPairs);
  EXPECT_GE(q.recall, 0.95);
  EXPECT_GE(q.precision, 0.95);
}

}  // namespace
}  // namespace venra::duplicates::test
