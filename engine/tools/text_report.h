#pragma once
// Text put together line by line, printf style: the output of the dump and the repair.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace venra::engine {

class TextReport {
 public:
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text_ += buffer;
    text_ += '\n';
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace venra::engine
