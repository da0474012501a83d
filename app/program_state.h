#pragma once
// What lives for the whole run of the address book besides the settings (settings_block.h):
// the open database, the one record buffer, and the record list's table.

#include <cstdint>
#include <vector>

#include "app/address_record.h"
#include "app/list_table.h"

namespace venra::app {

// Room for 10 list entries at start-up; the record list grows it when it opens.
inline constexpr std::size_t kInitialListEntries = 10;

struct ProgramState {
  int16_t storeHandle = 0;           // the open address database; 0 when opening failed
  AddressRecord recordBuffer{};      // the record of the main form, shared by every dialog
  std::vector<ListEntry> listTable;  // the record list's lines; cleared at start-up, freed at exit
};

ProgramState& program();

}  // namespace venra::app
