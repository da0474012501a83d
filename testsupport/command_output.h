#pragma once
// Running a program of another maker in a test (pdftotext, Python with its parsers, ...): its
// standard output, read whole.

#include <cstdio>
#include <string>

namespace venra::test {

// The shell command's standard output ("" when it could not be started).
inline std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

}  // namespace venra::test
