// Labels, envelopes and the address list written as PDF and read back from outside with
// poppler's pdftotext (-bbox for the positions, -layout for the text); a page of each is rendered
// with pdftoppm into the screenshots folder.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/form_text.h"
#include "printing/address_block.h"
#include "printing/envelopes.h"
#include "printing/print_render.h"
#include "testsupport/temp_dir.h"
#include "testsupport/command_output.h"

namespace venra::printing {
namespace {

using app::AddressRecord;

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kTolerance = 0.5;  // mm

using venra::test::commandOutput;

struct Word {
  int page;
  double xMin, yMin, xMax, yMax;  // mm from the page's top-left corner
  std::string text;
};

std::vector<Word> wordsOf(const std::string& pdf) {
  const std::string html = commandOutput("pdftotext -bbox '" + pdf + "' -");
  std::vector<Word> words;
  int page = -1;
  const std::regex token(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), token);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page ") {
      ++page;
      continue;
    }
    words.push_back({page, std::stod(m.str(1)) * kMmPerPoint, std::stod(m.str(2)) * kMmPerPoint,
                     std::stod(m.str(3)) * kMmPerPoint, std::stod(m.str(4)) * kMmPerPoint,
                     m.str(5)});
  }
  return words;
}

void put(AddressRecord& record, int field, const std::string& text) {
  app::putFixedText(app::fieldBytes(record, field), app::kAddressFields[field].size, text);
}

PrintedAddress address(int n, const std::string& street = "") {
  AddressRecord record{};
  char name[16];
  std::snprintf(name, sizeof name, "Name%02d", n);
  put(record, kAnredeField, "Herrn");
  put(record, kVornameField, "Max");
  put(record, kNachnameField, name);
  put(record, kStrasseField, street.empty() ? "Hauptstra\xdf" "e " + std::to_string(n) : street);
  put(record, kPlzField, "10115");
  put(record, kOrtField, "Berlin");
  return unitext::decodeRecordText(record);
}

void screenshot(const std::string& pdf, const std::string& name) {
  const std::filesystem::path dir = VENRA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  commandOutput("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + (dir / name).string() + "'");
  EXPECT_TRUE(std::filesystem::exists(dir / (name + ".png")));
}

const Word* find(const std::vector<Word>& words, int page, const std::string& text) {
  for (const Word& w : words)
    if (w.page == page && w.text == text) return &w;
  return nullptr;
}

TEST(PdfOutput, L7160LabelsSitInsideTheirLabelsInAddressOrder) {
  test::TempDir dir;
  PrintJob job;
  job.kind = PrintKind::kLabels;
  job.sheet = labelTemplates()[0];
  job.firstLabel = 2;  // a part-used sheet: the first two labels are gone
  for (int n = 0; n < 24; ++n)
    job.records.push_back(
        n == 5 ? address(n, "Am WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW") : address(n));
  ASSERT_TRUE(writePdf("etiketten.pdf", job));
  EXPECT_NE(commandOutput("pdfinfo etiketten.pdf").find("Pages:           2"), std::string::npos);

  const std::vector<Word> words = wordsOf("etiketten.pdf");
  ASSERT_FALSE(words.empty());
  for (int n = 0; n < 24; ++n) {
    const LabelPlace place = labelPlace(job.sheet, job.firstLabel + n);
    char name[16];
    std::snprintf(name, sizeof name, "Name%02d", n);
    const Word* nameWord = find(words, place.sheet, name);
    ASSERT_NE(nameWord, nullptr) << name;
    // The words of this label: those within its rectangle on its sheet.
    std::vector<const Word*> inside;
    for (const Word& w : words) {
      if (w.page != place.sheet) continue;
      const bool overlaps = w.xMax > place.left && w.xMin < place.left + place.width &&
                            w.yMax > place.top && w.yMin < place.top + place.height;
      if (!overlaps) continue;
      inside.push_back(&w);
      EXPECT_GE(w.xMin, place.left - kTolerance) << w.text;
      EXPECT_LE(w.xMax, place.left + place.width + kTolerance) << w.text;
      EXPECT_GE(w.yMin, place.top - kTolerance) << w.text;
      EXPECT_LE(w.yMax, place.top + place.height + kTolerance) << w.text;
    }
    ASSERT_GE(inside.size(), 6u) << name;
    // DIN 5008 order, each line starting at the label's text edge.
    const Word* herrn = find(words, place.sheet, "Herrn");
    std::vector<const Word*> lineStarts;
    for (const Word* w : inside)
      if (std::abs(w->xMin - (place.left + kLabelInsetX)) <= kTolerance) lineStarts.push_back(w);
    ASSERT_GE(lineStarts.size(), 4u) << name;
    EXPECT_EQ(lineStarts.front()->text, "Herrn");
    EXPECT_EQ(lineStarts[1]->text, "Max");
    EXPECT_EQ(lineStarts.back()->text, "10115");
    for (std::size_t k = 1; k < lineStarts.size(); ++k)
      EXPECT_GT(lineStarts[k]->yMin, lineStarts[k - 1]->yMin);
    EXPECT_NE(herrn, nullptr);
  }
  // The street too long for its label is wrapped at its blank, its long word cut with the mark.
  const std::string text = commandOutput("pdftotext -layout etiketten.pdf -");
  EXPECT_NE(text.find("\xe2\x80\xa6"), std::string::npos);
  EXPECT_NE(text.find("Name23"), std::string::npos);
  // The first two labels of the first sheet stay empty.
  for (const Word& w : words)
    EXPECT_FALSE(w.page == 0 && w.yMin < job.sheet.topMargin + job.sheet.labelHeight &&
                 w.xMin < job.sheet.leftMargin + 2 * job.sheet.horizontalPitch)
        << w.text;
  screenshot("etiketten.pdf", "printing-labels-l7160");
}

TEST(PdfOutput, EnvelopesPutTheAddressInTheWindow) {
  test::TempDir dir;
  for (std::size_t e = 0; e < kEnvelopeFormats.size(); ++e) {
    const EnvelopeFormat& format = kEnvelopeFormats[e];
    PrintJob job;
    job.kind = PrintKind::kEnvelopes;
    job.envelope = static_cast<int>(e);
    job.sender = "Anna Absender, Weg 1, 12345 Ort";
    job.records = {address(1), address(2)};
    ASSERT_TRUE(writePdf("umschlag.pdf", job));
    const std::string info = commandOutput("pdfinfo umschlag.pdf");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")));
    EXPECT_NEAR(std::stod(size.str(1)) * kMmPerPoint, format.width, kTolerance);
    EXPECT_NEAR(std::stod(size.str(2)) * kMmPerPoint, format.height, kTolerance);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos);

    const AddressField& window = format.window;
    const std::vector<Word> words = wordsOf("umschlag.pdf");
    const Word* herrn = find(words, 1, "Herrn");
    const Word* anna = find(words, 1, "Anna");
    const Word* town = find(words, 1, "Berlin");
    ASSERT_TRUE(herrn && anna && town) << format.name;
    EXPECT_NEAR(herrn->xMin, window.left + kAddressInset, kTolerance);
    EXPECT_NEAR(anna->xMin, window.left + kAddressInset, kTolerance);
    EXPECT_GE(anna->yMin, window.top - kTolerance);
    EXPECT_LE(anna->yMax, window.top + kRemarksZoneHeight);
    EXPECT_GE(herrn->yMin, window.top + kRemarksZoneHeight - kTolerance);
    EXPECT_LE(town->yMax, window.top + window.height + kTolerance);
    for (const Word& w : words) EXPECT_LE(w.xMax, window.left + window.width + kTolerance);
    if (e == 0) screenshot("umschlag.pdf", "printing-envelope-dl");
  }
}

TEST(PdfOutput, AddressListHasTheTickedColumnsOnNumberedPages) {
  test::TempDir dir;
  PrintJob job;
  job.kind = PrintKind::kList;
  job.title = "Adressen";
  job.columns = {{kNachnameField, "Nachname"}, {kVornameField, "Vorname"}, {kOrtField, "Ort"}};
  for (int n = 0; n < 120; ++n) job.records.push_back(address(n));
  ASSERT_TRUE(writePdf("liste.pdf", job));
  const int pages = pageCount(job);
  EXPECT_GE(pages, 2);
  const std::string text = commandOutput("pdftotext -layout liste.pdf -");
  EXPECT_NE(text.find("Nachname"), std::string::npos);
  EXPECT_NE(text.find("Name119"), std::string::npos);
  EXPECT_EQ(text.find("Hauptstra"), std::string::npos);  // not a ticked column
  EXPECT_NE(text.find("Seite " + std::to_string(pages) + " von " + std::to_string(pages)),
            std::string::npos);
  std::smatch row;
  ASSERT_TRUE(std::regex_search(text, row, std::regex(R"(Name07\s+Max\s+Berlin)")));
  screenshot("liste.pdf", "printing-list");
}

TEST(PdfOutput, CancelledRunLeavesNoFile) {
  test::TempDir dir;
  PrintJob job;
  job.kind = PrintKind::kEnvelopes;
  job.records = {address(1), address(2), address(3)};
  EXPECT_FALSE(writePdf("abbruch.pdf", job, [](int done, int) { return done < 2; }));
  EXPECT_FALSE(std::filesystem::exists("abbruch.pdf"));
}

}  // namespace
}  // namespace venra::printing
