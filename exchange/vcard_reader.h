#pragma once
// vCard files (2.1, 3.0 and 4.0, one card or many) back into records, by the reverse of the
// mapping of vcard_mapping.h. Texts become Windows-1252 (a character it cannot hold becomes the
// stand-in of text_codec.h and is counted), values too long for their field are cut and counted.
// Works on bytes in memory: no Qt, no files. Memory stays within a small multiple of the input.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "exchange/vcard.h"

namespace venra::exchange {

struct VcardReadResult {
  std::vector<Contact> contacts;  // in file order
  int skippedWithoutName = 0;     // cards with neither a name in N nor an FN
  // Added up over contacts: values cut to their field, values with stand-in characters.
  int cutValues = 0;
  int replacedValues = 0;
};

struct VcardReadOptions {
  // Values for which no field is left go into the note as "<label>: <value>" lines (a file's
  // import); else they stay on the card only (the synchronisation keeps the card).
  bool overflowToNote = true;
};

// The number of cards in the file: its BEGIN:VCARD lines.
std::size_t countVcards(std::string_view bytes);

VcardReadResult readVcards(std::string_view bytes, const FieldLabels& labels,
                           const VcardReadOptions& options = {});

struct ContentLine;
// A property's value as UTF-8 text: quoted-printable decoded, in its CHARSET, else UTF-8 when
// it is valid UTF-8, else Windows-1252. Still escaped.
std::string valueAsUtf8(const ContentLine& line);

// The same cards handed over one by one as they are read, so that a file of any size is read
// in memory of its size and one card: each(contact, bytes read so far) returns false to stop.
// The result's contacts stay empty.
using VcardSink = std::function<bool(Contact& contact, std::size_t consumed)>;
VcardReadResult readVcardsEach(std::string_view bytes, const FieldLabels& labels,
                               const VcardSink& each, const VcardReadOptions& options = {});

}  // namespace venra::exchange
