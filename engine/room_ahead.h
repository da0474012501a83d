#pragma once
// Room ahead: zero bytes written past a file's end before the growth that will fill them, so
// that a full disk or the file-size limit fails the write that needs the room (an add), never
// the commit, and so that the growth an interval holds back (records appended in a batch) or
// writes through the map (index nodes) lands in room the file already has. FileSlot::roomAheadEnd
// is how far the file reaches on disk with it; what the interval did not fill is cut off at the
// commit, so that a committed file is exactly as long as its records.

#include <cstdint>

namespace venra::engine {

struct FileSlot;
struct Journal;

// Whether the slot's file still ends where the engine left it (roomAheadEnd). Looked at before
// every write that grows the file: one cut short by another program (a backup tool,
// "> adrdaten.dt") would be grown again over a hole where its records were, so the write fails.
bool fileEndsAsWritten(const FileSlot& slot);
// Writes zero bytes over [from, to) of the slot's file. false when fewer are written.
bool writeZeros(const FileSlot& slot, uint64_t from, uint64_t to);
// Takes room on disk for growth that ends at end: as far ahead of it as the interval has grown
// the file (at most kRoomAheadBytes), or else just what it needs. false when not even that fits
// (what part of it came down is cut again).
bool takeRoomAhead(FileSlot& slot, uint64_t end);
// Cuts the slot's room ahead off its file once the held writes are in it. false on failure.
bool cutRoomAhead(FileSlot& slot);
// cutRoomAhead for every file of the journal's database.
bool journalCutRoomAhead(Journal& journal);

}  // namespace venra::engine
