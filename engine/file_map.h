#pragma once
// A shared memory map of an open database file, so that reading a record or node, or
// overwriting one, is a copy and not a system call. Every write still takes the journal's write
// path (writeSlotBytes); only its last step, the copy into the file, goes through the map, and
// growth of the file always goes through pwrite, so that a full disk fails that write. Every copy
// through a map is guarded (map_guard.h): a file cut short from outside or a page that cannot be
// read fails the copy, never the program.

#include <cstddef>
#include <cstdint>
#include <span>

namespace venra::engine {

// The first bytes of a file mapped shared into memory, let go (munmap) when the owner goes: the
// one piece under the database files' read maps and the journal's write map.
class MappedBytes {
 public:
  MappedBytes() = default;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  MappedBytes(MappedBytes&& other) noexcept { *this = static_cast<MappedBytes&&>(other); }
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  ~MappedBytes() { reset(); }

  // Maps the file's first size bytes (writable: for writing as well), in place of what was
  // mapped before; false when it cannot (nothing is mapped then).
  bool map(int fd, size_t size, bool writable);
  void reset();
  uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// What became of a copy offered to a map.
enum class MapCopy {
  Done,
  Declined,  // the map does not serve these bytes: the caller reads or writes them itself
  Faulted,   // the file no longer holds what the map showed (cut short from outside, an I/O
             // error): the read or write fails
};

class FileMap {
 public:
  // Copies the bytes at offset into out when they lie within onDisk, the length the file is
  // known to have on disk.
  MapCopy read(int fd, uint64_t onDisk, uint64_t offset, std::span<uint8_t> out);
  // Copies bytes over the file's own at offset when they lie within onDisk and are no longer
  // than a page: a small overwrite costs a copy, not a system call, and needs no new room on
  // disk (a long write is cheaper through pwrite, which takes no page faults). false when the
  // map does not take them.
  MapCopy write(int fd, uint64_t onDisk, uint64_t offset, std::span<const uint8_t> bytes);
  // Whether the byte at `at` reads as `expected` through the map, where an append that ends at
  // end has just put it: Done when it does, Faulted when it does not or the page cannot be
  // read, Declined when the file cannot be mapped that far.
  MapCopy holdsAppended(int fd, uint64_t at, uint8_t expected, uint64_t end);
  // The file was found out of the page cache (a start after a reboot): for the next reads, one
  // that spans two pages asks for both before it copies, so that the two come from the disk
  // together, not one after the other (each fault of the map reads its page alone).
  void expectColdReads() { coldReads_ = kColdReads; }
  // Lets go of the map (the file's length may shrink, or the file closes). What was written
  // through it stays to be looked at.
  void reset() {
    bytes_.reset();
    verified_ = 0;
  }
  // Whether bytes went through the map since the file's end was last looked at: a write into the
  // page where a file cut short from outside now ends lands past that end, where the kernel drops
  // it without a fault, so the file's length must be looked at before such a write counts.
  bool writtenSinceLook() const { return writtenEnd_ != 0; }
  // Whether those writes are known kept without asking the file system: they all lie in pages
  // before the one where the file ends (at end), and that page is still there. A file cut short
  // anywhere before it has lost the page, and a read of it faults; one cut within it has lost
  // none of them.
  bool keptBeforeLastPage(uint64_t end);
  // The file was found to end where the engine left it, after every write so far.
  void endLookedAt() { writtenEnd_ = 0; }

 private:
  // The mapped bytes, when the file reaches end: checked against the file itself whenever end
  // lies past what was last seen of it, and mapped again when the file has outgrown the map
  // (twice as far as it reaches, so that a growing file is not mapped again at every step). No
  // page past the file's end is touched. nullptr when end lies past onDisk or the file.
  uint8_t* reach(int fd, uint64_t onDisk, uint64_t end);
  // Maps the file again when the map does not reach length: false when it cannot.
  bool mapsAsFar(int fd, uint64_t length);

  MappedBytes bytes_;
  // The reads of a first few look-ups after a start: a descent through each index and its record.
  static constexpr int kColdReads = 64;

  uint64_t verified_ = 0;    // the file reached this far when it was last looked at
  uint64_t writtenEnd_ = 0;  // how far the writes since the last look reach (0: none)
  int coldReads_ = 0;        // reads left that may still find the file out of the page cache
};

}  // namespace venra::engine
