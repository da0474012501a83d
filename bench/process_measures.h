#pragma once
// What the benchmarks read of their own process: wall time on the steady clock, and the sizes
// that /proc/self/status gives (resident memory, its peak).

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace venra::bench {

// Wall seconds since start.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in KiB ("VmHWM", "RssAnon", "RssFile"), or -1.
inline int64_t statusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atoll(line.c_str() + length + 1);
  }
  return -1;
}

}  // namespace venra::bench
