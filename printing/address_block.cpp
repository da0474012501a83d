#include "printing/address_block.h"

namespace venra::printing {

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

namespace {

std::string joined(const std::string& left, const std::string& right) {
  if (left.empty()) return right;
  if (right.empty()) return left;
  return left + " " + right;
}

std::string field(const PrintedAddress& record, int n) {
  return trimmed(recordField(record, n));
}

}  // namespace

std::string fullName(const PrintedAddress& record) {
  return joined(field(record, kVornameField), field(record, kNachnameField));
}

std::vector<std::string> addressBlock(const PrintedAddress& record) {
  std::vector<std::string> lines;
  for (std::string line : {field(record, kAnredeField), fullName(record),
                           field(record, kStrasseField),
                           joined(field(record, kPlzField), field(record, kOrtField))}) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace venra::printing
