#pragma once
// An import file opened for reading, as a byte source for the import text reader.

#include <string>

#include "import/import_text.h"
#include "platform/safe_file.h"

namespace venra::import {

class ImportFile final : public ByteSource {
 public:
  explicit ImportFile(const std::string& path);

  bool isOpen() const { return file_.isOpen(); }
  // A FIFO, device or folder stands under the name: nothing is read.
  bool refused() const { return file_.refused(); }
  // 0 at the end, and from a read error on.
  std::size_t read(std::span<uint8_t> buffer) override;

 private:
  platform::SafeFile file_;
};

}  // namespace venra::import
