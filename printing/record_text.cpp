#include "printing/record_text.h"

#include "exchange/text_codec.h"

namespace venra::printing {

std::string recordField(const app::AddressRecord& record, int n) {
  return exchange::cp1252ToUtf8Text(app::fieldText(record, n));
}

}  // namespace venra::printing
