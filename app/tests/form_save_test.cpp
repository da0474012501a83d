// Save, new and delete on the real form and real database files.
#include "app/form_save.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/tests/form_fixture.h"
#include "engine/engine_limits.h"

namespace venra::app::test {
namespace {

using platform::kIdNo;
using platform::kIdYes;

using platform::ScriptedMessageBoxes;

// These numbers are control ids: the tests type into them, read them back and look up the list of
// 199.
constexpr int kMatchcode = 199, kNachname = 200, kVorname = 201, kOrt = 206;

// Each test clicks through a command and then checks the form and the stored records separately,
// because a failed save must leave the form filled while a successful one empties it. The store
// handle belongs to the program state, so a test that closes it has to put an opened one back
// before it reads records again.
class FormSaveTest : public FormTest {
 protected:
  void typePerson(const std::string& matchcode, const std::string& nachname,
                  const std::string& vorname) {
    type(kMatchcode, matchcode);
    type(kNachname, nachname);
    type(kVorname, vorname);
  }
  // Counts matches instead of stopping at the first, so a matchcode entered twice gives 2 and a
  // missing one gives 0.
  int listed(const std::string& matchcode) {
    int n = 0;
    for (int i = 0; i < dialog().listCount(kMatchcode); ++i)
      n += dialog().listItemText(kMatchcode, i) == matchcode;
    return n;
  }
  // Looks at the controls and also at the form's own record, since a name or note left in that
  // record would not show up from the controls alone.
  bool formEmpty() {
    for (const AddressField& f : kAddressFields)
      if (!shown(f.controlId).empty()) return false;
    return fixedText(form().record.Nachname).empty() && form().record.Notiz[0] == '\0';
  }
};

TEST_F(FormSaveTest, NewMatchcodeAddsOneCatalogueRecordAndOneListEntry) {
  ScriptedMessageBoxes boxes;
  open();
  typePerson("KUNDE", "Meier", "Anna");
  click(form::kSave);
  typePerson("KUNDE", "Schulz", "Bernd");
  click(form::kSave);

  EXPECT_TRUE(boxes.texts().empty());
  // The first save adds the catalogue record for KUNDE and Meier's address; the second finds the
  // matchcode known and adds Schulz alone, so 1 + 1 + 1 = 3.
  EXPECT_EQ(count(), 3);
  const std::vector<AddressRecord> all = storedRecords();
  ASSERT_EQ(all.size(), 3u);
  // A catalogue record carries its matchcode in the name key behind a question mark, while its
  // Matchcode field stays empty.
  EXPECT_EQ(fixedText(all[0].nameKey), "?KUNDE");
  EXPECT_TRUE(isCatalogueRecord(all[0]));
  EXPECT_EQ(fixedText(all[0].Matchcode), "");
  EXPECT_EQ(fixedText(all[1].Nachname), "Meier");
  EXPECT_EQ(fixedText(all[2].Nachname), "Schulz");
  EXPECT_EQ(listed("KUNDE"), 1);
  EXPECT_TRUE(formEmpty());
}

TEST_F(FormSaveTest, MissingMatchcodeStoresNothingAndKeepsTheForm) {
  ScriptedMessageBoxes boxes;
  open();
  typePerson("", "Meier", "Anna");
  click(form::kSave);
  ASSERT_EQ(boxes.calls().size(), 1u);
  EXPECT_EQ(boxes.calls()[0].text, kMatchcodeMissingText);
  EXPECT_EQ(boxes.calls()[0].style, platform::kMbIconStop | platform::kMbOk);
  // Zero also rules out a catalogue record, so the check for the matchcode comes before anything
  // is written.
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(shown(kNachname), "Meier");
}

TEST_F(FormSaveTest, SameNamesAskAndYesReplacesTheFirstOfThatNameInIndexZero) {
  // Both records have the same names and differ in postal code and note, which is how the checks
  // below tell which one was replaced.
  store({"ALT", "Meier", "Anna", "10115", "erste"});
  store({"ALT", "Meier", "Anna", "20095", "zweite"});
  ScriptedMessageBoxes boxes({kIdYes});
  open();
  typePerson("NEU", "Meier", "Anna");
  type(kOrt, "Hamburg");
  click(form::kSave);

  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.calls()[0].text, kOverwriteQuestion);
  EXPECT_EQ(boxes.calls()[0].style, platform::kMbYesNo | platform::kMbIconQuestion);
  // The save also adds a catalogue record for the new matchcode NEU, so the addresses are picked
  // out before they are counted.
  std::vector<AddressRecord> people;
  for (const AddressRecord& r : storedRecords())
    if (!isCatalogueRecord(r)) people.push_back(r);
  ASSERT_EQ(people.size(), 2u);
  // The first stored of that name has every field replaced; the second is untouched.
  EXPECT_EQ(fixedText(people[0].Matchcode), "NEU");
  EXPECT_EQ(fixedText(people[0].Ort), "Hamburg");
  // No postal code was typed, so the old 10115 must be gone: the typed record replaces the stored
  // one whole and is not merged into it.
  EXPECT_EQ(fixedText(people[0].Postleitzahl), "");
  EXPECT_EQ(fixedText(people[1].Matchcode), "ALT");
  EXPECT_EQ(fixedText(people[1].Notiz), "zweite");
  EXPECT_TRUE(formEmpty());
}

TEST_F(FormSaveTest, SameNamesAnsweredNoClearsAndStoresNothing) {
  store({"ALT", "Meier", "Anna", "10115", ""});
  ScriptedMessageBoxes boxes({kIdNo});
  open();
  typePerson("ALT", "Meier", "Anna");
  type(kOrt, "Hamburg");
  click(form::kSave);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kOverwriteQuestion});
  EXPECT_EQ(count(), 2);  // the address and the catalogue record ALT added by the save
  // Hamburg was typed but must appear nowhere, neither in the old address nor in an added one.
  for (const AddressRecord& r : storedRecords()) EXPECT_EQ(fixedText(r.Ort), "");
  EXPECT_TRUE(formEmpty());
}

TEST_F(FormSaveTest, FailedAddShowsBothMessagesAndKeepsTheForm) {
  open();
  typePerson("KUNDE", "Meier", "Anna");
  // A closed database makes every add fail.
  storeClose(program().storeHandle);
  ScriptedMessageBoxes boxes;
  click(form::kSave);
  const std::vector<std::string> texts = boxes.texts();
  // The catalogue record's add can fail with a message of its own first, so only the last two
  // texts are compared. The assertion also keeps the unsigned size() - 2 from wrapping round.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], kAddFailedText);
  EXPECT_EQ(texts.back(), kEntryExistsText);
  EXPECT_EQ(boxes.calls().back().style, platform::kMbOk | platform::kMbIconExclamation);
  EXPECT_EQ(shown(kNachname), "Meier");
  EXPECT_EQ(listed("KUNDE"), 1);  // the matchcode goes into the list all the same
  program().storeHandle = storeOpen(kDatabaseName);
}

// The data file's free list names a record past its end: the engine refuses the add (with 0),
// and the typed record stays in the form to be saved again once the database is mended.
TEST_F(FormSaveTest, AnAddRefusedForADamagedFreeListKeepsTheForm) {
  // With KUNDE already in the catalogue the save attempts just one add, so exactly one add failure
  // is expected below.
  storeCatalogue("KUNDE");
  store({"KUNDE", "Adam", "", "", ""});
  store({"KUNDE", "Berg", "", "", ""});
  // A reference, so that reopening the database further down also renews the handle the form uses.
  int16_t& handle = program().storeHandle;
  ASSERT_EQ(btSelect(handle, kNameKeyIndex), 1);
  AddressRecord berg = recordOf({"KUNDE", "Berg", "", "", ""});
  ASSERT_EQ(storeRead(handle, berg), 1);
  // The record number has to be taken while Berg is still the current record, before the delete.
  const int32_t released = btRecNum(handle, nullptr);
  ASSERT_EQ(storeDelete(handle), 1);
  ASSERT_EQ(storeClose(handle), 1);
  {
    // Opening with in and out keeps the file's contents. The stream has its own block so that it
    // is flushed and closed before the database is opened again.
    std::fstream data("adrdaten.dt", std::ios::in | std::ios::out | std::ios::binary);
    // Records count from 1 and follow the header, so record 3 starts two record sizes after it.
    // The int64_t factor makes the product 64 bits wide.
    data.seekp(static_cast<std::streamoff>(engine::kHeaderBytes +
                                           (released - 1) * int64_t{kAddressRecordSize}));
    data.write("\xff\xff\xff\x00", 4);
  }
  handle = storeOpen(kDatabaseName);
  ASSERT_GT(handle, 0);
  open();
  typePerson("KUNDE", "Meier", "Anna");
  ScriptedMessageBoxes boxes;
  click(form::kSave);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kAddFailedText, kEntryExistsText}));
  EXPECT_EQ(shown(kNachname), "Meier");
  EXPECT_EQ(shown(kVorname), "Anna");
  // The catalogue record and Adam remain; Berg was deleted and Meier refused.
  EXPECT_EQ(count(), 2);
}

TEST_F(FormSaveTest, FailedRewriteKeepsTheTypedRecordInTheForm) {
  store({"ALT", "Meier", "Anna", "", ""});
  open();
  // The database goes away while the overwrite question is open, so the rewrite fails.
  ScriptedMessageBoxes boxes([](const platform::MessageBoxCall& call) {
    if (call.text != kOverwriteQuestion) return platform::kIdOk;
    // Closing here, inside the answer, lets the search for the same names succeed first, so that
    // only the rewrite fails.
    storeClose(program().storeHandle);
    return kIdYes;
  });
  typePerson("ALT", "Meier", "Anna");
  type(kOrt, "Hamburg");
  click(form::kSave);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kOverwriteQuestion, kRewriteFailedText}));
  EXPECT_EQ(shown(kOrt), "Hamburg");
  // The records can be read only through an open database, and the handle was closed during the
  // question.
  program().storeHandle = storeOpen(kDatabaseName);
  for (const AddressRecord& r : storedRecords()) EXPECT_EQ(fixedText(r.Ort), "");
}

TEST_F(FormSaveTest, NewAsksToSaveFirst) {
  {
    // All three blocks work on the one form opened here, while each has its own message boxes and
    // so sees only its own texts.
    ScriptedMessageBoxes boxes({kIdNo});
    open();
    typePerson("KUNDE", "Meier", "Anna");
    click(form::kNew);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kSaveCurrentQuestion});
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(formEmpty());
  }
  {
    ScriptedMessageBoxes boxes({kIdYes});
    typePerson("KUNDE", "Meier", "Anna");
    click(form::kNew);
    // The earlier No stored nothing, so this save adds both the catalogue record and the address.
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(formEmpty());
  }
  {
    // Yes on an empty form: the matchcode is missing and the form stays as it is.
    ScriptedMessageBoxes boxes({kIdYes});
    click(form::kNew);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{kSaveCurrentQuestion, kMatchcodeMissingText}));
    EXPECT_EQ(count(), 2);
  }
}

TEST_F(FormSaveTest, DeleteRemovesTheShownRecordAndItsPicture) {
  store({"A", "Adam", "Eva", "", ""});
  store({"B", "Berg", "Udo", "", ""});
  // The answers are used in order: the first delete gets No, the second Yes.
  ScriptedMessageBoxes boxes({kIdNo, kIdYes});
  open();
  click(form::kFirstOfGroup);
  click(form::kNext);
  ASSERT_EQ(shown(kNachname), "Berg");
  // The picture is tied to its address by record number, so record 2 has BMP2.bmp. The name is
  // built before the delete, while Berg is current.
  const std::string picture =
      "BMP" + std::to_string(btRecNum(program().storeHandle, nullptr)) + ".bmp";
  {
    // An empty file is enough, since only its existence is checked.
    std::FILE* f = std::fopen(picture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }

  click(form::kDelete);  // No: nothing happens
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(shown(kNachname), "Berg");
  click(form::kDelete);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kDeleteQuestion, kDeleteQuestion}));
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(fixedText(storedRecords()[0].Nachname), "Adam");
  EXPECT_FALSE(std::filesystem::exists(picture));
  EXPECT_TRUE(formEmpty());
}

TEST_F(FormSaveTest, DeleteAfterSaveRemovesTheStoresCurrentRecord) {
  ScriptedMessageBoxes boxes({kIdYes});
  open();
  typePerson("K", "Meier", "Anna");
  click(form::kSave);
  ASSERT_TRUE(formEmpty());
  ASSERT_EQ(count(), 2);
  // The empty form deletes what the last store operation left current: the saved address.
  click(form::kDelete);
  ASSERT_EQ(count(), 1);
  // The save writes the catalogue record first and the address last, so the address was current
  // and the catalogue record survives.
  EXPECT_TRUE(isCatalogueRecord(storedRecords()[0]));
}

TEST_F(FormSaveTest, FailedDeleteKeepsTheForm) {
  store({"A", "Adam", "Eva", "", ""});
  open();
  click(form::kFirstOfGroup);
  // The record must be on the form before the database closes, or the later check would not show
  // that the failed delete kept it.
  ASSERT_EQ(shown(kNachname), "Adam");
  storeClose(program().storeHandle);  // every engine call now fails
  ScriptedMessageBoxes boxes({kIdYes});
  click(form::kDelete);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kDeleteQuestion, kDeleteFailedText}));
  EXPECT_EQ(shown(kNachname), "Adam");
  program().storeHandle = storeOpen(kDatabaseName);
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace venra::app::test
