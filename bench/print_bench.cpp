// bench_print: the whole run of 10 000 labels to PDF: the addresses read from a database of
// generated records (with their Unicode text), then set on L7160 sheets into a PDF file
// (offscreen, no display needed). The goal is at most 10 s.
//
//   bench_print [COUNT]
#include <stdlib.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/address_record.h"
#include "app/store.h"
#include "bench/process_measures.h"
#include "bench/record_generator.h"
#include "printing/print_render.h"
#include "printing/print_selection.h"

int main(int argc, char** argv) {
  using namespace venra;
  using bench::secondsSince;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  char folder[] = "/tmp/bench-print-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  std::filesystem::current_path(folder);
  app::createAddressDatabase();
  const int16_t handle = app::storeOpen(app::kDatabaseName);
  bench::RecordGenerator generator(27);
  for (int i = 0; i < count; ++i) {
    const bench::Record bytes = generator.next();
    app::AddressRecord record{};
    std::memcpy(&record, bytes.data(), sizeof record);
    app::storeAddSilently(handle, record);
  }
  app::storeCommitSilently(handle);

  const auto start = std::chrono::steady_clock::now();
  printing::PrintJob job;
  job.kind = printing::PrintKind::kLabels;
  job.sheet = printing::labelTemplates()[0];
  printing::SelectionRequest request;
  request.scope = printing::PrintScope::kFiltered;
  const bool read = printing::selectRecords(handle, request, job.records);
  const double readSeconds = secondsSince(start);
  const bool written = read && printing::writePdf("etiketten.pdf", job);
  const double seconds = secondsSince(start);
  std::printf("%zu labels, %d sheets to PDF: %.2f s in all (read %.2f s; goal 10 s), %.1f MB%s\n",
              job.records.size(), printing::pageCount(job), seconds, readSeconds,
              written ? std::filesystem::file_size("etiketten.pdf") / 1e6 : 0.0,
              written ? "" : " FAILED");
  app::storeClose(handle);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return written && seconds <= 10.0 ? 0 : 1;
}
