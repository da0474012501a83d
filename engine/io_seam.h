#pragma once
// A seam under every change the engine makes to the file system, for the crash and durability
// tests: it can log each change and sync (with the bytes written, so that a test can tell what a
// lost machine keeps: what was flushed), and freeze the disk after the n-th change (every later
// change then fails without touching anything), which leaves the files exactly as a process
// killed at that moment would.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace venra::engine {

enum class IoKind { Create, Write, Truncate, Remove, Rename, Sync, DirSync };

struct IoEvent {
  IoKind kind;
  std::string file;
  uint64_t offset = 0;         // Write: where it starts; Truncate: the new length
  bool growth = false;         // Write: lies wholly past the file's end
  std::vector<uint8_t> bytes;  // Write, when the seam keeps bytes: what was written
};

struct IoSeam {
  bool logging = false;
  bool keepBytes = false;  // log the bytes of every write, too
  std::vector<IoEvent> log;
  int64_t changes = 0;       // changes made so far (creates, writes, truncates, removes, renames)
  int64_t freezeAfter = -1;  // when >= 0: the change after this many fails, and all later ones
  int64_t failOnce = -1;     // when >= 0: the change after this many fails, alone (a full disk
                             // for that write, room again for the next)
  bool tornWrite = false;    // the write that meets the freeze puts down half its bytes first
  int64_t syncs = 0;         // fsync calls made (files and folders)
};

// Asks whether a change may happen; logs it. False once the disk is frozen.
bool ioChange(IoKind kind, const std::string& file, uint64_t offset = 0, bool growth = false,
              std::span<const uint8_t> bytes = {});
// Counts and logs a sync; false once the disk is frozen.
bool ioSync(IoKind kind, const std::string& file);
bool ioFrozen();
// Whether the next change is the first one the freeze refuses and should be torn.
bool ioTearsNext();

}  // namespace venra::engine
