// The duplicate search on generated address books with realistic twins and near-misses: the time
// to read every record from a real database, to fold them, and to find the groups; and the
// recall and precision of the groups, counted over pairs of records. Usage:
// bench_duplicates [people ...] (default 81000 810000: about 100 000 and 1 000 000 records).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/address_record.h"
#include "bench/process_measures.h"
#include "duplicates/find_groups.h"
#include "duplicates/tests/twin_generator.h"
#include "engine/bt.h"
#include "testsupport/temp_dir.h"

namespace venra::bench {
namespace {

using Clock = std::chrono::steady_clock;
using duplicates::MatchProfile;

long peakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void run(std::size_t people) {
  venra::test::TempDir folder;
  const duplicates::test::GeneratedBook book = duplicates::test::TwinGenerator(26).generate(people);
  if (app::createAddressDatabase() != 1) std::exit(1);
  int16_t handle = btOpen(app::kDatabaseName);
  for (const app::AddressRecord& r : book.records)
    if (btAdd(handle, &r) != 1) std::exit(1);
  btSync(handle);
  btClose(handle);

  // What the window does: every record read in name order, folded, grouped.
  Clock::time_point start = Clock::now();
  handle = btOpen(app::kDatabaseName);
  btSelect(handle, app::kNameKeyIndex);
  std::vector<app::AddressRecord> records;
  records.reserve(book.records.size());
  app::AddressRecord r{};
  if (btStart(handle, &r) == 1) {
    do records.push_back(r);
    while (btNext(handle, &r) == 1 && btStatus() != -1);
  }
  const double read = secondsSince(start);
  start = Clock::now();
  const duplicates::FieldRoles roles = duplicates::test::generatedRoles();
  std::vector<MatchProfile> profiles;
  profiles.reserve(records.size());
  for (const app::AddressRecord& record : records) profiles.push_back(profileOf(record, roles));
  const double fold = secondsSince(start);
  start = Clock::now();
  const auto groups = duplicates::findDuplicateGroups(profiles);
  const double find = secondsSince(start);
  btClose(handle);

  // Quality against who each generated record is (the profiles of the generated order).
  std::vector<MatchProfile> inOrder;
  inOrder.reserve(book.records.size());
  for (const app::AddressRecord& record : book.records) inOrder.push_back(profileOf(record, roles));
  const duplicates::test::Quality q =
      duplicates::test::qualityOf(duplicates::findDuplicateGroups(inOrder), book.person);
  std::printf(
      "%8zu records (%zu people): read %.2f s, fold %.2f s, group %.2f s, total %.2f s; "
      "%zu groups; recall %.4f, precision %.4f (%zu of %zu twin pairs found, %zu pairs wrong); "
      "peak %ld MiB\n",
      records.size(), people, read, fold, find, read + fold + find, groups.size(), q.recall,
      q.precision, q.rightPairs, q.truePairs, q.foundPairs - q.rightPairs, peakKib() / 1024);
}

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {81'000, 810'000};
  for (std::size_t people : sizes) venra::bench::run(people);
  return 0;
}
