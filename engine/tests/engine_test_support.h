#pragma once
// Shared helpers of the engine tests: a fresh working directory and engine state per test, and
// whole-file byte access for golden images and corruption.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/engine_state.h"
#include "testsupport/temp_dir.h"

namespace venra::engine::test {

inline std::vector<uint8_t> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t le32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return getLe32(bytes.data() + offset);
}

inline uint16_t le16At(const std::vector<uint8_t>& bytes, size_t offset) {
  return getLe16(bytes.data() + offset);
}

// Every test starts with the engine as a new process has it, in an empty working directory,
// and leaves no file open.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { dropEngineState(); }
  ~EngineTest() override { dropEngineState(); }

  venra::test::TempDir dir_;
};

}  // namespace venra::engine::test
