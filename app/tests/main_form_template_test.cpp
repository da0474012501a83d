// The main form's template: every control by id and kind, and the menu "admenue" item by item
// with its texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <vector>

#include "app/tests/form_fixture.h"

namespace venra::app::test {
namespace {

// Qt's class tree overlaps here, so isKind() needs more than the class for some kinds: editability
// for the combo box, orientation for the scroll bars, and not being a label for the frame.
enum class Kind { kEditCombo, kEdit, kLabel, kButton, kVerticalBar, kHorizontalBar, kFrame };

// Whether the widget is of the kind; a label is a QLabel that is not a frame of its own role.
bool isKind(QWidget* w, Kind kind) {
  switch (kind) {
    // A drop-down list whose text cannot be typed is also a QComboBox, so the cast alone would
    // accept it.
    case Kind::kEditCombo: {
      auto* combo = qobject_cast<QComboBox*>(w);
      return combo != nullptr && combo->isEditable();
    }
    case Kind::kEdit:
      return qobject_cast<QLineEdit*>(w) != nullptr;
    case Kind::kLabel:
      return qobject_cast<QLabel*>(w) != nullptr;
    case Kind::kButton:
      return qobject_cast<QAbstractButton*>(w) != nullptr;
    // Both bars share one cast, and the kind asked for then picks the orientation. A vertical bar
    // under a kHorizontalBar id fails.
    case Kind::kVerticalBar:
    case Kind::kHorizontalBar: {
      auto* bar = qobject_cast<QScrollBar*>(w);
      return bar != nullptr &&
             bar->orientation() == (kind == Kind::kVerticalBar ? Qt::Vertical : Qt::Horizontal);
    }
    // QLabel derives from QFrame, so without the second cast every label would pass as a frame.
    case Kind::kFrame:
      return qobject_cast<QFrame*>(w) != nullptr && qobject_cast<QLabel*>(w) == nullptr;
  }
  // Each enumerator returns inside the switch. This line only serves a value outside the enum.
  return false;
}

// Both ends belong to the range: {200, 202} stands for three controls and {199, 199} for one.
struct IdRange {
  int first, last;
  Kind kind;
};

using MainFormTemplate = FormTest;

TEST_F(MainFormTemplate, EveryControlIsThereWithItsKind) {
  open();
  // A range is split where the kind changes: 203 is a label between the edits 200 to 202 and 204
  // to 215. Ids in no range, such as 103, are not looked at.
  const IdRange controls[] = {
      {199, 199, Kind::kEditCombo},   {216, 216, Kind::kEditCombo},
      {200, 202, Kind::kEdit},        {204, 215, Kind::kEdit},
      {99, 102, Kind::kLabel},        {104, 114, Kind::kLabel},
      {203, 203, Kind::kLabel},       {252, 255, Kind::kButton},
      {801, 827, Kind::kButton},      {247, 251, Kind::kButton},
      {257, 257, Kind::kButton},      {261, 261, Kind::kButton},
      {500, 500, Kind::kButton},      {352, 352, Kind::kButton},
      {998, 998, Kind::kButton},      {11, 11, Kind::kLabel},
      {630, 630, Kind::kVerticalBar}, {631, 631, Kind::kHorizontalBar},
      {632, 638, Kind::kButton},      {646, 646, Kind::kLabel},
      {647, 649, Kind::kFrame},
  };
  for (const IdRange& range : controls) {
    for (int id = range.first; id <= range.last; ++id) {
      // qobject_cast gives null for a null pointer as well as for an object of another class, so
      // one check catches both a missing control and one that is no widget.
      auto* widget = qobject_cast<QWidget*>(dialog().control(id));
      ASSERT_NE(widget, nullptr) << "control " << id;
      // A wrong kind does not stop the loop, so one run names every control whose kind differs. A
      // missing control ends the test at the assertion before.
      EXPECT_TRUE(isKind(widget, range.kind)) << "control " << id;
    }
  }
  EXPECT_EQ(dialog().getText(-1, 40), "Anrede");
  EXPECT_EQ(window()->windowTitle(), "Adressen-Informations-System");

  // The letter tabs read A ... Z; the matchcode list keeps its items sorted.
  for (int id = 801; id <= 826; ++id) {
    // The letter follows from the id: 801 gives 'A', 803 gives 'C' and 826 gives 'Z'. Button 827
    // lies outside this loop because it has no letter in this sequence.
    EXPECT_EQ(dialog().getText(id, 5), std::string(1, static_cast<char>('A' + id - 801)));
  }
  // The later name goes in first. A list that kept the order of insertion would show ZULU at index
  // 0.
  dialog().listAdd(199, "ZULU");
  dialog().listAdd(199, "ALPHA");
  EXPECT_EQ(dialog().listItemText(199, 0), "ALPHA");
}

// One line per menu entry: the id (0 for a separator, -1 for a submenu) and the text.
struct MenuLine {
  int id;
  const char* text;
};

// Lists one level only, in the order shown. A submenu appears as a single line with -1, and its
// own entries need another call with that submenu.
std::vector<std::pair<int, std::string>> linesOf(QMenu* menu) {
  std::vector<std::pair<int, std::string>> lines;
  for (QAction* action : menu->actions()) {
    // An action without an "id" property also reads as 0, because an invalid QVariant converts to
    // 0. Only the text then tells it from a separator, which is why both are compared.
    int id = action->isSeparator()       ? 0
             : action->menu() != nullptr ? -1
                                         : action->property("id").toInt();
    lines.emplace_back(id, action->text().toStdString());
  }
  return lines;
}

// Builds the same type as linesOf() returns, so one comparison covers order, length, ids and
// texts. The const char* becomes a std::string, which compares characters and not pointers.
std::vector<std::pair<int, std::string>> expected(std::initializer_list<MenuLine> lines) {
  std::vector<std::pair<int, std::string>> out;
  for (const MenuLine& line : lines) out.emplace_back(line.id, line.text);
  return out;
}

TEST_F(MainFormTemplate, MenuAdmenueHasEveryItemWithItsIdAndText) {
  open();
  auto* bar = window()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QList<QAction*> top = bar->actions();
  ASSERT_EQ(top.size(), 5);
  EXPECT_EQ(top[4]->property("id").toInt(), 566);
  EXPECT_EQ(top[4]->text(), "Bild ein&fangen");

  EXPECT_EQ(top[0]->text(), "&Datei");
  EXPECT_EQ(linesOf(top[0]->menu()), expected({{250, "Sichern"},
                                               {251, "Löschen"},
                                               {261, "Neu"},
                                               {257, "Suchen"},
                                               {247, "Liste"},
                                               {93, "Import"},
                                               {-1, "vCard exportieren …"},
                                               {512, "vCard importieren …"},
                                               {94, "Synchronisieren …"},
                                               {95, "Weitere Angaben vom Server …"},
                                               {540, "Drucken …"},
                                               {101, "Info"},
                                               {998, "Hilfe"},
                                               {108, "&Beenden"}}));
  QMenu* vcards = top[0]->menu()->actions()[6]->menu();
  EXPECT_EQ(linesOf(vcards), expected({{510, "Angezeigte Adresse …"}, {511, "Alle Adressen …"}}));
  EXPECT_EQ(top[1]->text(), "&Bearbeiten");
  EXPECT_EQ(linesOf(top[1]->menu()), expected({{520, "Schnellsuche …"},
                                               {0, ""},
                                               {352, "&Kopieren"},
                                               {501, "Bild aus &Zwischenablage einfügen"},
                                               {0, ""},
                                               {249, "Notiz"},
                                               {500, "Steuerdatei"},
                                               {502, "Namen umbenennen"},
                                               {0, ""},
                                               {531, "Doppelte Adressen …"},
                                               {530, "Papierkorb …"},
                                               {0, ""},
                                               {541, "Geburtstage …"}}));
  EXPECT_EQ(top[2]->text(), "&Index");
  EXPECT_EQ(linesOf(top[2]->menu()),
            expected({{702, "Matchcode"}, {700, "Nachname"}, {701, "Postleitzahl"}}));
  EXPECT_EQ(top[3]->text(), "&Einstellungen");
  EXPECT_EQ(
      linesOf(top[3]->menu()),
      expected({{750, "Was wird in die Zwischenablage kopiert"}, {0, ""}, {-1, "Bild anzeigen"}}));
  QMenu* pictures = top[3]->menu()->actions().back()->menu();
  EXPECT_EQ(linesOf(pictures), expected({{770, "Bild immer anzeigen"},
                                         {771, "Nur über Schalter"},
                                         {772, "Bild nicht zeigen"}}));

  for (int id : {700, 701, 702, 770, 771, 772}) {
    EXPECT_TRUE(byId<QAction>(window(), id)->isCheckable()) << id;
  }
}

}  // namespace
}  // namespace venra::app::test
