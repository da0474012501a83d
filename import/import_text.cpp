#include "import/import_text.h"

#include <algorithm>
#include <cstring>

namespace venra::import {
namespace {
constexpr int kEnd = -1;
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kLineFeed = '\n';
}  // namespace

std::size_t SpanSource::read(std::span<uint8_t> buffer) {
  const std::size_t n = std::min(buffer.size(), bytes_.size());
  if (n > 0) std::memcpy(buffer.data(), bytes_.data(), n);
  bytes_ = bytes_.subspan(n);
  return n;
}

ImportTextReader::ImportTextReader(ByteSource& source, char separator)
    : source_(source), separator_(separator) {}

int ImportTextReader::peekByte() {
  if (position_ == filled_) {
    position_ = 0;
    // At the end both indexes are 0, so a later call asks the source again.
    filled_ = source_.read(buffer_);
    if (filled_ == 0) return kEnd;
  }
  return buffer_[position_];
}

ValueEnd ImportTextReader::next(std::string& value) {
  value.clear();
  for (;;) {
    const int byte = peekByte();
    if (byte == kEnd) {
      if (!lineStarted_) return ValueEnd::kFile;
      lineStarted_ = false;
      return ValueEnd::kLine;
    }
    ++position_;
    if (byte == kCarriageReturn) continue;
    if (byte == kLineFeed) {
      lineStarted_ = false;
      return ValueEnd::kLine;
    }
    lineStarted_ = true;
    if (byte == static_cast<uint8_t>(separator_)) return ValueEnd::kValue;
    if (value.size() == kCsvValueChars) continue;  // past the longest value: dropped
    value.push_back(static_cast<char>(byte));
  }
}

bool ImportTextReader::atEnd() {
  for (;;) {
    const int byte = peekByte();
    if (byte == kEnd) return true;
    if (byte != kCarriageReturn) return false;
    ++position_;
  }
}

ColumnNames readColumnNames(ByteSource& source, char separator) {
  ColumnNames columns;
  ImportTextReader reader(source, separator);
  std::string value;
  for (;;) {
    const ValueEnd end = reader.next(value);
    if (end == ValueEnd::kFile) break;
    if (columns.names.size() < kMaxListedColumns)
      columns.names.push_back(value.substr(0, kImportValueChars));
    ++columns.count;
    if (end == ValueEnd::kLine) break;
  }
  return columns;
}

}  // namespace venra::import
