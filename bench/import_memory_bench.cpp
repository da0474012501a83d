// The memory of the imports on files of hostile shapes: each shape is read in a process of its
// own, from bytes in memory as the imports hold them, and the process's peak resident size is
// told beside the file's size. bench_import_memory [MiB] (default 32).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_block.h"
#include "bench/process_measures.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "import/import_csv.h"
#include "import/import_mapping.h"

namespace {

using namespace venra;
using bench::statusKib;

std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

std::size_t readCards(const std::string& bytes) {
  static const exchange::FieldLabels labels = exchange::fieldLabelsOf(app::defaultSettings());
  std::size_t cards = 0;
  exchange::readVcardsEach(bytes, labels, [&cards](exchange::Contact&, std::size_t) {
    ++cards;
    return true;
  });
  return cards;
}

std::size_t readCsvLines(const std::string& bytes) {
  const exchange::CsvFormat format = import::resolveImportFormat(bytes, {});
  import::CsvValueReader reader(bytes, format);
  import::ImportMapping mapping;
  for (int column = 0; column < import::kImportColumns; ++column)
    mapping.columns[column] = static_cast<int16_t>(column % app::kAddressFieldCount);
  mapping.assign(40, import::kNoteTarget);
  app::AddressRecord record{};
  std::size_t lines = 0;
  for (;;) {
    if (import::readImportLine(reader, mapping, 20, record).endOfFile) return lines;
    ++lines;
  }
}

struct Shape {
  const char* name;
  std::function<std::string(std::size_t)> bytes;
  std::function<std::size_t(const std::string&)> read;
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
  const std::size_t size = mib << 20;
  const std::vector<Shape> shapes = {
      {"vCard: minimal cards",
       [](std::size_t n) { return repeated("BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n", n); },
       readCards},
      {"vCard: line feeds", [](std::size_t n) { return std::string(n, '\n'); }, readCards},
      {"vCard: one card of folded lines",
       [](std::size_t n) {
         return "BEGIN:VCARD\r\nNOTE:" + repeated("a\r\n b", n) + "\r\nEND:VCARD\r\n";
       },
       readCards},
      {"vCard: cards of 40 phones",
       [](std::size_t n) {
         return repeated("BEGIN:VCARD\r\nN:a;b\r\n" + repeated("TEL:1\r\n", 280) + "END:VCARD\r\n",
                         n);
       },
       readCards},
      {"CSV: line feeds", [](std::size_t n) { return std::string(n, '\n'); }, readCsvLines},
      {"CSV: one line of separators", [](std::size_t n) { return std::string(n, ';'); },
       readCsvLines},
      {"CSV: one quoted value", [](std::size_t n) { return "\"" + std::string(n, 'x') + "\""; },
       readCsvLines},
      {"CSV: short lines", [](std::size_t n) { return repeated("a;b;c\r\n", n); }, readCsvLines},
  };
  std::printf("%-34s %10s %10s %8s %12s\n", "shape", "file MiB", "peak MiB", "x file", "read");
  for (const Shape& shape : shapes) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      const long start = statusKib("VmHWM");
      const std::string bytes = shape.bytes(size);
      const std::size_t read = shape.read(bytes);
      const double peak = static_cast<double>(statusKib("VmHWM") - start) / 1024.0;
      const double file = static_cast<double>(bytes.size()) / (1 << 20);
      std::printf("%-34s %10.1f %10.1f %8.2f %12zu\n", shape.name, file, peak, peak / file, read);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
