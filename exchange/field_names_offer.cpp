#include "exchange/field_names_offer.h"

#include <array>
#include <fstream>
#include <sstream>

#include "app/record_walk.h"
#include "app/settings_block.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_syntax.h"
#include "platform/safe_file.h"

namespace venra::exchange {
namespace {

// Free fields in the order they are offered: BTX (a service long gone), the bank fields, then
// the others from the last one.
constexpr std::array<int, 9> kOfferOrder = {9, 15, 14, 13, 12, 11, 10, 8, 7};
constexpr std::string_view kOfferFileExtension = "import";
constexpr std::string_view kDeclinedLine = "renameOffer=declined";

bool hasKind(const FieldLabels& labels, FieldKind kind) {
  for (int n = kFirstFreeField; n <= kLastFreeField; ++n)
    if (kindOfLabel(labels[n]) == kind) return true;
  return false;
}

void want(std::vector<std::string>& wanted, std::string_view name) {
  for (const std::string& w : wanted)
    if (w == name) return;
  wanted.emplace_back(name);
}

}  // namespace

std::bitset<app::kAddressFieldCount> emptyFreeFields(int16_t handle) {
  std::bitset<app::kAddressFieldCount> empty;
  for (int n = kFirstFreeField; n <= kLastFreeField; ++n) empty.set(static_cast<std::size_t>(n));
  const bool walked =
      app::walkAddressRecords(handle, [&empty](const app::AddressRecord& record, int32_t) {
        for (int n = kFirstFreeField; n <= kLastFreeField; ++n)
          if (!app::fieldText(record, n).empty()) empty.reset(static_cast<std::size_t>(n));
      });
  return walked ? empty : std::bitset<app::kAddressFieldCount>();
}

std::vector<FieldRename> plannedRenames(const std::vector<std::string>& wanted,
                                        const std::bitset<app::kAddressFieldCount>& empty) {
  std::vector<FieldRename> renames;
  std::size_t next = 0;
  for (const std::string& name : wanted) {
    while (next < kOfferOrder.size() && !empty.test(static_cast<std::size_t>(kOfferOrder[next])))
      ++next;
    if (next == kOfferOrder.size()) break;
    renames.push_back({kOfferOrder[next++], name});
  }
  return renames;
}

std::vector<std::string> vcardWantedNames(std::string_view bytes, const FieldLabels& labels) {
  std::vector<std::string> wanted;
  const bool email = hasKind(labels, FieldKind::kEmail), cell = hasKind(labels, FieldKind::kCell),
             url = hasKind(labels, FieldKind::kUrl);
  VcardLineReader lines(bytes);
  for (std::string text; lines.next(text) && wanted.size() < 3;) {
    const std::optional<ContentLine> line = parseContentLine(text);
    if (!line) continue;
    if (line->name == "EMAIL" && !email) want(wanted, kOfferedEmailName);
    if (line->name == "TEL" && line->hasParamValue("TYPE", "CELL") && !cell)
      want(wanted, kOfferedCellName);
    if (line->name == "URL" && !url) want(wanted, kOfferedUrlName);
  }
  return wanted;
}

std::string renameQuestion(const std::vector<FieldRename>& renames, const FieldLabels& labels) {
  std::string names, changes;
  for (const FieldRename& rename : renames) {
    if (!names.empty()) {
      names += ", ";
      changes += ", ";
    }
    names += rename.name;
    changes += labels[rename.field] + " \x84" + rename.name + "\x93";
  }
  return "Die Datei enth\xe4lt Werte, f\xfcr die kein Feld benannt ist: " + names +
         ".\nSollen daf\xfcr leere Felder umbenannt werden (" + changes +
         ")?\n\nNein: die Werte kommen wie bisher in die Notiz, und Venra fragt nicht wieder.";
}

bool renameOfferDeclined(const std::string& settingsPath) {
  std::ifstream in(app::ownSettingsPathFor(settingsPath, kOfferFileExtension));
  for (std::string line; std::getline(in, line);)
    if (line == kDeclinedLine) return true;
  return false;
}

bool rememberRenameOfferDeclined(const std::string& settingsPath) {
  return platform::replaceWholeFile(app::ownSettingsPathFor(settingsPath, kOfferFileExtension),
                                    std::string(kDeclinedLine) + "\n");
}

}  // namespace venra::exchange
