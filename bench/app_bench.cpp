// bench_app: the address book's long runs on its real windows (offscreen, no display needed),
// each beside its floor: the start-up to the shown form, the word-processor export with its
// read-back, the record list of a large letter group, and an import of 100 000 lines.
//
//   bench_app            databases of 10 000 and 100 000 addresses, and one of 100 000 with
//                        mostly distinct matchcodes (one catalogue record each)
//   bench_app --million  the same and 1 000 000 addresses, shared and distinct (takes minutes)
//   bench_app NAME ...   only the cases named: 10000, 100000, 100000-distinct, 1000000,
//                        1000000-distinct, import
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/form_text.h"
#include "app/main_form.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/store.h"
#include "app/tests/window_driver.h"
#include "bench/process_measures.h"
#include "bench/record_generator.h"
#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/export_layout.h"
#include "lists/record_list.h"
#include "platform/busy_run.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/open_file.h"

namespace venra::bench {
namespace {

using namespace venra::app;
using namespace venra::lists;
using namespace venra::import;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds of processor time the process has used (user and system).
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto secondsOf = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// Bytes the process has sent to the disk so far (its page-cache writes as they are written out).
double bytesWritten() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return 0;
  char line[128];
  double written = 0;
  while (std::fgets(line, sizeof line, io) != nullptr) {
    if (std::strncmp(line, "write_bytes:", 12) == 0) written = std::atof(line + 12);
  }
  std::fclose(io);
  return written;
}

// Wall seconds of the work; with VENRA_BENCH_CPU set, its processor time and the bytes it sent
// to the disk are printed before them (less noisy on a busy machine than the wall time).
double seconds(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  const double cpu = cpuSeconds();
  const double written = bytesWritten();
  work();
  const double wall = venra::bench::secondsSince(start);
  if (std::getenv("VENRA_BENCH_CPU") != nullptr) {
    std::printf("    %.3f s wall, %.3f s processor, %.1f MB to the disk\n", wall,
                cpuSeconds() - cpu, (bytesWritten() - written) / 1e6);
  }
  return wall;
}

void report(const char* what, double measured, const char* floorName, double floor) {
  std::printf("  %-38s %8.3f s   %-30s %8.3f s   %5.2fx\n", what, measured, floorName, floor,
              floor > 0 ? measured / floor : 0.0);
  std::fflush(stdout);
}

AddressRecord addressOf(const Record& bytes) {
  AddressRecord record{};
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

// A database of n generated addresses in the working directory, with the catalogue records of
// their matchcodes. distinct: nine in ten addresses get a matchcode of their own, in mixed case.
void makeDatabase(int n, bool distinct, uint32_t seed) {
  createAddressDatabase();
  const int16_t handle = btOpen(kDatabaseName);
  btDurability(handle, 0);
  RecordGenerator generator(seed);
  std::vector<std::string> matchcodes;
  for (int i = 0; i < n; ++i) {
    AddressRecord record = addressOf(generator.next());
    if (distinct && generator.below(10) != 0) {
      char matchcode[24];
      std::snprintf(matchcode, sizeof matchcode, "%s%07u", generator.below(2) ? "Kd" : "kd",
                    generator.below(100000000));
      putFixedText(record.Matchcode, matchcode);
    }
    btAdd(handle, &record);
    matchcodes.emplace_back(fixedText(record.Matchcode));
    if (i % 1000 == 999) btSync(handle);
  }
  std::sort(matchcodes.begin(), matchcodes.end());
  matchcodes.erase(std::unique(matchcodes.begin(), matchcodes.end()), matchcodes.end());
  for (const std::string& matchcode : matchcodes) {
    AddressRecord catalogue{};
    putFixedText(catalogue.nameKey, "?" + matchcode);
    btAdd(handle, &catalogue);
  }
  btSync(handle);
  btClose(handle);
}

void openStore() {
  program() = ProgramState{};
  program().listTable.assign(kInitialListEntries, ListEntry{});
  program().storeHandle = storeOpen(kDatabaseName);
}

void closeStore() {
  storeClose(program().storeHandle);
  program().storeHandle = 0;
}

// The engine's walk over the catalogue records, as the start-up's matchcode list walks them.
int walkCatalogue() {
  const int16_t handle = btOpen(kDatabaseName);
  AddressRecord record{};
  record.nameKey[0] = '?';
  btSelect(handle, kNameKeyIndex);
  int found = 0;
  if (btFind(handle, &record) == 1) {
    while (isCatalogueRecord(record)) {
      ++found;
      if (btNext(handle, &record) != 1 || btStatus() == -1) break;
    }
  }
  btClose(handle);
  return found;
}

// The engine's walk over every record in name order.
void walkAll(int16_t handle) {
  AddressRecord record{};
  btSelect(handle, kNameKeyIndex);
  if (btStart(handle, &record) != 1) return;
  while (btNext(handle, &record) == 1 && btStatus() != -1) {
  }
}

void writeBytes(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void pressIn(platform::Dialog& dialog, int id) {
  venra::app::test::clickButton(dialog.widget(), id);
}

void measureDatabase(const char* title, int n, bool distinct, const fs::path& root) {
  const fs::path dir = root / title;
  fs::create_directories(dir);
  fs::current_path(dir);
  std::printf("%s: %d addresses%s\n", title, n,
              distinct ? ", mostly distinct matchcodes" : ", shared matchcodes");
  std::fflush(stdout);
  const double made = seconds([&] {
    makeDatabase(n, distinct, 7);
    ::sync();  // a start-up finds its files on the disk, not still to be written
  });
  std::printf("  (database made in %.1f s)\n", made);

  // Start-up: open the store, build the form with its matchcode list, until it is shown.
  int listed = 0;
  std::unique_ptr<MainForm> form;
  const double startup = seconds([&] {
    openStore();
    form = createMainForm(nullptr);
    platform::processPendingMessages();
  });
  listed = form->dialog->listCount(199);
  if (!form->dialog->widget()->isVisible()) std::printf("  the form is not shown!\n");
  closeStore();
  int walked = 0;
  const double walkFloor = seconds([&] { walked = walkCatalogue(); });
  report(("start-up, " + std::to_string(listed) + " matchcodes").c_str(), startup,
         "engine open + walk", walkFloor);
  if (walked != listed) std::printf("  matchcodes differ: %d walked, %d listed\n", walked, listed);

  // The word-processor export of every record, with the control list read back.
  openStore();
  int lines = 0;
  double exportTime = 0;
  {
    std::unique_ptr<platform::Dialog> exporter =
        platform::Dialog::createModeless("STEUERDATEI", form->dialog.get(),
                                         [&form](platform::Dialog& d, const platform::Message& m) {
                                           return STEUERDATEI(d, m, *form);
                                         });
    exportTime = seconds([&] { pressIn(*exporter, kExportWordProcessor); });
    lines = exporter->listCount(603);
    exporter->destroy();
    platform::processPendingMessages();
  }
  const std::string bytes = readBytes(std::string(kExportFileName));
  closeStore();  // the floor starts from a fresh open, as the export did
  const double exportFloor = seconds([&] {
    const int16_t handle = btOpen(kDatabaseName);
    walkAll(handle);
    btClose(handle);
    writeBytes("floor.txt", bytes);
  });
  openStore();
  report(("export, " + std::to_string(lines) + " lines").c_str(), exportTime,
         "engine walk + file write", exportFloor);

  // The record list of the large group of names beginning with S.
  AddressRecord& record = program().recordBuffer;
  const auto positionAtS = [&] {
    record = AddressRecord{};
    putFixedText(record.nameKey, "S");
    btSelect(program().storeHandle, kNameKeyIndex);
    storeFind(program().storeHandle, record);
  };
  positionAtS();
  int listLines = 0;
  const double listTime = seconds([&] {
    RecordList list{*form, program().listTable, growListTable};
    std::unique_ptr<platform::Dialog> liste = platform::Dialog::createModeless(
        "LISTE", form->dialog.get(),
        [&list](platform::Dialog& d, const platform::Message& m) { return LISTE(d, m, list); });
    platform::processPendingMessages();
    listLines = liste->listCount(101);
    liste->destroy();
    platform::processPendingMessages();
  });
  positionAtS();
  const double listFloor = seconds([&] {
    AddressRecord step = record;
    for (int i = 0; i < listLines; ++i) btNext(program().storeHandle, &step);
  });
  report(("record list, " + std::to_string(listLines) + " lines").c_str(), listTime, "engine steps",
         listFloor);

  form->dialog->destroy();
  platform::processPendingMessages();
  form.reset();
  closeStore();

  // The start-up again in a copy of the folder that another program has just made (a restored
  // backup): the copied files are still to be written out when the address book starts.
  const fs::path copy = dir / "copy";
  fs::create_directories(copy);
  for (const fs::directory_entry& file : fs::directory_iterator(dir)) {
    if (file.is_regular_file()) fs::copy_file(file.path(), copy / file.path().filename());
  }
  fs::current_path(copy);
  const double copied = seconds([&] {
    openStore();
    form = createMainForm(nullptr);
    platform::processPendingMessages();
  });
  report("start-up after a copy", copied, "engine open + walk", walkFloor);
  form->dialog->destroy();
  platform::processPendingMessages();
  form.reset();
  closeStore();
  fs::current_path(root);
  fs::remove_all(dir);
}

// An import of `lines` lines into an empty database, beside the engine adding the same records
// with the same commit after every line.
void measureImport(int lines, const fs::path& root) {
  const fs::path dir = root / "import";
  fs::create_directories(dir / "floor");
  fs::current_path(dir);
  std::printf("import: %d lines into an empty database\n", lines);
  RecordGenerator generator(11);
  std::vector<AddressRecord> records;
  std::string file = "Matchcode;Nachname;Vorname;Strasse;Plz;Ort\n";
  for (int i = 0; i < lines - 1; ++i) {
    const AddressRecord r = addressOf(generator.next());
    file += std::string(fixedText(r.Matchcode)) + ";" + std::string(fixedText(r.Nachname)) + ";" +
            std::string(fixedText(r.Vorname)) + ";" + std::string(fixedText(r.Strasse)) + ";" +
            std::string(fixedText(r.Postleitzahl)) + ";" + std::string(fixedText(r.Ort)) + "\n";
  }
  writeBytes("k.txt", file);

  createAddressDatabase();
  openStore();
  std::unique_ptr<MainForm> form = createMainForm(nullptr);
  platform::processPendingMessages();
  ImportState state;
  state.target = {program().storeHandle, &program().recordBuffer, &programSettings().block};
  std::unique_ptr<platform::Dialog> dialog = platform::Dialog::createModeless(
      "IMPORT", form->dialog.get(),
      [&state](platform::Dialog& d, const platform::Message& m) { return IMPORT(d, m, state); });
  {
    const std::string path = (dir / "k.txt").string();
    platform::ScriptedOpenFile files(
        [path](const platform::OpenFileRequest&) { return std::optional<std::string>(path); });
    pressIn(*dialog, import_dialog::kOpen);
  }
  // Columns 0 ... 5 to Matchcode, Nachname, Vorname, Strasse, Plz, Ort.
  for (int column = 0; column < 6; ++column) {
    pressIn(*dialog, import_dialog::kFirstTarget + column + (column >= 3 ? 1 : 0));
    dialog->listSetCurrent(import_dialog::kColumnList, column);
    pressIn(*dialog, import_dialog::kAssign);
  }
  platform::ScriptedMessageBoxes boxes;
  const double importTime = seconds([&] { pressIn(*dialog, import_dialog::kStart); });
  const std::string added = dialog->getText(import_dialog::kRecordsAdded, 20);
  dialog->destroy();
  form->dialog->destroy();
  platform::processPendingMessages();
  form.reset();
  closeStore();
  if (const char* keep = std::getenv("VENRA_BENCH_KEEP_IMPORT")) {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind("adr", 0) == 0)
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }

  // The floor: the same records added by the engine, committed after every line, and once.
  // Beside it, for what the import promises, the engine committing power-safe at each repaint.
  ImportMapping mapping;
  for (int column = 0; column < 6; ++column)
    mapping.columns[column] = static_cast<int16_t>(column + (column >= 3 ? 1 : 0));
  enum class Commits { EachLine, Once, PowerSafeAtRepaints };
  const auto engineAdds = [&](Commits commits) {
    fs::current_path(dir / "floor");
    fs::remove_all(dir / "floor");
    fs::create_directories(dir / "floor");
    fs::current_path(dir / "floor");
    createAddressDatabase();
    const int16_t handle = btOpen(kDatabaseName);
    return seconds([&] {
      const bool powerSafe = commits == Commits::PowerSafeAtRepaints;
      btDurability(handle, powerSafe ? 1 : 0);
      SpanSource source({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
      ImportTextReader reader(source);
      AddressRecord record{};
      Clock::time_point lastCommit = Clock::now();
      for (;;) {
        const ImportLine line = readImportLine(reader, mapping, 6, record);
        if (line.endOfFile) break;
        buildNameKey(record);
        btAdd(handle, &record);
        if (commits == Commits::EachLine ||
            (powerSafe && Clock::now() - lastCommit >= platform::busyTimings().repaintEvery)) {
          btSync(handle);
          lastCommit = Clock::now();
        }
      }
      btSync(handle);
      btDurability(handle, 1);
      btClose(handle);
    });
  };
  const double perLine = engineAdds(Commits::EachLine);
  const double batch = engineAdds(Commits::Once);
  const double atRepaints = engineAdds(Commits::PowerSafeAtRepaints);
  report(("import, " + added + " lines").c_str(), importTime, "engine adds, commit each", perLine);
  report("", importTime, "engine adds, one commit", batch);
  report("", importTime, "engine, power-safe at repaints", atRepaints);
  fs::current_path(root);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  namespace fs = std::filesystem;
  const bool million = argc > 1 && std::strcmp(argv[1], "--million") == 0;
  std::string pattern = (fs::temp_directory_path() / "venra-bench-app-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::current_path(root);
  venra::app::programSettings() = venra::app::ProgramSettings{};
  venra::app::programSettings().path = (root / "venra.settings").string();
  venra::platform::ScriptedMessageBoxes unattended;  // no box waits for a user

  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--million") != 0) only.emplace_back(argv[i]);
  }
  const auto wanted = [&](const std::string& name, bool byDefault) {
    return only.empty() ? byDefault : std::find(only.begin(), only.end(), name) != only.end();
  };
  std::printf("%-40s %-10s   %-26s %-10s   ratio\n", "", "measured", "floor", "");
  struct Case {
    const char* name;
    int n;
    bool distinct, byDefault;
  };
  for (const Case& c :
       {Case{"10000", 10000, false, true}, Case{"100000", 100000, false, true},
        Case{"100000-distinct", 100000, true, true}, Case{"1000000", 1000000, false, million},
        Case{"1000000-distinct", 1000000, true, million}}) {
    if (wanted(c.name, c.byDefault)) venra::bench::measureDatabase(c.name, c.n, c.distinct, root);
  }
  if (wanted("import", true)) venra::bench::measureImport(100000, root);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(root);
  return 0;
}
