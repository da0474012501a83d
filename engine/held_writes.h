#pragma once
// The writes a journal holds back until its commit (or until they grow large): where each lies,
// so that a read of the file sees them, and so that a second write to the same place replaces
// the first and the commit writes every place once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace venra::engine {

struct Journal;

// Holds the bytes for offset of the slot's file. A write to exactly the place of a held one
// (same offset and length) that no other held write overlaps takes the earlier one's turn.
void holdWrite(Journal& journal, int16_t slot, uint64_t offset, std::span<const uint8_t> bytes);
// Holds bytes appended at the end of the slot's file: they lengthen the last held write when
// they continue it (one write for a run of appended records, up to kJoinedWriteBytes), else as
// holdWrite.
void holdAppend(Journal& journal, int16_t slot, uint64_t offset, std::span<const uint8_t> bytes);
// Whether a held write touches [offset, offset + length) of the slot's file.
bool heldTouches(const Journal& journal, int16_t slot, uint64_t offset, size_t length);
// Lays the held writes of the slot's file over bytes read at offset, later ones over earlier.
void overlayHeld(const Journal& journal, int16_t slot, uint64_t offset, std::span<uint8_t> out);

// Puts every held write into its file (the caller forgets them after): in file order, neighbours
// joined into one write, when no two of them overlap; else in the order they came. false when a
// write fails.
bool writeHeld(const Journal& journal);

}  // namespace venra::engine
