#pragma once
// A record's picture file as the PNG a vCard carries, and a card's picture as the record's
// picture file.

#include <cstdint>
#include <optional>

#include "exchange/vcard.h"

namespace venra::exchange {

// The picture of record recordNumber (its BMP file) as PNG; nothing without a readable file.
std::optional<VcardPicture> recordPicturePng(int32_t recordNumber);

// Whether the bytes are a picture this program can show (PNG, JPEG, GIF, BMP, ...).
bool isReadablePicture(const VcardPicture& picture);

// Writes the picture as the BMP file of record recordNumber; false when the bytes are no
// picture or the file cannot be written.
bool storeRecordPicture(const VcardPicture& picture, int32_t recordNumber);

}  // namespace venra::exchange
