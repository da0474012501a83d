// bench_print: 10 000 generated addresses as L7160 labels into a PDF file, the whole run from
// the records to the closed file (offscreen, no display needed); the goal is at most 10 s.
//
//   bench_print [COUNT]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/record_generator.h"
#include "printing/print_render.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  venra::printing::PrintJob job;
  job.kind = venra::printing::PrintKind::kLabels;
  job.sheet = venra::printing::labelTemplates()[0];
  venra::bench::RecordGenerator generator(27);
  for (int i = 0; i < count; ++i) {
    const venra::bench::Record bytes = generator.next();
    venra::app::AddressRecord record{};
    std::memcpy(&record, bytes.data(), sizeof record);
    job.records.push_back(venra::unitext::decodeRecordText(record));
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "bench_print.pdf";
  int pages = 0;
  const auto start = std::chrono::steady_clock::now();
  const bool written = venra::printing::writePdf(QString::fromStdString(path.string()), job,
                                                 [&pages](int, int) { return ++pages, true; });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d labels, %d sheets to PDF: %.2f s (goal 10 s), %.1f MB%s\n", count,
              venra::printing::pageCount(job), seconds,
              written ? std::filesystem::file_size(path) / 1e6 : 0.0, written ? "" : " FAILED");
  if (!std::getenv("VENRA_KEEP_PDF")) std::filesystem::remove(path);
  return written && seconds <= 10.0 ? 0 : 1;
}
