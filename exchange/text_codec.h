#pragma once
// Text between the outside world (UTF-8, Windows-1252) and the record's Windows-1252 bytes.
// Characters Windows-1252 cannot hold become a visible stand-in and are counted, never dropped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace venra::exchange {

// The stand-in for a character that Windows-1252 cannot hold: "¿" (0xBF). Not "?", which at the
// start of a last name would make the record look like a matchcode catalogue record.
inline constexpr char kStandIn = '\xbf';
inline constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

enum class Charset { kUtf8, kWindows1252 };

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// True when bytes hold at least one byte of 0x80 or above.
bool hasNonAscii(std::string_view bytes);

// Decodes the next code point of well-formed or broken UTF-8 at bytes[at]; a broken sequence
// gives U+FFFD for its first byte. Advances at by the bytes taken (at least 1).
char32_t nextCodePoint(std::string_view bytes, std::size_t& at);

// Windows-1252 bytes as UTF-8.
std::string cp1252ToUtf8Text(std::string_view bytes);

// Unicode text made Windows-1252, and how many characters needed the stand-in.
struct Cp1252Text {
  std::string bytes;
  std::size_t standIns = 0;
};
// UTF-8 (broken sequences count as unrepresentable) to Windows-1252. At most maxChars
// characters are taken (whole characters: a cut never splits one); `cut` tells whether more
// followed. The zero byte ends nothing here: callers store up to the field's capacity.
struct Cp1252Cut {
  Cp1252Text text;
  bool cut = false;
};
Cp1252Text utf8ToCp1252Text(std::string_view utf8);
Cp1252Cut utf8ToCp1252Cut(std::string_view utf8, std::size_t maxChars);

// Bytes in the given charset as UTF-8.
std::string toUtf8(std::string_view bytes, Charset charset);

}  // namespace venra::exchange
