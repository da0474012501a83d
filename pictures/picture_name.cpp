#include "pictures/picture_name.h"

namespace venra::pictures {
namespace {

constexpr int32_t kLast16BitNumber = 65535;

}  // namespace

std::string pictureFileName(int32_t recordNumber) {
  const int64_t shown = recordNumber >= 0 && recordNumber <= kLast16BitNumber
                            ? int64_t{static_cast<int16_t>(recordNumber)}
                            : int64_t{recordNumber};
  return "BMP" + std::to_string(shown) + ".bmp";
}

}  // namespace venra::pictures
