#pragma once
// Text put together line by line, printf style: the reports of the integrity check, the dump
// and the repair.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace venra::engine {

class TextReport {
 public:
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    lineFrom(format, args);
    va_end(args);
  }
  void lineFrom(const char* format, va_list args) __attribute__((format(printf, 2, 0))) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    text_ += buffer;
    text_ += '\n';
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace venra::engine
