#pragma once
// Which addresses a print run takes, read from the open address database in the order of the
// form's current index: the shown address alone, the group of the shown address (its letter,
// postal-code digit or matchcode as the record list groups them), or those that pass filter
// rows as the export chooses them. Catalogue records are never printed. No Qt here.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/address_record.h"
#include "lists/export_selection.h"
#include "printing/record_text.h"

namespace venra::printing {

enum class PrintScope { kShown = 0, kGroup = 1, kFiltered = 2 };

struct SelectionRequest {
  PrintScope scope = PrintScope::kShown;
  int index = app::kNameKeyIndex;  // the form's current index
  app::AddressRecord shown{};      // the shown record: its bytes choose the group
  PrintedAddress shownText;        // and its text is printed for kShown
  lists::ExportFilters filters{};  // for kFiltered; an empty text lets every record pass
};

// Called every so many records while reading; false stops the read (cancelled).
using ReadProgress = std::function<bool(std::size_t read)>;

// The chosen records; false when the database could not be read or the read was cancelled.
bool selectRecords(int16_t handle, const SelectionRequest& request,
                   std::vector<PrintedAddress>& out, const ReadProgress& progress = {});

// The filter rule alone (the rows of kFilterRows, each with its text and relation).
bool passesPrintFilters(const lists::ExportFilters& filters, const app::AddressRecord& record);

}  // namespace venra::printing
