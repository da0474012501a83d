// Cards as phones and services write them (fixtures written from their formats): every name,
// address, phone, e-mail, birthday and note where a user expects it, or named in the note.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/tests/vcard_test_records.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"

namespace venra::exchange {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VENRA_EXCHANGE_CARDS) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct CardCase {
  const char* file;
  std::vector<std::pair<int, std::string>> fields;  // field numbers of the default names
  std::vector<std::string> noteLines;
};

TEST(PhoneCards, ReadAsTheUserExpects) {
  const std::vector<std::pair<int, std::string>> juergen = {{1, "M\xfcller"},   {2, "J\xfcrgen"},
                                                            {4, "Hauptstr. 1"}, {5, "10115"},
                                                            {6, "Berlin"},      {7, "030 123456"}};
  const auto with = [&juergen](std::vector<std::pair<int, std::string>> more) {
    more.insert(more.begin(), juergen.begin(), juergen.end());
    return more;
  };
  const std::vector<CardCase> cases = {
      {"iphone.vcf",
       with({{3, "20.07."},
             {16, "Dr."},
             {11,
              "B\xe4"
              "cker"},
             {12,
              "B\xe4"
              "ckerei Schmidt GmbH"}}),
       {"E-Mail: juergen@example.org", "Handy: +49 171 1234567", "Homepage: https://example.org/jm",
        "Kennt Anna vom Chor\r\nruft nie nach acht an", "Land: Deutschland"}},
      {"android.vcf",
       with({{3, "15.03.1980"}}),
       {"E-Mail: juergen@example.org", "Handy: +49 171 1234567", "Kennt Anna vom Chor"}},
      {"nextcloud.vcf",
       with({{3, "15.03.1980"}, {0, "Chor"}}),
       {"E-Mail: juergen@example.org", "Handy: +49 171 1234567"}},
      {"google.vcf",
       with({{3, "15.03.1980"}, {0, "Chor"}}),
       {"E-Mail: juergen@example.org", "Handy: +49 171 1234567",
        "Homepage: http://example.org/jm"}},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.file);
    const VcardReadResult read = readVcards(fixture(c.file), test::defaultLabels());
    ASSERT_GE(read.contacts.size(), 1u);
    const AddressRecord& record = read.contacts[0].record;
    for (const auto& [n, value] : c.fields)
      EXPECT_EQ(std::string(fieldText(record, n)), value) << "field " << n;
    const std::string note(record.Notiz);
    for (const std::string& line : c.noteLines)
      EXPECT_NE(note.find(line), std::string::npos) << line << " in:\n" << note;
    EXPECT_EQ(read.cutValues, 0);
  }
  // The iPhone's company card: named after the company, addressed as one.
  const VcardReadResult iphone = readVcards(fixture("iphone.vcf"), test::defaultLabels());
  ASSERT_EQ(iphone.contacts.size(), 2u);
  const AddressRecord& company = iphone.contacts[1].record;
  EXPECT_EQ(std::string(fieldText(company, 1)),
            "B\xe4"
            "ckerei Schmidt GmbH");
  EXPECT_EQ(std::string(fieldText(company, 16)), "Firma");
  EXPECT_EQ(std::string(fieldText(company, 8)), "030 99999");
  EXPECT_EQ(readVcards(fixture("nextcloud.vcf"), test::defaultLabels()).contacts[0].uid,
            "4f5e6a7b-1c2d-4e3f-9a8b-7c6d5e4f3a2b");
}

}  // namespace
}  // namespace venra::exchange
