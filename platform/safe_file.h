#pragma once
// Opening the program's own files by name without being led elsewhere: a file to be written is
// never reached through a symbolic link and must be a regular file (a new one is created), and
// a file to be read is opened without blocking and read only when it is a regular file, so that
// a link, a FIFO or a device put in its place can neither take our bytes nor hang the program.
// No Qt here.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace venra::platform {

enum class OpenResult {
  kOpened,
  kMissing,     // no such file (and none was to be created)
  kNotRegular,  // a link, FIFO or device stands under that name (or, for reading, a folder)
  kFailed,      // any other reason (no permission, no space, ...)
};

// An open descriptor, closed when the object goes.
class SafeFile {
 public:
  SafeFile() = default;
  SafeFile(int fd, OpenResult result) : fd_(fd), result_(result) {}
  ~SafeFile() { reset(); }
  SafeFile(SafeFile&& other) noexcept : fd_(other.fd_), result_(other.result_) { other.fd_ = -1; }
  SafeFile& operator=(SafeFile&& other) noexcept;
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  OpenResult result() const { return result_; }
  bool refused() const { return result_ == OpenResult::kNotRegular; }
  // Closes the descriptor; false when close reported a failure (bytes not stored).
  bool close();

 private:
  void reset();
  int fd_ = -1;
  OpenResult result_ = OpenResult::kFailed;
};

enum class WriteMode {
  kExisting,        // read and write an existing file
  kCreate,          // read and write, created when missing
  kCreateTruncate,  // write only, created when missing, emptied when there
};

// Opens for writing; never follows a final symbolic link, never writes into anything but a
// regular file.
SafeFile openForWriting(const std::string& path, WriteMode mode, mode_t permissions = 0666);
// Opens for reading (a link to a regular file is followed); only a regular file is given.
SafeFile openForReading(const std::string& path);

// Positioned reads and writes, until all bytes are moved or the file gives no more; each returns
// the count moved.
std::size_t readAt(const SafeFile& file, std::span<uint8_t> bytes, off_t offset);
std::size_t writeAt(const SafeFile& file, std::span<const uint8_t> bytes, off_t offset);
// Writes all the bytes at the file's position (retrying short writes); false on a failure.
bool writeAll(const SafeFile& file, std::string_view bytes);
// A whole regular file's bytes; nothing when it is missing, not a regular file, unreadable or
// larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);
// Creates or empties the file (never through a link, only a regular file) and stores the bytes;
// false when any of it failed.
bool writeWholeFile(const std::string& path, std::string_view bytes);

// Whether the name may be used as one of the program's files: nothing there yet, or a regular
// file that is not a symbolic link.
bool usableAsOwnFile(const std::string& path);

// Replaces the file as a whole, so that a crash, a power cut or a full disk at any moment leaves
// either the old file or the new one, never a mix or nothing: `write` fills a new file beside it
// (replacementName), which is flushed and renamed over the old one, and the folder is flushed.
// A link or special file under either name is never replaced. False when any step failed (the
// old file is then as it was, the new one gone).
bool replaceFile(const std::string& path, const std::function<bool(const SafeFile&)>& write,
                 mode_t permissions = 0666);
bool replaceWholeFile(const std::string& path, std::string_view bytes, mode_t permissions = 0666);
// Flushes the folder that holds path (a relative name without a folder: the working folder), so
// that a rename, link or removal there is durable; false when that failed.
bool syncFolderOf(const std::string& path);
// The name of the new file while it is written: beside the old one, "<name>.neu".
std::string replacementName(const std::string& path);

}  // namespace venra::platform
