// Feeds arbitrary bytes to the settings reader as the settings file, then writes the block back
// and reads it again: nothing may crash or touch memory outside the block, a read that reports
// a valid block must leave the magic in memory, and a write may never change the file's size.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings_block.h"

using namespace venra::app;

namespace {

const std::string& scratchPath() {
  static const std::string path = "fuzz_settings." + std::to_string(getpid()) + ".settings";
  return path;
}

long fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= kSettingsBlockSize) {
    SettingsBlock decoded =
        decodeSettings(std::span<const uint8_t, kSettingsBlockSize>(data, kSettingsBlockSize));
    auto again = encodeSettings(decoded);
    if (!std::equal(again.begin(), again.end(), data)) abort();  // the codec keeps every byte
  }

  const std::string& path = scratchPath();
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) fwrite(data, 1, size, f);
  fclose(f);

  SettingsBlock block;
  if (readSettings(block, path) == 1) {
    if (!hasSettingsMagic(encodeSettings(block))) abort();
    for (std::size_t i = 0; i < kFieldNameCount; ++i) {
      if (fieldName(block, i).size() >= kFieldNameSize) abort();
    }
    long before = fileSize(path);
    if (!writeSettings(block, path) || fileSize(path) != before) abort();
    SettingsBlock back;
    if (readSettings(back, path) != 1 || encodeSettings(back) != encodeSettings(block)) abort();
  }
  unlink(path.c_str());
  return 0;
}
