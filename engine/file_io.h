#pragma once
// The engine's only contact with the file system: positioned reads and writes of whole byte
// ranges, creating, removing, renaming, cutting and syncing files. Every change passes the I/O
// seam; every byte written into an open file passes its journal first (writeSlotBytes).

#include <cstdint>
#include <span>
#include <string>

#include "engine/engine_state.h"

namespace venra::engine {

// Raises the engine's file-failure flag (a write, cut, create or sync failed); false.
bool failed();

// Reads out.size() bytes at offset; false when fewer come.
bool readExact(int fd, uint64_t offset, std::span<uint8_t> out);
// Reads out.size() bytes at offset of the slot's file, through its map where it reaches; the
// writes held back for the commit are laid over them.
bool readSlotBytes(FileSlot& slot, uint64_t offset, std::span<uint8_t> out);
// Writes all bytes at offset of the slot's file after its journal kept what they overwrite, and
// keeps the slot's file length up to date; false when fewer are written.
bool writeSlotBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes);
// Puts a write the journal held into the slot's file; a header the file already holds is left
// alone. false when fewer bytes are written.
bool writeHeldBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes);
// Forgets what the slot keeps of its file's bytes besides the file itself (the file's map, the
// header copy), so that every later read goes to the file. For any
// change of the file that bypasses writeSlotBytes: bytes put back or the file cut short.
void forgetFileCopies(FileSlot& slot);
// Writes all bytes at offset of a file that is not in a slot (a new file, the journal); or of a
// slot's file, through its map where the file reaches onDisk already.
bool writeFileBytes(int fd, const std::string& name, uint64_t offset,
                    std::span<const uint8_t> bytes, FileMap* map = nullptr, uint64_t onDisk = 0);

// Creates a new, empty file for reading and writing: its descriptor, or -1 when anything (a
// file, a link, a special file) is at the name or it cannot be made.
int createFile(const std::string& name);
// Opens an existing regular file for reading (and writing): its descriptor, or -1. Never follows
// a final link and never blocks on a FIFO; a link or special file is refused and the refusal
// noted (fileRefusal).
int openRegularFile(const std::string& name, bool writable);
// Notes that the named file was refused (a link or special file where a database file belongs).
void noteRefusal(const std::string& name);
bool removeFile(const std::string& name);  // true also when there was no such file
bool renameFile(const std::string& from, const std::string& to);
bool truncateFile(int fd, const std::string& name, uint64_t length);
bool syncFile(int fd, const std::string& name);
// Syncs the folder that holds the named file (so that its creation or removal is durable).
bool syncFolderOf(const std::string& name);
// Whether writing over the bytes of the open file (length bytes long) can never need new room on
// disk, so that an overwrite may go through its map: a file system that overwrites in place
// (ext2/3/4, tmpfs) and a file without holes. Growth never leaves holes (writeSlotBytes).
bool overwritesNeedNoRoom(int fd, uint64_t length);
// Length of the open file, or -1.
int64_t fileLength(int fd);

// File offset of record n of a file with the given record bytes.
inline uint64_t recordOffset(int32_t n, uint16_t recordBytes) {
  return static_cast<uint64_t>(n - 1) * recordBytes + kHeaderBytes;
}

}  // namespace venra::engine
