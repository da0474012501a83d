#include "printing/print_selection.h"

#include "app/cursor_status.h"
#include "lists/list_entry.h"
#include "unitext/text_store.h"

namespace venra::printing {

namespace {

constexpr std::size_t kProgressEvery = 500;

lists::ExportLayout filterLayout() {
  lists::ExportLayout layout;
  for (const lists::FilterRowControls& row : lists::kFilterRows) {
    for (std::size_t p = 0; p < lists::kExportFields.size(); ++p)
      if (lists::kExportFields[p].box == row.box) layout.ticked[p] = true;
  }
  return layout;
}

}  // namespace

bool passesPrintFilters(const lists::ExportFilters& filters, const app::AddressRecord& record) {
  static const lists::ExportLayout layout = filterLayout();
  return lists::passesFilters(layout, filters, record);
}

bool selectRecords(int16_t handle, const SelectionRequest& request,
                   std::vector<PrintedAddress>& out, const ReadProgress& progress) {
  out.clear();
  if (request.scope == PrintScope::kShown) {
    if (!app::isCatalogueRecord(request.shown)) out.push_back(request.shownText);
    return true;
  }
  const lists::ListGroup group = lists::listGroupOf(request.index, request.shown);
  btSelect(handle, static_cast<int16_t>(request.index));
  const int32_t count = btCount(handle);
  if (count < 0) return false;
  if (count == 0) return true;
  app::AddressRecord record{};
  if (btStart(handle, &record) != 1) return false;
  for (std::size_t read = 1;; ++read) {
    const bool wanted = request.scope == PrintScope::kGroup
                            ? lists::belongsToGroup(group, record)
                            : passesPrintFilters(request.filters, record);
    if (wanted && !app::isCatalogueRecord(record))
      out.push_back(unitext::currentRecordText(handle, record));
    if (progress && read % kProgressEvery == 0 && !progress(read)) return false;
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == app::kStatusPastEnd) return true;
  }
}

}  // namespace venra::printing
