#pragma once
// The copy command: chosen fields of the record buffer onto the clipboard as text, one line per
// field. The same table drives the copy-selection dialog's check boxes.

#include <array>
#include <cstdint>
#include <string>

#include "app/address_record.h"
#include "app/settings_block.h"
#include "unitext/address_text.h"

namespace venra::app {

// One line of the copy text and the check box that chooses it, in line order (top to bottom).
struct CopyChoice {
  int box;        // check box of the copy-selection dialog
  uint32_t bits;  // bits of clipboardFields the box sets; the first one chooses the line
  int field;      // field of the line (the postal-code line also carries Ort, field 6)
};
inline constexpr int kPlzOrtField = 5;
inline constexpr std::array<CopyChoice, 16> kCopyChoices = {{
    {99, kCopyMatchcode, 0},
    {115, kCopyAnrede, 16},
    {100, kCopyNachname, 1},
    {101, kCopyVorname, 2},
    {102, kCopyGeburtstag, 3},
    {104, kCopyStrasse, 4},
    {105, kCopyPlzOrt, kPlzOrtField},
    {106, kCopyFreeField1 | kCopyFreeField1Twin, 7},
    {107, kCopyFreeField1 << 1, 8},
    {108, kCopyFreeField1 << 2, 9},
    {109, kCopyFreeField1 << 3, 10},
    {110, kCopyFreeField1 << 4, 11},
    {111, kCopyFreeField1 << 5, 12},
    {112, kCopyFreeField1 << 6, 13},
    {113, kCopyFreeField1 << 7, 14},
    {114, kCopyFreeField1 << 8, 15},
}};

// The bit of clipboardFields that puts the choice's line into the copy.
constexpr uint32_t copyLineBit(const CopyChoice& choice) { return choice.bits & -choice.bits; }

// The copy text: for every chosen line in table order the field's text and a line feed; the
// postal-code line is Postleitzahl, a blank and Ort. Empty fields give empty lines. UTF-8, from
// the address's text in any characters (a record alone: its own text).
std::string copyText(const unitext::AddressText& text, uint32_t fields);
std::string copyText(const AddressRecord& record, uint32_t fields);

// Command 352: puts copyText of the text onto the clipboard (nothing happens when there is
// no clipboard) and sets the arrow cursor.
void copyToClipboard(const unitext::AddressText& text, uint32_t fields);

}  // namespace venra::app
