#pragma once
// The command line every benchmark program takes: [N] [seed] [directory]. Without a directory
// the program works in a fresh temporary one, which it removes at the end.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace venra::bench {

struct BenchArgs {
  int n = 0;
  uint32_t seed = 1;
  std::filesystem::path dir;
  bool temporary = false;  // the directory was made for this run
};

// Parses the arguments and makes the directory the working directory; nullopt (after printing
// the usage) when N lies outside 10 ... maxN or the directory cannot be had.
inline std::optional<BenchArgs> parseBenchArgs(int argc, char** argv, int defaultN, int maxN) {
  BenchArgs args;
  args.n = argc > 1 ? std::atoi(argv[1]) : defaultN;
  args.seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  if (args.n < 10 || args.n > maxN) {
    std::fprintf(stderr, "usage: %s [N, 10 ... %d] [seed] [directory]\n", argv[0], maxN);
    return std::nullopt;
  }
  std::error_code failed;
  if (argc > 3) {
    args.dir = argv[3];
    std::filesystem::create_directories(args.dir, failed);
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "venra-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    args.dir = pattern;
    args.temporary = true;
  }
  std::filesystem::current_path(args.dir, failed);
  if (failed) return std::nullopt;
  return args;
}

}  // namespace venra::bench
