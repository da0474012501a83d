#pragma once
// German folding of text for searching and for comparing names: case, accents and the German
// spellings folded so that each form finds the others. "Müller", "Mueller" and "muller" fold
// alike, as do "Straße" and "Strasse", "Öztürk" and "Oeztuerk"; the separators between digits
// vanish ("030 / 12 3" folds to "030123"). Both sides of a comparison must be folded the same way.
//
// The folded text is lower-case ASCII where the letter has a Latin base; other characters keep
// their own UTF-8 bytes (lower case for Greek and Cyrillic). Line ends and tabs become blanks.
// No Qt here.

#include <cstdint>
#include <string>
#include <string_view>

namespace venra::search {

// Appends the folded form of UTF-8 text (a malformed byte is taken as Windows-1252). Each call
// folds its text on its own: no spelling rule joins it to what `out` held before.
void foldUtf8(std::string_view utf8, std::string& out);
// Appends the folded form of Windows-1252 bytes (the stored record texts).
void foldCp1252(std::string_view bytes, std::string& out);

// The same, written at `at`, which has room for kMostFoldedPerByte bytes for each byte of text;
// the end of what was written. For loops that fold many texts into one buffer.
inline constexpr std::size_t kMostFoldedPerByte = 4;
char* foldUtf8Into(std::string_view utf8, char* at);
char* foldCp1252Into(std::string_view bytes, char* at);
// The text of a stored field of `size` bytes: up to its terminator, or all of them.
char* foldCp1252FieldInto(const char* field, std::size_t size, char* at);

// The folded form of a UTF-8 text: for comparing names ("Müller" and "Mueller" are one name).
std::string foldedText(std::string_view utf8);

// Whether a byte of folded text continues a word: ASCII letters and digits, and every byte of
// a character outside ASCII.
inline bool isWordByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte >= 0x80;
}

}  // namespace venra::search
