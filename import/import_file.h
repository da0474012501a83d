#pragma once
// An import file opened for reading, as a byte source for the import text reader.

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
  // 0 at the end, and from a read error on.
  std::size_t read(std::span<uint8_t> buffer) override;

 private:
  int fd_ = -1;
};

}  // namespace venra::import
