#pragma once
// The 158-byte header at the start of every data and index file. All numbers little-endian.
//
//  Offset Size Field
//     0    65  file name, zero-terminated (bytes after the terminator carry no meaning)
//    65     1  zero
//    66     2  half-order of the tree, 7 (written at creation, never read)
//    68     2  file kind: 6 data file, 1 index file
//    70     2  data: record size; index: key length (sequence number included)
//    72     4  head of the free list, 0 when empty
//    76     2  record bytes on disk (index: 14 * (key length + 6) + 5)
//    78     4  index: root node, 0 for an empty tree
//    82     4  index: number of keys
//    86     4  records in use (data: header record included; index: nodes)
//    90     2  modified mark: 1 from the first write after an open or flush until the next flush
//    92    60  zero
//   152     2  duplicates flag (index)
//   154     4  index: last sequence number given out

#include <cstdint>
#include <span>

#include "engine/engine_limits.h"

namespace venra::engine {

namespace header_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kHalfOrder = 66;
inline constexpr size_t kKind = 68;
inline constexpr size_t kSize = 70;
inline constexpr size_t kFreeHead = 72;
inline constexpr size_t kRecordBytes = 76;
inline constexpr size_t kRoot = 78;
inline constexpr size_t kKeys = 82;
inline constexpr size_t kInUse = 86;
inline constexpr size_t kModified = 90;
inline constexpr size_t kDuplicates = 152;
inline constexpr size_t kLastSequence = 154;
}  // namespace header_offset

struct FileHeader {
  char name[kNameBytes] = {};
  uint16_t halfOrder = 0;
  uint16_t kind = 0;
  uint16_t size = 0;  // record size or key length
  uint32_t freeHead = 0;
  uint16_t recordBytes = 0;
  uint32_t root = 0;
  uint32_t keys = 0;
  uint32_t inUse = 0;
  uint16_t modified = 0;
  uint16_t duplicates = 0;
  uint32_t lastSequence = 0;
};

using HeaderBytes = std::span<uint8_t, kHeaderBytes>;
using ConstHeaderBytes = std::span<const uint8_t, kHeaderBytes>;

// Writes every field; bytes 65, 92..151 and the name bytes after its terminator become zero.
void encodeFileHeader(const FileHeader& header, HeaderBytes out);
// Reads every field; the name is always terminated (byte 64 is forced to 0).
FileHeader decodeFileHeader(ConstHeaderBytes in);

// Sets the name field: zero-filled, then at most 64 bytes of name.
void putHeaderName(HeaderBytes out, const char* name);

}  // namespace venra::engine
