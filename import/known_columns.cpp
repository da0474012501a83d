#include "import/known_columns.h"

#include <algorithm>
#include <array>
#include <optional>

#include "exchange/ascii_case.h"
#include "exchange/field_names_offer.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"
#include "import/import_mapping.h"

namespace venra::import {
namespace {

using exchange::FieldKind;
using exchange::kFieldAnrede;
using exchange::kFieldGeburtstag;
using exchange::kFieldMatchcode;
using exchange::kFieldNachname;
using exchange::kFieldOrt;
using exchange::kFieldPostleitzahl;
using exchange::kFieldStrasse;
using exchange::kFieldVorname;
using exchange::kFirstFreeField;
using exchange::kLastFreeField;

// What a column holds: a fixed field, a kind of free field, the note, or something that has
// no place but is kept in the note under its name.
enum class Meaning {
  kField,      // the fixed field `field`
  kWeakName,   // Nachname only when no other column gives it, else left out (a full name)
  kFree,       // a free field of kind `kind`
  kNote,       // the note, as it is
  kNamed,      // the note, under the column's name
  kBirthPart,  // one part of a birthday in three columns: `field` 0 day, 1 month, 2 year
};

struct KnownColumn {
  std::string_view name;  // Windows-1252, compared without case and surrounding blanks
  Meaning meaning;
  int field = 0;
  FieldKind kind = FieldKind::kOther;
};

constexpr KnownColumn field(std::string_view name, int n) { return {name, Meaning::kField, n}; }
constexpr KnownColumn free(std::string_view name, FieldKind kind) {
  return {name, Meaning::kFree, 0, kind};
}
constexpr KnownColumn note(std::string_view name) { return {name, Meaning::kNote}; }
constexpr KnownColumn named(std::string_view name) { return {name, Meaning::kNamed}; }

// In order of preference: of two columns for one field the one listed first gets it, the
// other goes to the note under its name.
constexpr KnownColumn kKnownColumns[] = {
    // Names.
    field("First Name", kFieldVorname),
    field("Given Name", kFieldVorname),
    field("Vorname", kFieldVorname),
    field("Last Name", kFieldNachname),
    field("Family Name", kFieldNachname),
    field("Surname", kFieldNachname),
    field("Nachname", kFieldNachname),
    {"Name", Meaning::kWeakName, kFieldNachname},
    {"Display Name", Meaning::kWeakName, kFieldNachname},
    {"Anzeigename", Meaning::kWeakName, kFieldNachname},
    field("Title", kFieldAnrede),
    field("Name Prefix", kFieldAnrede),
    field("Anrede", kFieldAnrede),
    field("Birthday", kFieldGeburtstag),
    field("Geburtstag", kFieldGeburtstag),
    field("Matchcode", kFieldMatchcode),
    field("Labels", kFieldMatchcode),
    field("Group Membership", kFieldMatchcode),
    field("Categories", kFieldMatchcode),
    field("Kategorien", kFieldMatchcode),
    // The home address first, the business address second.
    field("Home Street", kFieldStrasse),
    field("Address 1 - Street", kFieldStrasse),
    field("Home Address", kFieldStrasse),
    field("Street", kFieldStrasse),
    field("Stra\xdf"
          "e privat",
          kFieldStrasse),
    field("Privat: Adresse", kFieldStrasse),
    field("Stra\xdf"
          "e",
          kFieldStrasse),
    field("Strasse", kFieldStrasse),
    field("Business Street", kFieldStrasse),
    field("Work Address", kFieldStrasse),
    field("Stra\xdf"
          "e gesch\xe4"
          "ftlich",
          kFieldStrasse),
    field("Dienstlich: Adresse", kFieldStrasse),
    field("Address 2 - Street", kFieldStrasse),
    field("Home Postal Code", kFieldPostleitzahl),
    field("Address 1 - Postal Code", kFieldPostleitzahl),
    field("Home ZipCode", kFieldPostleitzahl),
    field("Postal Code", kFieldPostleitzahl),
    field("ZIP", kFieldPostleitzahl),
    field("Zip Code", kFieldPostleitzahl),
    field("PLZ privat", kFieldPostleitzahl),
    field("Postleitzahl privat", kFieldPostleitzahl),
    field("Privat: PLZ", kFieldPostleitzahl),
    field("PLZ", kFieldPostleitzahl),
    field("Postleitzahl", kFieldPostleitzahl),
    field("Business Postal Code", kFieldPostleitzahl),
    field("Work ZipCode", kFieldPostleitzahl),
    field("Postleitzahl gesch\xe4"
          "ftlich",
          kFieldPostleitzahl),
    field("Dienstlich: PLZ", kFieldPostleitzahl),
    field("Address 2 - Postal Code", kFieldPostleitzahl),
    field("Home City", kFieldOrt),
    field("Address 1 - City", kFieldOrt),
    field("City", kFieldOrt),
    field("Ort privat", kFieldOrt),
    field("Privat: Ort", kFieldOrt),
    field("Ort", kFieldOrt),
    field("Stadt", kFieldOrt),
    field("Business City", kFieldOrt),
    field("Work City", kFieldOrt),
    field("Ort gesch\xe4"
          "ftlich",
          kFieldOrt),
    field("Dienstlich: Ort", kFieldOrt),
    field("Address 2 - City", kFieldOrt),
    // Phones by type.
    free("Home Phone", FieldKind::kPhoneHome),
    free("Telefon privat", FieldKind::kPhoneHome),
    free("Tel. privat", FieldKind::kPhoneHome),
    free("Phone 1 - Value", FieldKind::kPhoneHome),
    free("Telefon", FieldKind::kPhoneHome),
    free("Phone", FieldKind::kPhoneHome),
    free("Business Phone", FieldKind::kPhoneWork),
    free("Work Phone", FieldKind::kPhoneWork),
    free("Telefon gesch\xe4"
         "ftlich",
         FieldKind::kPhoneWork),
    free("Tel. dienstlich", FieldKind::kPhoneWork),
    free("Phone 2 - Value", FieldKind::kPhoneWork),
    free("Mobile Phone", FieldKind::kCell),
    free("Mobile Number", FieldKind::kCell),
    free("Mobile", FieldKind::kCell),
    free("Mobiltelefon", FieldKind::kCell),
    free("Mobil-Tel.-Nr.", FieldKind::kCell),
    free("Handy", FieldKind::kCell),
    free("Mobil", FieldKind::kCell),
    free("Business Fax", FieldKind::kFax),
    free("Home Fax", FieldKind::kFax),
    free("Fax Number", FieldKind::kFax),
    free("Fax gesch\xe4"
         "ftlich",
         FieldKind::kFax),
    free("Fax privat", FieldKind::kFax),
    free("Fax-Nummer", FieldKind::kFax),
    free("Fax", FieldKind::kFax),
    free("Telefax", FieldKind::kFax),
    named("Phone 3 - Value"),
    named("Other Phone"),
    named("Home Phone 2"),
    named("Business Phone 2"),
    named("Pager"),
    named("Pager Number"),
    named("Car Phone"),
    named("Weiteres Telefon"),
    named("Telefon privat 2"),
    named("Telefon gesch\xe4"
          "ftlich 2"),
    // E-mail and the web.
    free("E-mail Address", FieldKind::kEmail),
    free("E-mail 1 - Value", FieldKind::kEmail),
    free("Primary Email", FieldKind::kEmail),
    free("E-Mail-Adresse", FieldKind::kEmail),
    free("Prim\xe4re E-Mail-Adresse", FieldKind::kEmail),
    free("E-Mail", FieldKind::kEmail),
    free("Email", FieldKind::kEmail),
    free("E-mail 2 Address", FieldKind::kEmail),
    free("E-mail 2 - Value", FieldKind::kEmail),
    free("Secondary Email", FieldKind::kEmail),
    free("E-Mail 2: Adresse", FieldKind::kEmail),
    free("Sekund\xe4re E-Mail-Adresse", FieldKind::kEmail),
    named("E-mail 3 Address"),
    named("E-mail 3 - Value"),
    named("E-Mail 3: Adresse"),
    free("Web Page", FieldKind::kUrl),
    free("Website 1 - Value", FieldKind::kUrl),
    free("Web Page 1", FieldKind::kUrl),
    free("Webseite", FieldKind::kUrl),
    free("Webseite 1", FieldKind::kUrl),
    free("Homepage", FieldKind::kUrl),
    free("Web Page 2", FieldKind::kUrl),
    free("Webseite 2", FieldKind::kUrl),
    // Work.
    free("Job Title", FieldKind::kRole),
    free("Organization 1 - Title", FieldKind::kRole),
    free("Organization Title", FieldKind::kRole),
    free("Position", FieldKind::kRole),
    free("Arbeitstitel", FieldKind::kRole),
    free("Beruf", FieldKind::kRole),
    free("Occupation", FieldKind::kRole),
    free("Company", FieldKind::kOrg),
    free("Organization 1 - Name", FieldKind::kOrg),
    free("Organization Name", FieldKind::kOrg),
    free("Organization", FieldKind::kOrg),
    free("Firma", FieldKind::kOrg),
    free("Organisation", FieldKind::kOrg),
    free("Abteilung", FieldKind::kOrg),
    named("Department"),
    named("Organization 1 - Department"),
    named("Organization Department"),
    // Notes, and what has no field but is worth keeping.
    note("Notes"),
    note("Notizen"),
    note("Notiz"),
    note("Bemerkung"),
    note("Bemerkungen"),
    named("Middle Name"),
    named("Additional Name"),
    named("Weitere Vornamen"),
    named("Nickname"),
    named("Spitzname"),
    named("Suffix"),
    named("Name Suffix"),
    named("Home Country/Region"),
    named("Home Country"),
    named("Country"),
    named("Address 1 - Country"),
    named("Land/Region privat"),
    named("Privat: Land"),
    named("Land"),
    named("Home State"),
    named("Address 1 - Region"),
    named("Bundesland/Kanton privat"),
    named("Home Street 2"),
    named("Business Country/Region"),
    {"Birth Day", Meaning::kBirthPart, 0},
    {"Birth Month", Meaning::kBirthPart, 1},
    {"Birth Year", Meaning::kBirthPart, 2},
    {"Geburtsmonat", Meaning::kBirthPart, 1},
    {"Geburtsjahr", Meaning::kBirthPart, 2},
    named("Anniversary"),
    named("Jahrestag"),
};

using exchange::sameName;
using exchange::withoutOuterBlanks;

std::optional<std::size_t> knownIndex(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKnownColumns); ++i)
    if (sameName(name, kKnownColumns[i].name)) return i;
  return std::nullopt;
}

std::optional<int> labelField(std::string_view name, const FieldLabels& labels) {
  for (int n = 0; n < kAddressFieldCount; ++n)
    if (sameName(name, labels[n])) return n;
  return std::nullopt;
}

// The German name a value of a free-field kind gets in the note.
struct KindName {
  FieldKind kind;
  std::string_view name;
};
constexpr std::array<KindName, 8> kKindNames = {{
    {FieldKind::kEmail, exchange::kOfferedEmailName},
    {FieldKind::kCell, exchange::kOfferedCellName},
    {FieldKind::kUrl, exchange::kOfferedUrlName},
    {FieldKind::kPhoneHome, "Telefon"},
    {FieldKind::kPhoneWork, "Telefon"},
    {FieldKind::kFax, "Telefax"},
    {FieldKind::kRole, "Beruf"},
    {FieldKind::kOrg, "Firma"},
}};
constexpr std::size_t kHomelessKinds = 3;  // the first three: the names the import offers
constexpr std::string_view kPhonePrefix = "Phone ";
constexpr std::string_view kPhoneLabelSuffix = " - Label";
constexpr std::string_view kPhoneTypeSuffix = " - Type";
constexpr std::string_view kPhoneValueSuffix = " - Value";
constexpr std::string_view kBirthdayDayName = "Geburtstag";

bool isHomelessKind(FieldKind kind) {
  for (std::size_t k = 0; k < kHomelessKinds; ++k)
    if (kKindNames[k].kind == kind) return true;
  return false;
}

std::string_view kindName(FieldKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return {};
}

}  // namespace

std::size_t knownColumnNames(const std::vector<std::string>& names, const FieldLabels& labels) {
  return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [&](const auto& n) {
    return knownIndex(n) || labelField(n, labels);
  }));
}

AutoMapping autoAssign(const std::vector<std::string>& names, const FieldLabels& labels) {
  AutoMapping mapping;
  std::vector<AutoAssignment>& out = mapping.columns;
  // With a year or month column of its own, Thunderbird's German "Geburtstag" is the day.
  const bool birthdayInParts = std::any_of(names.begin(), names.end(), [](const std::string& n) {
    const std::optional<std::size_t> entry = knownIndex(n);
    return entry && kKnownColumns[*entry].meaning == Meaning::kBirthPart;
  });
  std::array<bool, kAddressFieldCount> taken{};
  std::array<FieldKind, kAddressFieldCount> kinds{};
  for (int n = kFirstFreeField; n <= kLastFreeField; ++n)
    kinds[n] = exchange::kindOfLabel(labels[n]);
  std::vector<std::pair<std::size_t, std::size_t>> known;  // (table entry, column)
  // A file of ours (most columns named as our fields) goes by the labels first; another
  // program's by its header names, our labels only for columns the table does not know.
  const bool ours =
      2 * static_cast<std::size_t>(std::count_if(
              names.begin(), names.end(),
              [&](const std::string& n) { return labelField(n, labels).has_value(); })) >=
      names.size();
  std::vector<std::size_t> byLabel;
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::optional<std::size_t> entry = knownIndex(names[column]);
    if (birthdayInParts && sameName(names[column], kBirthdayDayName)) {
      mapping.birthday.day = column;
    } else if (entry && !ours) {
      known.emplace_back(*entry, column);
    } else if (labelField(names[column], labels)) {
      byLabel.push_back(column);
    } else if (entry) {
      known.emplace_back(*entry, column);
    }
  }
  const auto assignByLabel = [&] {
    for (std::size_t column : byLabel) {
      const int n = *labelField(names[column], labels);
      if (taken[n]) continue;
      taken[n] = true;
      out.push_back({column, static_cast<int16_t>(n), {}});
    }
  };
  if (ours) assignByLabel();
  std::stable_sort(known.begin(), known.end());
  const auto freeFieldOf = [&](FieldKind kind) -> std::optional<int> {
    const FieldKind second = kind == FieldKind::kPhoneHome   ? FieldKind::kPhoneWork
                             : kind == FieldKind::kPhoneWork ? FieldKind::kPhoneHome
                                                             : kind;
    for (FieldKind wanted : {kind, second})
      for (int n = kFirstFreeField; n <= kLastFreeField; ++n)
        if (kinds[n] == wanted && !taken[n]) return n;
    return std::nullopt;
  };
  for (const auto& [entry, column] : known) {
    const KnownColumn& meaning = kKnownColumns[entry];
    const std::string name(withoutOuterBlanks(names[column]));
    std::optional<int> target;
    std::string noteName = name;
    switch (meaning.meaning) {
      case Meaning::kField:
        if (!taken[meaning.field]) target = meaning.field;
        break;
      case Meaning::kWeakName:
        if (taken[meaning.field]) continue;
        target = meaning.field;
        break;
      case Meaning::kFree:
        if (meaning.kind == FieldKind::kOrg && !mapping.companyColumn)
          mapping.companyColumn = column;
        target = freeFieldOf(meaning.kind);
        if (isHomelessKind(meaning.kind)) noteName = kindName(meaning.kind);
        break;
      case Meaning::kNote:
        noteName.clear();
        break;
      case Meaning::kNamed:
        break;
      case Meaning::kBirthPart: {
        std::optional<std::size_t>& part = meaning.field == 0   ? mapping.birthday.day
                                           : meaning.field == 1 ? mapping.birthday.month
                                                                : mapping.birthday.year;
        if (!part) part = column;
        continue;
      }
    }
    if (target) {
      taken[*target] = true;
      out.push_back({column, static_cast<int16_t>(*target), {}});
    } else {
      out.push_back({column, kNoteTarget, noteName});
    }
  }
  if (!ours) assignByLabel();
  // "Phone 1 - Label" (new) or "Phone 1 - Type" (old) beside "Phone 1 - Value".
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::string_view name = withoutOuterBlanks(names[column]);
    for (std::string_view typeWord : {kPhoneLabelSuffix, kPhoneTypeSuffix}) {
      if (name.size() <= typeWord.size() || !name.starts_with(kPhonePrefix) ||
          !name.ends_with(typeWord))
        continue;
      const std::string valueName = std::string(name.substr(0, name.size() - typeWord.size())) +
                                    std::string(kPhoneValueSuffix);
      for (std::size_t other = 0; other < names.size(); ++other)
        if (sameName(names[other], valueName)) mapping.typedPhones.emplace_back(column, other);
    }
  }
  const auto typeTarget = [&](FieldKind kind) -> int16_t {
    for (int n = kFirstFreeField; n <= kLastFreeField; ++n)
      if (kinds[n] == kind) return static_cast<int16_t>(n);
    return kNoteTarget;
  };
  mapping.phoneTargets = {typeTarget(FieldKind::kPhoneHome), typeTarget(FieldKind::kPhoneWork),
                          typeTarget(FieldKind::kCell), typeTarget(FieldKind::kFax)};
  std::sort(out.begin(), out.end(),
            [](const AutoAssignment& a, const AutoAssignment& b) { return a.column < b.column; });
  return mapping;
}

std::vector<std::string> homelessKinds(const std::vector<AutoAssignment>& assignments) {
  std::vector<std::string> kinds;
  for (std::size_t k = 0; k < kHomelessKinds; ++k) {
    const std::string_view name = kKindNames[k].name;
    const bool homeless = std::any_of(assignments.begin(), assignments.end(), [&](const auto& a) {
      return a.target == kNoteTarget && a.noteName == name;
    });
    if (homeless) kinds.emplace_back(name);
  }
  return kinds;
}

}  // namespace venra::import
