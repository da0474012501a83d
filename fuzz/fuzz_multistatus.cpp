// Arbitrary bytes as a server's multistatus answer, and as a vCard the server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sync/contact_codec.h"
#include "sync/multistatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const venra::exchange::FieldLabels labels =
      venra::exchange::fieldLabelsOf(venra::app::defaultSettings());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  venra::sync::MultistatusResult result = venra::sync::readMultistatus(bytes);
  if (result.ok) {
    for (const auto& r : result.value.responses) {
      if (!r.addressData.empty()) venra::sync::decodeContact(r.addressData, labels);
    }
  }
  venra::sync::decodeContact(bytes, labels);
  return 0;
}
