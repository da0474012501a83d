// venra-check: checks, shows or repairs a database of the record store.
//   venra-check <base name>            runs the integrity checker; exit status 0 only when sound
//   venra-check --dump <base name>     prints headers, header record, trees and free lists
//   venra-check --repair <base name>   rebuilds the indices and the free list from the records
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/bt_signals.h"
#include "engine/database_lock.h"
#include "engine/integrity_check.h"
#include "engine/tools/database_dump.h"
#include "engine/tools/database_repair.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: venra-check [--dump | --repair] <base name>\n");
  return 2;
}

int check(const char* base) {
  int16_t h = btOpen(base);
  if (h <= 0) {
    std::printf("%s\n", btErrorText());
    return 1;
  }
  if (btLastRecovery() == 3) {
    std::printf("journal: did not belong to this database; set aside as %s.jn.bad\n", base);
  }
  std::string problems = venra::engine::lioCheckIntegrity(h);
  int32_t count = btCount(h);
  btClose(h);
  if (!problems.empty()) {
    std::printf("%s", problems.c_str());
    return 1;
  }
  std::printf("%s: no problems, %d records\n", base, count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  btIgnoreFileSizeSignal();
  if (argc == 2 && argv[1][0] != '-') return check(argv[1]);
  if (argc != 3) return usage();
  // Nothing is read or changed while another program has the database open.
  venra::engine::DatabaseLockHold lock(argv[2]);
  if (lock.result() == venra::engine::LockResult::InUse) {
    std::printf("%s: %s\n", argv[2], venra::engine::kInUseText);
    return 1;
  }
  if (std::strcmp(argv[1], "--dump") == 0) {
    std::printf("%s", venra::engine::dumpDatabase(argv[2]).c_str());
    return 0;
  }
  if (std::strcmp(argv[1], "--repair") == 0) {
    venra::engine::RepairResult result = venra::engine::repairDatabase(argv[2]);
    std::printf("%s", result.report.c_str());
    if (!result.done) return 1;
    return check(argv[2]);
  }
  return usage();
}
