#pragma once
// The name of a record's picture file: "BMP" + the record's number + ".bmp" in the working
// directory.

#include <cstdint>
#include <string>

namespace venra::pictures {

// Numbers up to 65535 are written as a signed 16-bit decimal (record 12 gives BMP12.bmp,
// record 40000 gives BMP-25536.bmp); larger ones in full, so that no two records share a file.
std::string pictureFileName(int32_t recordNumber);

}  // namespace venra::pictures
