// The dialog "Drucken …" on the real main form: a matchcode group as L7160 labels, a filtered
// envelope, the address list, the checks of what the user typed, the preview and Cancel.
#include "printing/print_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tests/form_fixture.h"
#include "platform/help.h"
#include "platform/open_file.h"
#include "platform/progress_window.h"
#include "testsupport/when_modal_opens.h"
#include "unitext/address_text.h"
#include "testsupport/command_output.h"

namespace venra::app::test {
namespace {

using namespace printing::print_ids;

using venra::test::commandOutput;

void setEdit(QWidget* d, int id, const QString& text) {
  qobject_cast<QLineEdit*>(objectById(d, id))->setText(text);
}
void choose(QWidget* d, int id, int index) {
  qobject_cast<QComboBox*>(objectById(d, id))->setCurrentIndex(index);
}

class PrintDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (int n = 0; n < 30; ++n) {
      AddressRecord r = recordOf({n % 2 ? "FREUNDE" : "KUNDE", "Name" + std::to_string(n),
                                  "Vor" + std::to_string(n), std::to_string(10000 + n), ""});
      putFixedText(r.Anrede, "Herrn");
      putFixedText(r.Strasse, "Weg " + std::to_string(n));
      putFixedText(r.Ort, "Berlin");
      ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
    }
    // An address whose letters Windows-1252 does not have: its Unicode text is what is printed.
    unitext::AddressText text;
    text.fields[0] = "POLEN";
    text.fields[1] = "\xc5\xbb\xc3\xb3\xc5\x82\xc4\x87";  // Żółć
    text.fields[2] = "\xc5\x81ukasz";  // Łukasz
    text.fields[4] = "ul. \xc5\x9aniadeckich 3";  // Śniadeckich
    text.fields[5] = "00-656";
    text.fields[6] = "Warszawa";
    AddressRecord polish{};
    unitext::renderText(text, polish);
    ASSERT_EQ(storeAdd(program().storeHandle, polish, text), 1);
    open();
    form().storeDialogs.print = printing::runPrintDialog;
  }
  // Shows the stored record of that last name.
  void showName(const std::string& nachname) {
    AddressRecord probe{};
    putFixedText(probe.Nachname, nachname);
    buildNameKey(probe);
    btSelect(form().storeHandle, kNameKeyIndex);
    ASSERT_EQ(storeFind(form().storeHandle, probe), 1);
    form().record = probe;
    showRecord(form());
    btSelect(form().storeHandle, static_cast<int16_t>(form().currentIndex));
  }
  // Opens the dialog from the menu, lets `fill` set it up, presses `command`, closes it.
  void printFromMenu(const std::function<void(QWidget*)>& fill, int command) {
    onNextModal([&](QWidget* d) {
      fill(d);
      press(d, command);
      press(d, 275);
    });
    click(form::kPrint);
  }
};

TEST_F(PrintDialogTest, MatchcodeGroupAsL7160LabelsToPdf) {
  click(form::kIndexMatchcode);
  showName("Name4");  // a KUNDE
  platform::ScriptedOpenFile files([](const platform::OpenFileRequest&) {
    return std::optional<std::string>("kunden.pdf");
  });
  platform::ScriptedMessageBoxes boxes;
  printFromMenu(
      [](QWidget* d) {
        press(d, kGroup);
        press(d, kLabels);
        choose(d, kSheet, 0);
        setEdit(d, kFirstLabel, "2");
        std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
        d->grab().save(VENRA_SCREENSHOT_DIR "/printing-dialog.png");
      },
      kPdf);
  EXPECT_TRUE(boxes.texts().empty());
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].title, printing::kPdfTitle);
  const std::string text = commandOutput("pdftotext -layout kunden.pdf -");
  for (int n = 0; n < 30; ++n) {
    const bool kunde = n % 2 == 0;
    EXPECT_EQ(text.find("Vor" + std::to_string(n) + " Name" + std::to_string(n) + "\n") !=
                      std::string::npos ||
                  text.find("Vor" + std::to_string(n) + " Name" + std::to_string(n) + " ") !=
                      std::string::npos,
              kunde)
        << n;
  }
  EXPECT_NE(commandOutput("pdfinfo kunden.pdf").find("Pages:           1"), std::string::npos);
  // The choice is kept for the next run; the shown record is still the one shown.
  std::ifstream kept("venra.druck");
  std::stringstream settings;
  settings << kept.rdbuf();
  EXPECT_NE(settings.str().find("etikett.wahl=0"), std::string::npos);
  EXPECT_EQ(shown(200), "Name4");
}

TEST_F(PrintDialogTest, FilteredEnvelopeAndAddressList) {
  platform::ScriptedOpenFile files([](const platform::OpenFileRequest& r) {
    return std::optional<std::string>(r.filters.empty() ? "x.pdf" : "ausgabe.pdf");
  });
  platform::ScriptedMessageBoxes boxes;
  printFromMenu(
      [](QWidget* d) {
        press(d, kFiltered);
        setEdit(d, kFirstFilterText + 1, "Name2");  // Nachname begins with "Name2"
        press(d, kEnvelopes);
        choose(d, kEnvelope, 0);
        setEdit(d, kSender, QString::fromUtf8("Anna Absender \xc2\xb7 Weg 1 \xc2\xb7 12345 Ort"));
      },
      kPdf);
  std::string info = commandOutput("pdfinfo ausgabe.pdf");
  EXPECT_NE(info.find("Pages:           11"), std::string::npos) << info;  // Name2, Name20 ...
  EXPECT_NE(info.find("624 x 312 pts"), std::string::npos) << info;        // DL: 220 x 110 mm
  EXPECT_NE(commandOutput("pdftotext -layout ausgabe.pdf -").find("Anna Absender \xc2\xb7 Weg 1"),
            std::string::npos);

  printFromMenu(
      [](QWidget* d) {
        press(d, kFiltered);
        press(d, kList);
        for (int field = 0; field < kAddressFieldCount; ++field)
          qobject_cast<QCheckBox*>(objectById(d, kFirstColumn + field))
              ->setChecked(field == 1 || field == 5);
      },
      kPdf);
  const std::string list = commandOutput("pdftotext -layout ausgabe.pdf -");
  EXPECT_NE(list.find("\xc5\xbb\xc3\xb3\xc5\x82\xc4\x87"), std::string::npos) << list;
  EXPECT_NE(list.find("Nachname"), std::string::npos);
  EXPECT_NE(list.find("Name29"), std::string::npos);
  EXPECT_NE(list.find("10029"), std::string::npos);
  EXPECT_EQ(list.find("Berlin"), std::string::npos);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(PrintDialogTest, WrongValuesAreRefusedWithAReason) {
  platform::ScriptedOpenFile files([](const platform::OpenFileRequest&) {
    return std::optional<std::string>("nie.pdf");
  });
  platform::ScriptedMessageBoxes boxes;
  printFromMenu(
      [](QWidget* d) {
        press(d, kFiltered);
        press(d, kLabels);
        choose(d, kSheet, 0);
        setEdit(d, kFirstLabel, "22");
        press(d, kPdf);
        choose(d, kSheet, static_cast<int>(printing::labelTemplates().size()));  // own sheet
        setEdit(d, kFirstLabel, "1");
        setEdit(d, kOwnColumns, "3");
        setEdit(d, kOwnWidth, "80");  // three of 80 mm do not fit on A4
        setEdit(d, kOwnPitchX, "80");
        press(d, kPdf);
        setEdit(d, kFirstFilterText, "NIEMAND");
        setEdit(d, kOwnWidth, "60");
        setEdit(d, kOwnPitchX, "65");
      },
      kPdf);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               std::string(printing::kFirstLabelText) + "21.",
                               "Die Etiketten passen nicht auf ein A4-Blatt.",
                               printing::kNoAddressText}));
  EXPECT_FALSE(std::filesystem::exists("nie.pdf"));
  EXPECT_TRUE(files.requests().empty());
}

TEST_F(PrintDialogTest, ShownAddressPrintsItsUnicodeText) {
  showName("Zolc");  // the rendering the name index holds
  ASSERT_EQ(dialog().getUnicodeText(201, 100), "\xc5\x81ukasz");  // the form shows the text
  platform::ScriptedOpenFile files([](const platform::OpenFileRequest&) {
    return std::optional<std::string>("polen.pdf");
  });
  printFromMenu(
      [](QWidget* d) {
        press(d, kShown);
        press(d, kLabels);
      },
      kPdf);
  const std::string text = commandOutput("pdftotext -layout polen.pdf -");
  EXPECT_NE(text.find("\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87"), std::string::npos)
      << text;
  EXPECT_NE(text.find("ul. \xc5\x9aniadeckich 3"), std::string::npos) << text;
  EXPECT_NE(text.find("00-656 Warszawa"), std::string::npos) << text;
}

TEST_F(PrintDialogTest, PreviewOpensAndCancelStopsTheRun) {
  auto* action = byId<QAction>(window(), form::kPrint);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  bool previewShown = false;
  venra::test::whenModalOpens<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
    previewShown = true;
    preview->reject();
  });
  printFromMenu([](QWidget* d) { press(d, kFiltered); }, kPreview);
  EXPECT_TRUE(previewShown);

  // "Drucken …" asks for the printer first; cancelled there, nothing is printed.
  bool printerAsked = false;
  venra::test::whenModalOpens<QPrintDialog>([&](QPrintDialog* choice) {
    printerAsked = true;
    choice->reject();
  });
  printFromMenu([](QWidget* d) { press(d, kFiltered); }, kPrint);
  EXPECT_TRUE(printerAsked);

  platform::ScriptedHelp help;
  printFromMenu([](QWidget*) {}, app::dialog_ids::kHelp);
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].context, printing::kPrintHelpContext);

  platform::ScriptedOpenFile files([](const platform::OpenFileRequest&) {
    return std::optional<std::string>("abbruch.pdf");
  });
  printFromMenu(
      [](QWidget* d) {
        press(d, kFiltered);
        press(d, kEnvelopes);
        QTimer::singleShot(0, [] {
          if (platform::ProgressWindow* p = platform::currentProgressWindow()) p->pressCancel();
        });
      },
      kPdf);
  EXPECT_FALSE(std::filesystem::exists("abbruch.pdf"));
}

}  // namespace
}  // namespace venra::app::test
