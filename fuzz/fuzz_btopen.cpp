// Opens a database written from the fuzz input (recovering its journal), walks every index both
// ways, changes it a little and closes it; then dumps and sometimes repairs it as the check tool
// does. Input: chunks of a 16-bit little-endian length and
// that many bytes, which become fz.dt, fz.jn, fz.nx0, fz.nx1, ... in turn; files without a chunk
// do not exist. A journal chunk that starts with "J" is not written as it is: it describes
// entries that are framed with valid checksums (which plain bytes would almost never carry), so
// that recovery gets past the checksums to the checks and the restore behind them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/byte_codec.h"
#include "engine/engine_state.h"
#include "engine/integrity_check.h"
#include "engine/tests/journal_builder.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_repair.h"

namespace {

constexpr int kFiles = 12;  // the data file, the journal and ten index files
constexpr int kSteps = 40;

std::string fileName(int i) {
  if (i < 2) return i == 0 ? "fz.dt" : "fz.jn";
  return "fz.nx" + std::to_string(i - 2);
}

// A journal described by the fuzz bytes: flags, interval, the schema of its begin entry (with
// flag 2 the data file's own, so that it often belongs), then entries of one type byte, one role
// byte, a 16-bit number and, for kept bytes, a count and that many bytes.
std::vector<uint8_t> describedJournal(const uint8_t* p, size_t n,
                                      const std::vector<uint8_t>& data) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < n ? p[at++] : 0; };
  uint8_t flags = next();
  uint64_t interval = 0;
  for (int i = 0; i < 8; ++i) interval |= static_cast<uint64_t>(next()) << (8 * i);
  venra::engine::test::JournalBuilder journal(interval);
  std::vector<std::pair<int16_t, int16_t>> schema;
  uint16_t recordSize = 0;
  if ((flags & 2) != 0 && data.size() >= 160) {
    recordSize = venra::engine::getLe16(data.data() + 70);
    int keys = venra::engine::getLe16(data.data() + 158) % 11;
    for (int k = 0; k < keys && 160 + 4 * static_cast<size_t>(k) + 4 <= data.size(); ++k) {
      schema.emplace_back(static_cast<int16_t>(venra::engine::getLe16(data.data() + 160 + 4 * k)),
                          static_cast<int16_t>(venra::engine::getLe16(data.data() + 162 + 4 * k)));
    }
  } else {
    recordSize = static_cast<uint16_t>(next() | (next() << 8));
    int keys = next() % 11;
    for (int k = 0; k < keys; ++k) {
      schema.emplace_back(static_cast<int16_t>(next() | (next() << 8)),
                          static_cast<int16_t>(next() | (next() << 8)));
    }
  }
  journal.begin(recordSize, schema);
  while (at < n) {
    uint8_t type = next() % 8;
    uint8_t role = next();
    if (role < 240) role %= 12;  // mostly the database's roles, sometimes none of them
    uint64_t number = next() | (next() << 8);
    if (type == 1) {
      journal.length(role, number);
    } else if (type == 2) {
      journal.absent(role);
    } else if (type == 3) {
      std::vector<uint8_t> bytes(next());
      for (uint8_t& b : bytes) b = next();
      journal.bytes(role, number, bytes);
    } else if (type == 4) {
      std::vector<uint8_t> bytes(next());
      for (uint8_t& b : bytes) b = next();
      journal.redo(role, number, bytes);
    } else if (type == 5) {
      journal.size(role, number);
    } else if (type == 6) {
      journal.commit();
    } else {  // a payload of any shape with a sound checksum
      std::vector<uint8_t> payload(next() % 24);
      for (uint8_t& b : payload) b = next();
      journal.frame(payload, type == 0 ? interval : 0);
    }
  }
  return journal.data();
}

void writeFiles(const uint8_t* data, size_t size) {
  size_t at = 0;
  std::vector<uint8_t> dataFile;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = fileName(i);
    ::unlink(name.c_str());
    if (i == 1) ::unlink("fz.jn.bad");
    if (at + 2 > size) continue;
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    std::vector<uint8_t> bytes(data + at, data + at + length);
    if (i == 0) dataFile = bytes;
    if (i == 1 && !bytes.empty() && bytes[0] == 'J') {
      bytes = describedJournal(bytes.data() + 1, bytes.size() - 1, dataFile);
    }
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    at += length;
  }
}

void walk(int16_t handle, std::vector<uint8_t>& record) {
  for (int16_t k = 0; k < 10; ++k) {
    if (btSelect(handle, k) < 0) return;
    if (btStart(handle, record.data()) == 1) {
      for (int i = 0; i < kSteps && btNext(handle, record.data()) == 1 && btStatus() != -1; ++i) {
      }
    }
    if (btEnd(handle, record.data()) == 1) {
      for (int i = 0; i < kSteps && btPrev(handle, record.data()) == 1 && btStatus() != -2; ++i) {
      }
    }
    btFind(handle, record.data());
    btRead(handle, record.data());
  }
}

// Grows and shrinks the trees of whatever the files held (splits, borrows, merges, a new index
// built and one removed), then checks the whole database.
void churn(int16_t handle, std::vector<uint8_t>& record) {
  for (int i = 0; i < 60; ++i) {
    for (size_t j = 0; j < 512; ++j) record[j] = static_cast<uint8_t>('A' + (i * 7 + j * 3) % 26);
    btAdd(handle, record.data());
    if (i % 3 == 2 && btRead(handle, record.data()) == 1) btDelete(handle);
    if (i % 5 == 4 && btFind(handle, record.data()) == 1) btWrite(handle, record.data());
  }
  if (btAddInx(handle, 1, 3, 0) == 1) walk(handle, record);
  btDelInx(handle, 0);
  venra::engine::lioCheckIntegrity(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  venra::engine::dropEngineState();
  writeFiles(data, size);
  int16_t handle = btOpen("fz");
  if (handle > 0) {
    std::vector<uint8_t> record(32767, 0);
    walk(handle, record);
    venra::engine::lioCheckIntegrity(handle);
    btCount(handle);
    btSelect(handle, 0);
    if (btStart(handle, record.data()) == 1) {
      btWrite(handle, record.data());
      btDelete(handle);
    }
    std::fill(record.begin(), record.end(), 'a');
    btAdd(handle, record.data());
    btSync(handle);
    walk(handle, record);
    churn(handle, record);
    btClose(handle);
  }
  btErrorText();
  // The check tool reads the same bytes, trusted even less.
  venra::engine::dumpDatabase("fz");
  if (size % 4 == 0 && venra::engine::repairDatabase("fz").done) {
    handle = btOpen("fz");
    if (handle > 0) {
      venra::engine::lioCheckIntegrity(handle);
      btClose(handle);
    }
  }
  return 0;
}
