#include "printing/record_text.h"

#include "unitext/text_store.h"

namespace venra::printing {

PrintedAddress currentText(int16_t handle, const app::AddressRecord& record) {
  return unitext::currentRecordText(handle, record);
}

PrintedAddress textOf(int16_t handle, int32_t number, const app::AddressRecord& record) {
  return unitext::recordText(handle, number, record);
}

}  // namespace venra::printing
