#pragma once
// Texts between the stored Windows-1252 bytes and the UTF-8 of vCards and server answers.

#include <string>
#include <string_view>

namespace venra::sync {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters Windows-1252 cannot hold become '?'; broken UTF-8 sequences become '?' too.
std::string utf8ToCp1252(std::string_view utf8);
// At most maxBytes bytes of a Windows-1252 text (one byte per character, so never a split).
std::string cutTo(std::string_view text, std::size_t maxBytes);

}  // namespace venra::sync
