#include "search/data_file_snapshot.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "engine/byte_codec.h"
#include "engine/engine_limits.h"
#include "engine/file_header.h"
#include "platform/safe_file.h"

namespace venra::search {
namespace {

// A data file's layout is the engine's (file_header.h): the header, then records of the record
// size numbered from 1; record 1 holds the schema.
using engine::kHeaderBytes;
constexpr int32_t kFirstUserRecord = 2;

}  // namespace

struct MappedRecords::Mapping {
  const void* base = MAP_FAILED;
  std::size_t size = 0;
  std::string owned;  // the bytes themselves when given, not mapped
  ~Mapping() {
    if (base != MAP_FAILED) munmap(const_cast<void*>(base), size);
  }
};

std::optional<MappedRecords> MappedRecords::open(const std::string& path,
                                                 std::size_t recordBytes) {
  platform::SafeFile file = platform::openForReading(path);
  if (!file.isOpen()) return std::nullopt;
  struct stat info {};
  if (fstat(file.fd(), &info) != 0 || info.st_size < 0) return std::nullopt;
  MappedRecords records;
  records.recordBytes_ = recordBytes;
  auto mapping = std::make_shared<Mapping>();
  mapping->size = static_cast<std::size_t>(info.st_size);
  if (mapping->size >= kHeaderBytes) {
    mapping->base = mmap(nullptr, mapping->size, PROT_READ, MAP_SHARED, file.fd(), 0);
    if (mapping->base == MAP_FAILED) return std::nullopt;
    records.bytes_ = {static_cast<const uint8_t*>(mapping->base), mapping->size};
  }
  records.mapping_ = std::move(mapping);
  records.check();
  return records;
}

MappedRecords MappedRecords::fromBytes(std::string bytes, std::size_t recordBytes) {
  MappedRecords records;
  records.recordBytes_ = recordBytes;
  auto mapping = std::make_shared<Mapping>();
  mapping->owned = std::move(bytes);
  records.bytes_ = {reinterpret_cast<const uint8_t*>(mapping->owned.data()),
                    mapping->owned.size()};
  records.mapping_ = std::move(mapping);
  records.check();
  return records;
}

void MappedRecords::check() {
  valid_ = recordBytes_ > 0 && bytes_.size() >= kHeaderBytes &&
           engine::getLe16(bytes_.data() + engine::header_offset::kKind) == engine::kFileKindData &&
           engine::getLe16(bytes_.data() + engine::header_offset::kSize) == recordBytes_ &&
           engine::getLe16(bytes_.data() + engine::header_offset::kRecordBytes) == recordBytes_;
}

int32_t MappedRecords::lastRecord() const {
  if (!valid_) return 1;
  const std::size_t records = (bytes_.size() - kHeaderBytes) / recordBytes_;
  return static_cast<int32_t>(std::min<std::size_t>(records, engine::kMaxRecordNumber));
}

std::optional<std::span<const uint8_t>> MappedRecords::record(int32_t n) const {
  if (n < kFirstUserRecord || n > lastRecord()) return std::nullopt;
  return bytes_.subspan(kHeaderBytes + static_cast<std::size_t>(n - 1) * recordBytes_,
                        recordBytes_);
}

std::optional<DataFileSnapshot> DataFileSnapshot::open(const std::string& path) {
  std::optional<MappedRecords> records = MappedRecords::open(path, sizeof(app::AddressRecord));
  if (!records) return std::nullopt;
  return DataFileSnapshot(std::move(*records));
}

DataFileSnapshot DataFileSnapshot::fromBytes(std::string bytes) {
  return DataFileSnapshot(MappedRecords::fromBytes(std::move(bytes), sizeof(app::AddressRecord)));
}

std::optional<RecordBytes> DataFileSnapshot::record(int32_t n) const {
  const std::optional<std::span<const uint8_t>> bytes = records_.record(n);
  if (!bytes) return std::nullopt;
  // A released record is zero bytes after its first four; a stored one always has a name key
  // (its names padded with blanks).
  if ((*bytes)[offsetof(app::AddressRecord, nameKey)] == 0) return std::nullopt;
  return RecordBytes(bytes->data(), sizeof(app::AddressRecord));
}

void DataFileSnapshot::prefetch(int32_t n) const {
  const std::optional<std::span<const uint8_t>> bytes = records_.record(n);
  if (!bytes) return;
  // The fields and the start of the note: a short note is all most records have.
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kTexts = offsetof(app::AddressRecord, Notiz) + kLine;
  for (std::size_t at = 0; at < kTexts; at += kLine) __builtin_prefetch(bytes->data() + at);
}

std::optional<RecordBytes> DataFileSnapshot::address(int32_t n) const {
  std::optional<RecordBytes> bytes = record(n);
  if (bytes && (*bytes)[offsetof(app::AddressRecord, nameKey)] == '?') return std::nullopt;
  return bytes;
}

}  // namespace venra::search
