#pragma once
// Helpers of the setup program's tests: a menu home in a temporary folder, the files written
// there, desktop-file-validate, an Exec line read back the way a desktop reads it, and message
// boxes that record what they show.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "groupsetup/menu_files.h"
#include "groupsetup/setup_client.h"
#include "testsupport/temp_dir.h"

namespace venra::groupsetup::test {

namespace fs = std::filesystem;

// $XDG_DATA_HOME and $XDG_CONFIG_HOME inside a fresh temporary working directory.
struct MenuHome {
  venra::test::TempDir dir;
  fs::path data = dir.path() / "data";
  fs::path config = dir.path() / "config";
  MenuLocations where = *menuLocations(data.c_str(), config.c_str(), nullptr, nullptr);

  // Every regular file below the temporary folder, relative to it, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), dir.path()).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A shell command's exit status and what it printed (standard error included).
struct CommandResult {
  int status = -1;
  std::string output;
};
inline CommandResult run(const std::string& shellCommand) {
  const std::string command = shellCommand + " 2>&1";
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  result.status = ::pclose(pipe);
  return result;
}
// desktop-file-validate's verdict on one file.
inline CommandResult validate(const fs::path& file) {
  return run("desktop-file-validate '" + file.string() + "'");
}

// The value of `key` in a desktop file's text, escapes undone ("\s", "\n", "\t", "\r", "\\").
inline std::string valueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string out;
    for (std::size_t i = key.size() + 1; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        out += line[i];
        continue;
      }
      const char e = line[++i];
      out += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
    return out;
  }
  return "<missing " + key + ">";
}

// An Exec value split into arguments as a launcher does: quotes and their escapes undone,
// "%%" read as "%".
inline std::vector<std::string> execArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      current += exec[++i];
    } else if (quoted) {
      if (c == '\\' && i + 1 < exec.size())
        current += exec[++i];
      else if (c == '"')
        quoted = false;
      else
        current += c;
    } else if (c == ' ') {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
      continue;
    } else if (c == '"') {
      quoted = true;
    } else {
      current += c;
    }
    inArg = true;
  }
  if (inArg) args.push_back(current);
  return args;
}

// Message boxes that record each box and, like a modal box, let the conversation go on while
// they are open.
struct RecordingBoxes {
  struct Shown {
    std::string text, caption;
    unsigned style;
  };
  std::vector<Shown> shown;
  ShowMessage show() {
    return [this](const SetupMessage& m, const std::function<bool()>& pump) {
      shown.push_back({std::string(m.text), std::string(m.caption), m.style});
      while (pump()) {
      }
    };
  }
  std::vector<std::string> captions() const {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.caption);
    return out;
  }
};

}  // namespace venra::groupsetup::test
