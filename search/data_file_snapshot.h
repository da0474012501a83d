#pragma once
// The records of an engine data file as the file holds them, read without the engine: the quick
// search looks at every address at each keystroke, far faster than stepping through an index.
// The file is mapped read-only (or, for tests and the fuzzer, given as bytes); a file that is not
// a data file of the expected record size gives no records, and no record is ever read past the
// file's end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/address_record.h"

namespace venra::search {

using RecordBytes = std::span<const uint8_t, sizeof(app::AddressRecord)>;

// Any data file's records of one size.
class MappedRecords {
 public:
  MappedRecords() = default;
  // Maps the data file; nothing when it cannot be opened or mapped.
  static std::optional<MappedRecords> open(const std::string& path, std::size_t recordBytes);
  static MappedRecords fromBytes(std::string bytes, std::size_t recordBytes);

  // Whether the file is a data file of that record size (its header's kind and sizes).
  bool valid() const { return valid_; }
  // The numbers of user records run from 2 to lastRecord() (1 when there are none).
  int32_t lastRecord() const;
  // User record n's bytes; nothing for a number outside the file.
  std::optional<std::span<const uint8_t>> record(int32_t n) const;

 private:
  struct Mapping;
  void check();
  std::shared_ptr<const Mapping> mapping_;
  std::span<const uint8_t> bytes_;
  std::size_t recordBytes_ = 0;
  bool valid_ = false;
};

// The address data file.
class DataFileSnapshot {
 public:
  DataFileSnapshot() = default;
  explicit DataFileSnapshot(MappedRecords records) : records_(std::move(records)) {}
  static std::optional<DataFileSnapshot> open(const std::string& path);
  static DataFileSnapshot fromBytes(std::string bytes);

  bool valid() const { return records_.valid(); }
  int32_t lastRecord() const { return records_.lastRecord(); }
  // User record n's bytes; nothing for a number outside the file or a released record.
  std::optional<RecordBytes> record(int32_t n) const;
  // As record(n), and nothing for a matchcode catalogue record too.
  std::optional<RecordBytes> address(int32_t n) const;
  // Asks the processor to fetch record n's texts ahead of their use (a scan's next records).
  void prefetch(int32_t n) const;

 private:
  MappedRecords records_;
};

}  // namespace venra::search
