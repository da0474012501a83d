#pragma once
// The entry types of the journal file and their framing (journal.h describes the format),
// shared by the journal's writers (journal.cpp, journal_redo.cpp) and its reader
// (journal_recovery.cpp).

#include <cstdint>
#include <span>

#include "engine/journal.h"

namespace venra::engine {

enum JournalEntry : uint8_t {
  kBeginEntry = 0,
  kLengthEntry = 1,  // original length of a file
  kAbsentEntry = 2,  // the file did not exist
  kBytesEntry = 3,   // original bytes at an offset
  kRedoEntry = 4,    // new bytes at an offset
  kSizeEntry = 5,    // length of a file at the commit
  kCommitEntry = 6,  // the interval is committed
};
inline constexpr uint8_t kLastEntryType = kCommitEntry;

// Whether an entry of this type carries a u64 number after its role.
constexpr bool entryHasNumber(uint8_t type) { return type != kAbsentEntry && type != kCommitEntry; }

// Frames one entry onto the journal's pending entries: role, the number where the type has one,
// then the bytes.
void journalAppend(Journal& journal, JournalEntry type, int role, uint64_t number = 0,
                   std::span<const uint8_t> bytes = {});

}  // namespace venra::engine
