// The header names of known exports: which column goes to which field or into the note.
#include <gtest/gtest.h>

#include "app/settings_block.h"
#include "exchange/vcard_mapping.h"
#include "import/import_mapping.h"
#include "import/known_columns.h"

namespace venra::import {
namespace {

FieldLabels defaultLabels() { return exchange::fieldLabelsOf(app::defaultSettings()); }

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// "column name -> target[:note name]" for every assigned column.
std::vector<std::string> described(const std::vector<std::string>& names, const AutoMapping& m) {
  std::vector<std::string> out;
  for (const AutoAssignment& a : m.columns)
    out.push_back(names[a.column] + " -> " + std::to_string(a.target) +
                  (a.noteName.empty() ? "" : ":" + a.noteName));
  return out;
}

TEST(KnownColumns, GoogleOutlookThunderbirdAndOurOwnHeaders) {
  const FieldLabels labels = defaultLabels();
  struct Case {
    std::string header;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"First Name,Last Name,E-mail 1 - Value,Phone 1 - Value,Phone 2 - Value,Phone 3 - Value,"
       "Website 1 - Value,Notes,Labels,Birthday",
       {"First Name -> 2", "Last Name -> 1", "E-mail 1 - Value -> 17:E-Mail",
        "Phone 1 - Value -> 7", "Phone 2 - Value -> 8", "Phone 3 - Value -> 17:Phone 3 - Value",
        "Website 1 - Value -> 17:Homepage", "Notes -> 17", "Labels -> 0", "Birthday -> 3"}},
      // Of two streets the home street is the address; the business street is kept by name.
      {"Title,Business Street,Home Street,Home Postal Code,Home City,Mobile Phone,Company,"
       "Department",
       {"Title -> 16", "Business Street -> 17:Business Street", "Home Street -> 4",
        "Home Postal Code -> 5", "Home City -> 6", "Mobile Phone -> 17:Handy", "Company -> 12",
        "Department -> 17:Department"}},
      {"Vorname,Nachname,Stra\xdf"
       "e privat,PLZ privat,Ort privat,E-Mail-Adresse,Geburtstag",
       {"Vorname -> 2", "Nachname -> 1",
        "Stra\xdf"
        "e privat -> 4",
        "PLZ privat -> 5", "Ort privat -> 6", "E-Mail-Adresse -> 17:E-Mail", "Geburtstag -> 3"}},
      // A full name is the last name only when nothing else gives it.
      {"Name,Given Name,Family Name", {"Given Name -> 2", "Family Name -> 1"}},
      {"Name,Ort", {"Name -> 1", "Ort -> 6"}},
      // Our own export: every label to its field.
      {"Matchcode,Anrede,Nachname,Vorname,Geburtstag,Strasse,Postleitzahl,Ort,Telefon1,Telefon2,"
       "BTX,Telefax,Beruf,Abteilung,Bankverbindung,Bankleitzahl,Kontonummer",
       {"Matchcode -> 0", "Anrede -> 16", "Nachname -> 1", "Vorname -> 2", "Geburtstag -> 3",
        "Strasse -> 4", "Postleitzahl -> 5", "Ort -> 6", "Telefon1 -> 7", "Telefon2 -> 8",
        "BTX -> 9", "Telefax -> 10", "Beruf -> 11", "Abteilung -> 12", "Bankverbindung -> 13",
        "Bankleitzahl -> 14", "Kontonummer -> 15"}},
      {"Unbekannt,Spalte", {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = split(c.header);
    EXPECT_EQ(described(names, autoAssign(names, labels)), c.expected) << c.header;
  }
  EXPECT_EQ(knownColumnNames(split("Unbekannt,Spalte,Vorname"), labels), 1u);
  EXPECT_EQ(autoAssign(split("First Name,Company,Last Name"), labels).companyColumn, 1u);
  EXPECT_FALSE(autoAssign(split("Nachname,Vorname,Abteilung"), labels).companyColumn);
}

TEST(KnownColumns, ABirthdayInThreeColumns) {
  const std::vector<std::string> names = split("Vorname,Geburtsjahr,Geburtsmonat,Geburtstag");
  const AutoMapping m = autoAssign(names, defaultLabels());
  EXPECT_EQ(m.birthday.year, 1u);
  EXPECT_EQ(m.birthday.month, 2u);
  EXPECT_EQ(m.birthday.day, 3u);
  EXPECT_EQ(described(names, m), std::vector<std::string>{"Vorname -> 2"});
}

TEST(KnownColumns, KindsWithoutAFieldOfTheirOwn) {
  const std::vector<std::string> names = split("E-mail Address,Mobile Phone,Web Page,Home Phone");
  EXPECT_EQ(homelessKinds(autoAssign(names, defaultLabels()).columns),
            (std::vector<std::string>{"E-Mail", "Handy", "Homepage"}));
  FieldLabels labels = defaultLabels();
  labels[9] = "E-Mail";
  EXPECT_EQ(homelessKinds(autoAssign(names, labels).columns),
            (std::vector<std::string>{"Handy", "Homepage"}));
}

}  // namespace
}  // namespace venra::import
