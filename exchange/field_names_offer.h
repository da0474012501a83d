#pragma once
// When an import brings e-mail addresses, mobile numbers or websites and no free field is named
// for them, it offers once per run to rename free fields that are empty in every record to
// "E-Mail", "Handy" and "Homepage", so that the values land in fields instead of the note. A
// field that holds something in any record keeps its name. The user's No is remembered in a
// file of our own beside the settings block ("<program>.import"), and the offer is not made
// again; a Yes is remembered by the names themselves. No Qt here.

#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/address_record.h"
#include "exchange/vcard.h"

namespace venra::exchange {

// The names offered, in this order, for the values of these kinds.
inline constexpr std::string_view kOfferedEmailName = "E-Mail";
inline constexpr std::string_view kOfferedCellName = "Handy";
inline constexpr std::string_view kOfferedUrlName = "Homepage";

// The free fields (7 ... 15) that are empty in every address record of the open database.
std::bitset<app::kAddressFieldCount> emptyFreeFields(int16_t handle);

// The renames for the wanted names (of the three above): each to an empty free field, BTX first,
// then the bank fields, then the others from the last one. A name with no empty field left is
// not offered.
struct FieldRename {
  int field = 0;
  std::string name;
};
std::vector<FieldRename> plannedRenames(const std::vector<std::string>& wanted,
                                        const std::bitset<app::kAddressFieldCount>& empty);

// The wanted names of a vCard file: the kinds of its values that no free field is named for.
std::vector<std::string> vcardWantedNames(std::string_view bytes, const FieldLabels& labels);

// The question, with the renames it proposes.
std::string renameQuestion(const std::vector<FieldRename>& renames, const FieldLabels& labels);

// Whether the user once said No (the file beside the settings block at settingsPath).
bool renameOfferDeclined(const std::string& settingsPath);
bool rememberRenameOfferDeclined(const std::string& settingsPath);

}  // namespace venra::exchange
