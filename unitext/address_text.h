#pragma once
// An address's text as the user typed it: UTF-8 for each of the 17 fields and the note. The
// stored record keeps a Windows-1252 rendering of it; where the rendering loses characters the
// text store beside the address database keeps this text.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/address_record.h"

namespace venra::unitext {

inline constexpr std::size_t kNoteChars = sizeof(app::AddressRecord::Notiz) - 1;  // 399
inline constexpr std::size_t kMaxUtf8PerChar = 4;  // bytes of one character in UTF-8

struct AddressText {
  std::array<std::string, app::kAddressFieldCount> fields;  // record order, as kAddressFields
  std::string note;
  bool operator==(const AddressText&) const = default;
};

// Characters (code points) field n holds: its bytes less the terminator.
std::size_t fieldChars(int n);

// The record's own Windows-1252 text as UTF-8: what a record without an entry shows.
AddressText decodeRecordText(const app::AddressRecord& record);

// UTF-8 cut to at most maxChars code points (never inside a character).
std::string cutToChars(std::string_view utf8, std::size_t maxChars);
// Number of code points of UTF-8 text (a broken byte counts as one).
std::size_t charCount(std::string_view utf8);

// Writes the Windows-1252 rendering of text into the record's fields and note (each cut to its
// characters first, then the rendering to the field's bytes) and builds the name key. The
// picture flag and the bytes outside the fields stay as they are.
void renderText(const AddressText& text, app::AddressRecord& record);

// Sets field n (or the note) of text to utf8, up to a zero byte and cut to its characters, and
// its rendering into the record's field. True when the value was cut.
bool setFieldText(AddressText& text, app::AddressRecord& record, int n, std::string_view utf8);
bool setNoteText(AddressText& text, app::AddressRecord& record, std::string_view utf8);

// The text as the record can hold it: each field cut to its characters. This is what an entry
// stores and what a reader gets back.
AddressText limitText(const AddressText& text);

// True when the record's own text is exactly this text, so no entry is needed.
bool recordHoldsText(const AddressText& text, const app::AddressRecord& record);

}  // namespace venra::unitext
