#pragma once
// An import file opened for reading, as a byte source for the import text reader.

#include <cstdint>
#include <string>

#include "import/import_text.h"

namespace venra::import {

class ImportFile final : public ByteSource {
 public:
  explicit ImportFile(const std::string& path);
  ~ImportFile() override;
  ImportFile(const ImportFile&) = delete;
  ImportFile& operator=(const ImportFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The file's size when it was opened, and how many of its bytes have been read.
  int64_t size() const { return size_; }
  int64_t consumed() const { return consumed_; }
  // 0 at the end, and from a read error on.
  std::size_t read(std::span<uint8_t> buffer) override;

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  int64_t consumed_ = 0;
};

}  // namespace venra::import
