/*
 * Converts the fixed header at the start of each file between its bytes and a FileHeader. Encoding
 * and decoding use the same offsets, so a field changed in one must change in the other; decoding
 * checks no values and leaves that to the caller.
 */
#include "engine/file_header.h"

#include <cstring>

#include "engine/byte_codec.h"

namespace venra::engine {

void putHeaderName(HeaderBytes out, const char* name) {
  // Clearing the whole field first keeps the tail of a longer earlier name from surviving behind a
  // shorter one.
  std::memset(out.data() + header_offset::kName, 0, kNameBytes);
  size_t length = strnlen(name, kNameBytes - 1);
  std::memcpy(out.data() + header_offset::kName, name, length);
}

void encodeFileHeader(const FileHeader& h, HeaderBytes out) {
  namespace o = header_offset;
  uint8_t* p = out.data();
  std::memset(p, 0, kHeaderBytes);
  char name[kNameBytes];
  std::memcpy(name, h.name, kNameBytes);
  name[kNameBytes - 1] = '\0';
  putHeaderName(out, name);
  putLe16(p + o::kHalfOrder, h.halfOrder);
  putLe16(p + o::kKind, h.kind);
  putLe16(p + o::kSize, h.size);
  putLe32(p + o::kFreeHead, h.freeHead);
  putLe16(p + o::kRecordBytes, h.recordBytes);
  // The file has root at offset 78, where usual alignment would put the struct member at 80, so
  // the struct cannot be copied whole.
  putLe32(p + o::kRoot, h.root);
  putLe32(p + o::kKeys, h.keys);
  putLe32(p + o::kInUse, h.inUse);
  putLe16(p + o::kModified, h.modified);
  putLe16(p + o::kDuplicates, h.duplicates);
  putLe32(p + o::kLastSequence, h.lastSequence);
}

FileHeader decodeFileHeader(ConstHeaderBytes in) {
  namespace o = header_offset;
  const uint8_t* p = in.data();
  FileHeader h;
  std::memcpy(h.name, p + o::kName, kNameBytes);
  h.name[kNameBytes - 1] = '\0';
  h.halfOrder = getLe16(p + o::kHalfOrder);
  h.kind = getLe16(p + o::kKind);
  h.size = getLe16(p + o::kSize);
  h.freeHead = getLe32(p + o::kFreeHead);
  h.recordBytes = getLe16(p + o::kRecordBytes);
  h.root = getLe32(p + o::kRoot);
  h.keys = getLe32(p + o::kKeys);
  h.inUse = getLe32(p + o::kInUse);
  h.modified = getLe16(p + o::kModified);
  h.duplicates = getLe16(p + o::kDuplicates);
  h.lastSequence = getLe32(p + o::kLastSequence);
  return h;
}

}  // namespace venra::engine
