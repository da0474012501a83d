#pragma once
// Growth of a database file at its end without asking the file system for the file's length at
// every write: the bytes are appended where the file really ends (not at an offset), and their
// last byte that is not zero is read back through the file's map where the engine meant it to
// land. A file cut short from outside (a backup tool, "> adrdaten.dt") takes the append at its cut
// end, so that byte is then missing or another; the write fails and takes its bytes back, and no
// growth ever lands past a hole where records were.

#include <span>

#include "engine/engine_state.h"

namespace venra::engine {

// Whether the slot's growth may take this way: the file was last seen ending where the engine
// left it, on a file system known to append where a file ends (ext2/3/4, tmpfs).
bool mayAppendFound(const FileSlot& slot);
// Appends bytes at slot.roomAheadEnd as above; false (the file as it was) when they did not
// land there or could not be written.
bool appendSlotFile(FileSlot& slot, std::span<const uint8_t> bytes);

}  // namespace venra::engine
