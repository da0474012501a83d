#include "printing/key_value_file.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/safe_file.h"

namespace venra::printing {

namespace {
constexpr std::size_t kMaxFileBytes = 64 * 1024;
}

KeyValues parseKeyValues(std::string_view text) {
  KeyValues values;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
  }
  return values;
}

std::string formatKeyValues(const KeyValues& values) {
  std::string text;
  for (const auto& [name, value] : values) {
    // A line break in a value would split it into lines of its own.
    if (name.find_first_of("=\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      continue;
    text += name + "=" + value + "\n";
  }
  return text;
}

KeyValues readKeyValues(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(kMaxFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parseKeyValues(text);
}

bool writeKeyValues(const KeyValues& values, const std::string& path) {
  return platform::replaceWholeFile(path, formatKeyValues(values));
}

double parsedNumber(std::string_view typed, double fallback) {
  if (typed.empty() || typed.size() > 32) return fallback;
  std::string text(typed);
  for (char& c : text)
    if (c == ',') c = '.';
  double value = 0;
  // from_chars: the same digits whatever locale the program runs in.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return fallback;
  return value;
}

double numberValue(const KeyValues& values, const std::string& name, double fallback) {
  auto found = values.find(name);
  return found == values.end() ? fallback : parsedNumber(found->second, fallback);
}

std::string textValue(const KeyValues& values, const std::string& name) {
  auto found = values.find(name);
  return found == values.end() ? std::string() : found->second;
}

}  // namespace venra::printing
