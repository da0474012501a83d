#pragma once
// The syntax of vCard files (2.1, 3.0 and 4.0) below the meaning of the properties: content
// lines with their group, name and parameters, line folding, value escaping, quoted-printable
// and base64. No Qt here.
//
//   content line := [group "."] name *(";" param) ":" value CRLF
//   param        := name "=" value *("," value)   (2.1 also: a bare value, e.g. "HOME")
//   folding      := a line break followed by one blank or tab continues the line

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ascii_case.h"

namespace venra::exchange {

// Lines are folded before they pass this many octets (the line break not counted).
inline constexpr std::size_t kVcardLineOctets = 75;
inline constexpr std::string_view kVcardLineEnd = "\r\n";

struct VcardParam {
  std::string name;                 // upper case; empty for a bare 2.1 value
  std::vector<std::string> values;  // unquoted
};

struct ContentLine {
  std::string name;  // upper case, without its group
  std::vector<VcardParam> params;
  std::string value;  // raw: still escaped and still encoded
  // The values of all parameters of this name (a bare 2.1 value counts as a TYPE), upper case
  // for comparisons; `hasParamValue` tests one.
  std::vector<std::string> paramValues(std::string_view paramName) const;
  bool hasParamValue(std::string_view paramName, std::string_view value) const;
};

// The logical lines of a vCard file: unfolded, line ends taken off, empty lines dropped.
// A quoted-printable value that ends with "=" goes on in the next physical line (2.1).
std::vector<std::string> unfoldVcardLines(std::string_view text);
// The same lines with where each lies in the text: [begin, end) spans its physical lines with
// their line ends.
struct VcardLine {
  std::string text;
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<VcardLine> unfoldVcardLinesAt(std::string_view text);

// Where the value of a logical line begins: its first ':' outside quotes (npos: none).
std::size_t valueColonOf(std::string_view line);
// The part of a line before its value split at ';' outside quotes: the name (with its group),
// then each parameter as written.
std::vector<std::string_view> splitParams(std::string_view head);

// The same lines one after the other, holding no more than the one it gives: a file of any
// shape is read in memory of the size of its longest logical line.
class VcardLineReader {
 public:
  explicit VcardLineReader(std::string_view text) : text_(text) {}
  // The next logical line; false at the end of the text. begin and end, when given, get where
  // it lies as unfoldVcardLinesAt tells it.
  bool next(std::string& line, std::size_t* begin = nullptr, std::size_t* end = nullptr);
  // How many bytes of the text have been read.
  std::size_t consumed() const { return at_; }

 private:
  bool physical(std::string_view& line);
  std::string_view text_;
  std::size_t at_ = 0;
};

// One logical line; nothing when it has no ":" or no name.
std::optional<ContentLine> parseContentLine(std::string_view line);

// Text values: "\\", "\n" (also "\N"), "\,", "\;", "\:" (which some writers put in URLs) and a
// "\" before anything else as that.
std::string unescapeText(std::string_view value);
// Splits at every separator that is not escaped; the parts stay escaped.
std::vector<std::string_view> splitEscaped(std::string_view value, char separator);

// Escapes "\", ",", ";" and line breaks ("\r\n", "\r" or "\n" each become "\n").
std::string escapeText(std::string_view text);
// A parameter value, quoted when needed; '"' and line breaks in the RFC 6868 caret form.
std::string paramValue(std::string_view text);
// The RFC 6868 caret forms ^n, ^' and ^^ back to their characters.
std::string uncaret(std::string_view text);

// One content line folded at kVcardLineOctets octets without splitting a UTF-8 character,
// with its line end.
std::string foldLine(std::string_view line);

// Quoted-printable: "=XX" is the byte XX, a broken escape stays as it is.
std::string decodeQuotedPrintable(std::string_view value);

std::string encodeBase64(std::span<const uint8_t> bytes);
// Blanks and line breaks are skipped; nothing when other bytes are not base64 or the length
// does not add up.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

// Names and parameters compare in ASCII upper case: upperAscii, equalsIgnoringCase (ascii_case.h).

}  // namespace venra::exchange
