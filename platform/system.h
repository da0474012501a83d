#pragma once
// What the program asks of the operating system: its own file, the local date, the version.
// No Qt here.

#include <string>

namespace venra::platform {

// Full path of the running program file (from /proc/self/exe); "" when unknown.
std::string moduleFileName();

struct LocalDate {
  int day = 0;    // 1 ... 31
  int month = 0;  // 1 ... 12
  int year = 0;   // e.g. 2026
};
// Today in the local time zone.
LocalDate localDate();

// The platform version the program runs on: this layer is version 3.
struct SystemVersion {
  int major = 3;
  int minor = 10;
};
SystemVersion systemVersion();

}  // namespace venra::platform
