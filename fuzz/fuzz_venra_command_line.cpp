// Arbitrary bytes as the address book's command line (arguments split at zero bytes) and as the
// two variables the data folder is found from: the parse and the path rule take anything.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<const char*> arguments;
  for (const std::string& part : parts) arguments.push_back(part.c_str());
  const venra::app::CommandLine line = venra::app::parseCommandLine(arguments);
  if (line.unknown.size() > 200) __builtin_trap();
  const char* xdg = parts.size() > 1 ? parts[1].c_str() : nullptr;
  venra::app::dataFolderPath(xdg, parts[0].c_str());
  return 0;
}
