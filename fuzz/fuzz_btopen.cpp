// Opens a database written from the fuzz input (recovering its journal), walks every index both
// ways, changes it a little and closes it; then dumps and sometimes repairs it as the check tool
// does. Input: chunks of a 16-bit little-endian length and
// that many bytes, which become fz.dt, fz.jn, fz.nx0, fz.nx1, ... in turn; files without a chunk
// do not exist.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/engine_state.h"
#include "engine/integrity_check.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_repair.h"

namespace {

constexpr int kFiles = 12;  // the data file, the journal and ten index files
constexpr int kSteps = 40;

std::string fileName(int i) {
  if (i < 2) return i == 0 ? "fz.dt" : "fz.jn";
  return "fz.nx" + std::to_string(i - 2);
}

void writeFiles(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = fileName(i);
    ::unlink(name.c_str());
    if (i == 1) ::unlink("fz.jn.unused");
    if (at + 2 > size) continue;
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(data + at, 1, length, f);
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
