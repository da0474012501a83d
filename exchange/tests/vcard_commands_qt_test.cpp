// The vCard commands of the main form on real database and picture files: exporting the shown
// address and every address (4.0 or 3.0, pictures as PNG, no catalogue records), importing a
// file after showing its card count, and the way back: exported cards import to the same
// records with the same pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tests/form_fixture.h"
#include "exchange/vcard_commands.h"
#include "exchange/vcard_pictures.h"
#include "exchange/vcard_syntax.h"
#include "pictures/picture_file.h"
#include "pictures/picture_name.h"
#include "platform/open_file.h"
#include "unitext/text_store.h"

namespace venra::exchange::test {
namespace {

using app::fixedText;
using app::pictureFlagOf;
using app::program;
using app::putFixedText;
using app::setPictureFlag;
using app::storeAdd;
using app::test::FormTest;
using app::test::recordOf;
using pictures::pictureFileName;
using pictures::readPictureFile;
using pictures::removePictureFile;
using pictures::writePictureFile;
namespace form = app::form;

// Reads in binary mode so that "\r\n" arrives unchanged and the tests can search for whole line
// ends. A file that cannot be opened gives an empty string, not an error. Callers pass bare names,
// which match runWithFile's paths only while the current directory is dir_.
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The unnamed stream is closed at the end of the statement, so the bytes are in the file before a
// command reads it.
void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Red grows by 30 per column (0 to 180) and green by 50 per row (0 to 200), so no two pixels are
// equal. A mirrored, shifted or channel-swapped copy therefore differs from the original.
QImage testPicture() {
  QImage image(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 30, y * 50, 200));
  return image;
}

// Both sides are brought to one pixel format first, because a picture read back from a file may
// have another format with the same colours. Two null images count as equal, so callers compare
// against testPicture(), which is never null.
bool samePixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() &&
         a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class VcardCommandsTest : public FormTest {
 protected:
  // The form with the vCard commands handed to it, as the program's main does.
  void open() {
    // The base form is opened first and the three handlers are set on it afterwards. Tests call
    // this before their first click, since the commands reach the vCard functions through these
    // members.
    FormTest::open();
    form().storeDialogs.vcardExportShown = exportShownVcard;
    form().storeDialogs.vcardExportAll = exportAllVcards;
    form().storeDialogs.vcardImport = importVcards;
  }
  // Meier with a picture, Adam without, and the catalogue record of KUNDE.
  void storeAddresses() {
    storeCatalogue("KUNDE");
    AddressRecord meier = recordOf({"KUNDE", "Meier", "Anna", "10115", "Notiz\r\nzwei"});
    putFixedText(meier.Ort, "Berlin");
    putFixedText(meier.freeFields[0], "030 1");
    // The flag is part of the stored record, so it has to be set before storeAdd.
    setPictureFlag(meier, 1);
    ASSERT_EQ(storeAdd(program().storeHandle, meier), 1);
    // The picture's file name is built from the record number, which exists only after the add; it
    // is read here before Adam is stored.
    meierNumber_ = btRecNum(program().storeHandle, nullptr);
    ASSERT_TRUE(writePictureFile(pictureFileName(meierNumber_), testPicture()));
    // Adam is stored last but sorts before Meier, so an export in index order can be told from one
    // in order of storing.
    store({"A", "Adam", "Eva", "52062", ""});
  }
  // Runs a command whose file dialog answers `file` (and reports filter `filter`).
  void runWithFile(int command, const std::string& file, int filter = -1) {
    const std::string path = (dir_.path() / file).string();
    // The scripted dialog has to live until the click has returned; its requests are copied out
    // before it goes. Each run replaces the requests of the run before.
    platform::ScriptedOpenFile files(
        [path](const platform::OpenFileRequest&) { return std::optional<std::string>(path); });
    files.chosenFilter = filter;
    click(command);
    requests_ = files.requests();
  }
  // What the command asked of the file dialog in the latest runWithFile call.
  std::vector<platform::OpenFileRequest> requests_;
  int32_t meierNumber_ = 0;
};

TEST_F(VcardCommandsTest, ExportingEveryAddressWritesVersion4CardsWithPicturesAndNoCatalogue) {
  storeAddresses();
  open();
  platform::ScriptedMessageBoxes boxes;
  runWithFile(form::kVcardExportAll, "alle.vcf");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "vCard exportieren");
  ASSERT_EQ(requests_[0].filters.size(), 2u);
  EXPECT_EQ(requests_[0].filters[0].name, "vCard 4.0 (*.vcf)");
  EXPECT_EQ(requests_[0].filters[1].name, "vCard 3.0 (*.vcf)");
  EXPECT_FALSE(requests_[0].mustExist);
  const std::string cards = readFile("alle.vcf");
  EXPECT_EQ(occurrences(cards, "BEGIN:VCARD\r\n"), 2u);
  EXPECT_EQ(occurrences(cards, "VERSION:4.0\r\n"), 2u);
  EXPECT_EQ(occurrences(cards, "PHOTO:data:image/png;base64,"), 1u);
  EXPECT_EQ(cards.find("?KUNDE"), std::string::npos);
  EXPECT_LT(cards.find("N:Adam;Eva;;;"), cards.find("N:Meier;Anna;;;"));  // index order
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("2 Adressen als vCard gespeichert.", 0), 0u);
  EXPECT_NE(boxes.texts()[0].find(std::filesystem::current_path().string() + "/alle.vcf"),
            std::string::npos)
      << boxes.texts()[0];

  runWithFile(form::kVcardExportAll, "alt.vcf", 1);
  EXPECT_EQ(occurrences(readFile("alt.vcf"), "VERSION:3.0\r\n"), 2u);
  EXPECT_EQ(occurrences(readFile("alt.vcf"), "PHOTO;ENCODING=b;TYPE=PNG:"), 1u);
}

TEST_F(VcardCommandsTest, ExportingTheShownAddressWritesOneCard) {
  storeAddresses();
  open();
  platform::ScriptedMessageBoxes boxes;
  runWithFile(form::kVcardExportShown, "leer.vcf");  // the form shows nothing yet
  EXPECT_FALSE(std::filesystem::exists("leer.vcf"));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kVcardNoShownRecordText}));
  // Adam comes first in index order, so it takes two steps to reach Meier.
  click(form::kNext);
  click(form::kNext);
  ASSERT_EQ(shown(200), "Meier");
  runWithFile(form::kVcardExportShown, "meier.vcf");
  const std::string card = readFile("meier.vcf");
  EXPECT_EQ(occurrences(card, "BEGIN:VCARD"), 1u);
  EXPECT_NE(card.find("N:Meier;Anna;;;\r\n"), std::string::npos);
  // The stored "\r\n" becomes a backslash and an n, which keeps the note on one content line.
  EXPECT_NE(card.find("NOTE:Notiz\\nzwei\r\n"), std::string::npos);
  EXPECT_NE(card.find("PHOTO:data:image/png;base64,"), std::string::npos);
  EXPECT_EQ(shown(200), "Meier");  // the form still shows its record
}

TEST_F(VcardCommandsTest, ImportShowsTheCardCountThenAddsTheCardsWithTheirPictures) {
  open();
  // Makes the PNG with the same function the export uses. Number 99 has no record;
  // recordPicturePng needs just the picture file named after it. That file and the probe are
  // removed again so that the count of .bmp files at the end sees only what the import wrote.
  const std::optional<VcardPicture> png = [] {
    writePictureFile("probe.bmp", testPicture());
    QImage image = readPictureFile("probe.bmp");
    std::filesystem::remove("probe.bmp");
    writePictureFile(pictureFileName(99), image);
    auto picture = recordPicturePng(99);
    removePictureFile(pictureFileName(99));
    return picture;
  }();
  ASSERT_TRUE(png);
  // Three cards for three outcomes: a 3.0 card with a photo, a 4.0 card with an empty name that is
  // counted but skipped, and a 2.1 card whose phone has the bare parameter WORK.
  writeFile("karten.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schulz;Ute;;Frau;\r\nFN:Ute Schulz\r\n"
            "ADR:;;Am Markt 1;Bonn;;53111;\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
                encodeBase64(png->bytes) +
                "\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Zorn;Zoe\r\nTEL;WORK:0228 1\r\nEND:VCARD\r\n");
  platform::ScriptedMessageBoxes boxes({platform::kIdYes});
  runWithFile(form::kVcardImport, "karten.vcf");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "vCard importieren");
  ASSERT_EQ(boxes.calls().size(), 2u);
  // The question counts the nameless card as well: 3 announced, then 2 imported and 1 skipped.
  EXPECT_EQ(boxes.calls()[0].text, "Die Datei enth\xe4lt 3 vCards. Sollen sie importiert werden?");
  EXPECT_EQ(boxes.calls()[0].style, platform::kMbYesNo | platform::kMbIconQuestion);
  // The literal is split after \xfc because the b that follows is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(boxes.calls()[1].text,
            "2 Adressen importiert.\n1 Karten ohne Namen \xfc"
            "bersprungen.");
  const std::vector<AddressRecord> all = storedRecords();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(fixedText(all[0].Nachname), "Schulz");
  EXPECT_EQ(fixedText(all[0].Anrede), "Frau");
  EXPECT_EQ(fixedText(all[0].Postleitzahl), "53111");
  EXPECT_EQ(pictureFlagOf(all[0]), 1);
  EXPECT_EQ(fixedText(all[1].freeFields[1]), "0228 1");  // Telefon2
  EXPECT_EQ(pictureFlagOf(all[1]), 0);
  int pictures = 0;
  // The new record's number decides the file name, so the test looks for the extension instead.
  // Neither PNG nor this comparison tolerates a changed pixel.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().extension() != ".bmp") continue;
    ++pictures;
    EXPECT_TRUE(samePixels(readPictureFile(entry.path().filename().string()), testPicture()));
  }
  EXPECT_EQ(pictures, 1);
}

TEST_F(VcardCommandsTest, ImportCanBeDeclinedAndAFileWithoutCardsIsTold) {
  open();
  writeFile("leer.vcf", "nothing here\r\n");
  writeFile("eine.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eva\r\nEND:VCARD\r\n");
  // The answers are used in order: OK closes the message about the file without cards, No declines
  // the import of the second file.
  platform::ScriptedMessageBoxes boxes({platform::kIdOk, platform::kIdNo});
  runWithFile(form::kVcardImport, "leer.vcf");
  runWithFile(form::kVcardImport, "eine.vcf");
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               kVcardNoCardsText,
                               "Die Datei enth\xe4lt 1 vCards. Sollen sie importiert werden?"}));
  EXPECT_EQ(count(), 0);
}

TEST_F(VcardCommandsTest, ExportedCardsImportToTheSameRecordsAndPicturesAndNeverTwice) {
  storeAddresses();
  open();
  for (int filter : {0, 1}) {
    const std::string file = "runde" + std::to_string(filter) + ".vcf";
    runWithFile(form::kVcardExportAll, file, filter);
    const std::string cards = readFile(file);
    EXPECT_EQ(occurrences(cards, "\r\nUID:urn:uuid:"), occurrences(cards, "BEGIN:VCARD")) << cards;
    std::vector<AddressRecord> before = storedRecords();
    const auto addresses = std::count_if(
        before.begin(), before.end(), [](const AddressRecord& r) { return !isCatalogueRecord(r); });
    // Every card is there already: nothing is added twice, and the user is told.
    {
      platform::ScriptedMessageBoxes yes({platform::kIdYes});
      runWithFile(form::kVcardImport, file);
      EXPECT_EQ(storedRecords().size(), before.size()) << filter;
      ASSERT_EQ(yes.texts().size(), 2u);
      EXPECT_NE(
          yes.texts()[1].find(std::to_string(addresses) + " Karten waren schon im Adressbuch"),
          std::string::npos)
          << yes.texts()[1];
    }
    // Without the addresses (and their pictures), the cards bring them back as they were.
    for (const AddressRecord& r : before) {
      if (isCatalogueRecord(r)) continue;
      AddressRecord probe = r;
      ASSERT_EQ(btRead(program().storeHandle, &probe), 1);
      removePictureFile(pictureFileName(btRecNum(program().storeHandle, nullptr)));
      ASSERT_EQ(btDelete(program().storeHandle), 1);
    }
    platform::ScriptedMessageBoxes yes({platform::kIdYes});
    runWithFile(form::kVcardImport, file);
    std::vector<AddressRecord> after = storedRecords();
    ASSERT_EQ(after.size(), before.size()) << filter;
    for (const AddressRecord& original : before) {
      if (isCatalogueRecord(original)) continue;
      int same = 0;
      for (const AddressRecord& r : after) {
        bool equal = std::string_view(r.nameKey, 43) == std::string_view(original.nameKey, 43) &&
                     fixedText(r.Notiz) == fixedText(original.Notiz) &&
                     pictureFlagOf(r) == pictureFlagOf(original);
        for (int n = 0; n < kAddressFieldCount; ++n)
          equal = equal && fieldText(r, n) == fieldText(original, n);
        same += equal;
      }
      EXPECT_EQ(same, 1) << fixedText(original.Nachname) << " " << filter;
    }
  }
  int meierPictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().extension() != ".bmp") continue;
    ++meierPictures;
    EXPECT_TRUE(samePixels(readPictureFile(entry.path().filename().string()), testPicture()));
  }
  EXPECT_GE(meierPictures, 1);
}

}  // namespace
}  // namespace venra::exchange::test

namespace venra::exchange::test {
namespace {

TEST_F(VcardCommandsTest, ImportedCardsKeepEveryCharacterBesideTheRecord) {
  open();
  writeFile("polen.vcf",
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xc5\x81ukasz W\xc3\xb3jcik\r\n"
            "N:W\xc3\xb3jcik;\xc5\x81ukasz;;;\r\nEND:VCARD\r\n");
  platform::ScriptedMessageBoxes boxes({platform::kIdYes, platform::kIdOk});
  runWithFile(form::kVcardImport, "polen.vcf");
  EXPECT_EQ(boxes.texts().back(), "1 Adressen importiert.");
  AddressRecord record{};
  ASSERT_EQ(btStart(program().storeHandle, &record), 1);
  EXPECT_EQ(fixedText(record.Vorname), "Lukasz");  // the record's own rendering
  const unitext::AddressText text = unitext::currentRecordText(program().storeHandle, record);
  EXPECT_EQ(text.fields[2], "\xc5\x81ukasz");
  EXPECT_EQ(text.fields[1], "W\xc3\xb3jcik");
}

}  // namespace
}  // namespace venra::exchange::test
