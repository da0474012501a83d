#pragma once
// Builds journal files entry by entry with valid checksums, for journals no engine would write
// (hostile, foreign, of another format) and for the fuzz target.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/journal.h"

namespace venra::engine::test {

class JournalBuilder {
 public:
  explicit JournalBuilder(uint64_t interval = 0x5EED) : interval_(interval), current_(interval) {}

  // The begin entry: magic, interval, record size and schema (none: a create's journal).
  JournalBuilder& begin(uint16_t recordSize, const std::vector<std::pair<int16_t, int16_t>>& schema,
                        const std::string& magic = kJournalMagic) {
    std::vector<uint8_t> p = {0, static_cast<uint8_t>(magic.size())};
    p.insert(p.end(), magic.begin(), magic.end());
    put64(p, interval_);
    put16(p, recordSize);
    put16(p, static_cast<uint16_t>(schema.size()));
    for (const auto& [offset, length] : schema) {
      put16(p, static_cast<uint16_t>(offset));
      put16(p, static_cast<uint16_t>(length));
    }
    return frame(p, 0);
  }
  JournalBuilder& length(uint8_t role, uint64_t original) { return entry(1, role, original, {}); }
  JournalBuilder& absent(uint8_t role) { return frame(std::vector<uint8_t>{2, role}, current_); }
  JournalBuilder& bytes(uint8_t role, uint64_t offset, const std::vector<uint8_t>& original) {
    return entry(3, role, offset, original);
  }
  // The new bytes and the length of a file in a committed interval, and the commit entry that
  // ends the interval (the next one has the next number).
  JournalBuilder& redo(uint8_t role, uint64_t offset, const std::vector<uint8_t>& bytes) {
    return entry(4, role, offset, bytes);
  }
  JournalBuilder& size(uint8_t role, uint64_t length) { return entry(5, role, length, {}); }
  JournalBuilder& commit() {
    frame(std::vector<uint8_t>{6, 0}, current_);
    ++current_;
    return *this;
  }
  // Any payload, framed with the checksum of the journal's interval (seed 0 for a begin entry).
  JournalBuilder& frame(const std::vector<uint8_t>& payload, uint64_t seed) {
    size_t at = out_.size();
    out_.resize(at + 8);
    putLe32(out_.data() + at, static_cast<uint32_t>(payload.size()));
    putLe32(out_.data() + at + 4, entryChecksum(seed, payload));
    out_.insert(out_.end(), payload.begin(), payload.end());
    return *this;
  }
  uint64_t interval() const { return interval_; }
  const std::vector<uint8_t>& data() const { return out_; }

 private:
  JournalBuilder& entry(uint8_t type, uint8_t role, uint64_t number,
                        const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> p = {type, role};
    put64(p, number);
    p.insert(p.end(), tail.begin(), tail.end());
    return frame(p, current_);
  }
  static void put16(std::vector<uint8_t>& p, uint16_t v) {
    p.push_back(static_cast<uint8_t>(v));
    p.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void put64(std::vector<uint8_t>& p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  uint64_t interval_;  // the begin entry's
  uint64_t current_;   // the running interval's
  std::vector<uint8_t> out_;
};

}  // namespace venra::engine::test
