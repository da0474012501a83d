#pragma once
// The address records as the data file holds them, read without the engine: the quick search
// looks at every record at each keystroke, far faster than stepping through an index. The file
// is mapped read-only (or, for tests and the fuzzer, given as bytes); a file that is not an
// address data file gives no records, and no record is ever read past the file's end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/address_record.h"

namespace venra::search {

using RecordBytes = std::span<const uint8_t, sizeof(app::AddressRecord)>;

class DataFileSnapshot {
 public:
  DataFileSnapshot() = default;
  // Maps the data file; nothing when it cannot be opened or mapped.
  static std::optional<DataFileSnapshot> open(const std::string& path);
  static DataFileSnapshot fromBytes(std::string bytes);

  // Whether the file is an address data file (its header's kind and record size).
  bool valid() const { return valid_; }
  // The numbers of user records run from 2 to lastRecord() (1 when there are none).
  int32_t lastRecord() const;
  // User record n's bytes; nothing for a number outside the file or a released record.
  std::optional<RecordBytes> record(int32_t n) const;
  // As record(n), and nothing for a matchcode catalogue record too.
  std::optional<RecordBytes> address(int32_t n) const;

 private:
  struct Mapping;
  void check();
  std::shared_ptr<const Mapping> mapping_;
  std::span<const uint8_t> bytes_;
  bool valid_ = false;
};

}  // namespace venra::search
