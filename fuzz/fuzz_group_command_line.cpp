// Arbitrary bytes as the setup program's command line and as its own folder, through the whole
// conversation with the desktop-menu endpoint writing into a private XDG folder. Input layout:
// command line, a zero byte, the program folder (without one, the folder is "/opt/venra").
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "groupsetup/menu_files.h"
#include "groupsetup/setup_run.h"

namespace {

namespace fs = std::filesystem;

// The private folder, removed again when the fuzzer ends.
struct FuzzHome {
  fs::path dir;
  FuzzHome() {
    std::string pattern = (fs::temp_directory_path() / "venra-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    dir = pattern;
  }
  ~FuzzHome() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const fs::path& root() {
  static const FuzzHome home;
  return home.dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace venra::groupsetup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view commandLine = input.substr(0, zero);
  const std::string folder =
      zero == std::string_view::npos ? "/opt/venra" : std::string(input.substr(zero + 1));

  const fs::path data_home = root() / "data";
  const fs::path config_home = root() / "config";
  std::error_code ignored;
  fs::remove_all(data_home, ignored);
  fs::remove_all(config_home, ignored);
  const std::string module = folder + "/venrainst";
  const SetupRun run{commandLine, module, size % 2 == 1,
                     menuLocations(data_home.c_str(), config_home.c_str(), nullptr, nullptr)};
  std::size_t boxes = 0;
  runGroupSetup(run, [&](const SetupMessage&, const std::function<bool()>& pump) {
    ++boxes;
    while (pump()) {
    }
  });
  // The completion message and at most one refusal per command.
  if (boxes < 1 || boxes > 6) abort();
  // Nothing is written outside the three menu folders, and every name carries the prefix.
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    if (!entry.is_regular_file()) continue;
    const fs::path parent = entry.path().parent_path();
    const bool inMenu = parent == run.menu->applications || parent == run.menu->directories ||
                        parent == run.menu->merged;
    if (!inMenu || !entry.path().filename().string().starts_with(kVendorPrefix)) abort();
  }
  return 0;
}
