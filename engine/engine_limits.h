#pragma once
// Sizes and limits of the engine's tables and file formats, each stated once.

#include <cstddef>
#include <cstdint>

namespace venra::engine {

inline constexpr int kMaxDatabases = 15;  // entries of the open-database table
inline constexpr int kMaxFiles = 30;      // file slots
inline constexpr int kMaxIndices = 10;    // indices per database

inline constexpr int kFileKindData = 6;
inline constexpr int kFileKindIndex = 1;

inline constexpr size_t kHeaderBytes = 158;  // FileHeader at the start of every file
inline constexpr size_t kNameBytes = 65;     // file name field of the header and the slot
// Longest base name: base + ".nx9" + terminator fits the name field.
inline constexpr size_t kMaxBaseName = 60;

inline constexpr int kMaxRecordSize = 32767;  // record sizes are signed 16-bit
inline constexpr int kMaxKeyLength = 60;      // stored key, sequence number included
inline constexpr int kSequenceBytes = 3;      // appended to keys of an index with duplicates
inline constexpr int kMaxDuplicateUserKey = kMaxKeyLength - kSequenceBytes;  // 57
inline constexpr size_t kKeyBufferBytes = kMaxKeyLength + 1;                 // key and terminator

inline constexpr int kHalfOrder = 7;                 // written into every header
inline constexpr int kMaxNodeKeys = 2 * kHalfOrder;  // 14
inline constexpr int kCursorDepth = 10;              // path entries of a cursor
// Node cache buffers: every node of the three indices of 100 000 addresses, and the inner nodes
// and busy leaves of a million (some 30 MiB, taken as they are first used).
inline constexpr int kCacheBuffers = 32768;
inline constexpr size_t kCacheBufferBytes = 930;       // holds the largest node
inline constexpr int32_t kMaxRecordNumber = 0xFFFFFF;  // nodes keep record numbers in 24 bits

// Writes held back for the commit (and, power-safe, one sync of the journal): at most about
// this many bytes before they go to their files.
inline constexpr size_t kHeldWriteBytes = size_t{4} << 20;
// Outside power-safe mode, where a release costs no sync, the records appended between commits
// wait for their files up to this many bytes.
inline constexpr size_t kHeldAppendBytes = size_t{1} << 20;
// At most this many bytes go down in one joined write: a longer write makes the page cache keep
// the file in larger pieces, and every later small overwrite of them costs more.
inline constexpr size_t kJoinedWriteBytes = size_t{256} << 10;
// Room ahead (room_ahead.h) is taken at most this many bytes past the growth that needs it (and
// no more than the interval has grown the file so far).
inline constexpr uint64_t kRoomAheadBytes = uint64_t{128} << 10;
// Room ahead goes down in pieces that begin and end on multiples of this where they can: the
// page cache then keeps the file in whole, aligned pieces of this size, not a mix down to single
// pages. The kernel lets go of a map of the file the faster the larger the pieces are (the close
// and the program's exit wait for it); a small overwrite costs the more.
inline constexpr uint64_t kRoomPieceBytes = uint64_t{32} << 10;
// Power-safe: a journal that has grown past this many bytes of commits is emptied by a
// checkpoint (every file written since flushed), so that recovery and the disk stay bounded.
inline constexpr uint64_t kJournalCheckpointBytes = uint64_t{4} << 20;

inline constexpr size_t kErrorTextBytes = 80;  // 79 characters and the terminator

// Bytes of one index node on disk: count, child 0, 14 entries of key + child + record, one spare.
constexpr int nodeBytes(int keyLength) { return kMaxNodeKeys * (keyLength + 6) + 5; }
// Bytes of one entry on disk: key, 24-bit right child, 24-bit record number.
constexpr int nodeEntryBytes(int keyLength) { return keyLength + 6; }
inline constexpr int kNodeEntriesOffset = 4;

static_assert(nodeBytes(kMaxKeyLength) < static_cast<int>(kCacheBufferBytes));

}  // namespace venra::engine
