#pragma once
// Pictures compared by content: a digest of the bytes of a record's picture file, of the bytes of
// a card's photo. "" stands for no picture.

#include <cstdint>
#include <optional>
#include <string>

#include "exchange/vcard.h"

namespace venra::sync {

std::string recordPictureDigest(int32_t recordNumber);
std::string photoDigest(const std::optional<exchange::VcardPicture>& photo);

}  // namespace venra::sync
