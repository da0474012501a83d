// The export's file: created anew, written through the sink, failures told; and the file read
// back as the control list's pieces.
#include "lists/export_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/form_text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"

namespace venra::lists {

using app::AddressRecord;
using app::buildNameKey;
using app::putFixedText;

namespace {

// Index into ExportLayout::ticked. It counts boxes, not record fields: Anrede is record field 16
// but box 1, so Nachname is record field 1 and box 2.
constexpr int kPosNachname = 2;

// The record starts out zeroed and buildNameKey runs last, because the key is built from the name
// that was just put in.
AddressRecord named(const std::string& nachname) {
  AddressRecord r{};
  putFixedText(r.Nachname, nachname);
  buildNameKey(r);
  return r;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ExportRecords, CatalogueRecordsNeverAndFiltersOnlyForTheSelfDefinedExport) {
  // What marks this record as a catalogue entry is its nameKey, set by hand instead of through
  // buildNameKey. Its Nachname stays empty, so if it slipped through, the output would show a bare
  // "\r\n".
  AddressRecord catalogue{};
  putFixedText(catalogue.nameKey, "?KUNDE");
  ExportJob job;
  job.steuersatz = "Name";
  job.layout.ticked[kPosNachname] = true;
  job.layout.fieldSeparator = ';';
  // Row 1 filters Nachname, and kEqual compares only over the filter's length: "M" accepts Meier
  // and rejects Zorn.
  job.filters[1] = FilterRow{"M", FilterRelation::kEqual};

  StringSink self;
  ASSERT_TRUE(writeExportHeader(self, job));
  // writeExportRecord must return true for the two left-out records as well: true means that no
  // write failed, not that a line was written.
  for (const AddressRecord& r : {catalogue, named("Meier"), named("Zorn")})
    ASSERT_TRUE(writeExportRecord(self, job, r));
  EXPECT_EQ(self.bytes(), "Name\r\nMeier\r\n");

  // The filter row stays set on purpose. Only the kind changes, and Zorn now passes. With
  // steuersatz cleared, the header call adds nothing and the output begins with the first record.
  job.kind = ExportKind::kWordProcessor;
  job.steuersatz.clear();
  StringSink word;
  ASSERT_TRUE(writeExportHeader(word, job));
  for (const AddressRecord& r : {catalogue, named("Meier"), named("Zorn")})
    ASSERT_TRUE(writeExportRecord(word, job, r));
  EXPECT_EQ(word.bytes(), "Meier\r\nZorn\r\n");
}

TEST(ExportFile, CreatedAnewAndReadBackInPieces) {
  venra::test::TempDir dir;
  { std::ofstream("adressen.txt") << "an old export that is much longer than the new one\n"; }
  // The old content has 51 bytes and the new one 21, so a file opened without being cut to zero
  // length would keep a tail of the old text.
  FileSink sink("adressen.txt");
  ASSERT_TRUE(sink.isOpen());
  ASSERT_TRUE(sink.write("Kopf\r\nMeier;Berlin|\r\n"));
  ASSERT_TRUE(sink.close());
  EXPECT_EQ(fileBytes("adressen.txt"), "Kopf\r\nMeier;Berlin|\r\n");
  EXPECT_EQ(readControlList("adressen.txt"), (std::vector<std::string>{"Kopf", "Meier;Berlin|"}));
  // A missing file gives an empty list, the same result that a file without bytes gives, so
  // callers cannot tell the two apart from the return value.
  EXPECT_TRUE(readControlList("missing.txt").empty());
  EXPECT_TRUE(readControlList("/dev/zero").empty());  // only regular files are read back
}

TEST(ExportFile, ABufferedSinkHandsOnLargePiecesAndTellsAFailedOne) {
  // Counts every call that reaches the target, refused ones included, and can be switched to
  // refuse. Accepted bytes still land in the StringSink base for the comparison.
  struct Counting : StringSink {
    int writes = 0;
    bool fail = false;
    bool write(std::string_view bytes) override {
      ++writes;
      return !fail && StringSink::write(bytes);
    }
  } target;
  BufferedSink buffered(target);
  // 2000 lines of 100 bytes make 200000 bytes.
  const std::string line(100, 'x');
  std::string all;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(buffered.write(line));
    all += line;
  }
  ASSERT_TRUE(buffered.flush());
  EXPECT_EQ(target.bytes(), all);
  // One write for each full piece while lines come in, and one more from flush() for the
  // remainder. The sum holds as long as 200000 is not a multiple of kPiece.
  EXPECT_EQ(target.writes, static_cast<int>(all.size() / BufferedSink::kPiece) + 1);

  target.fail = true;
  bool refused = false;
  // The flush above emptied the buffer, so the first lines are accepted although the target
  // already refuses. The failure surfaces only when a piece is handed on; the bound of 2000 ends
  // the loop if it never does.
  for (int i = 0; i < 2000 && !refused; ++i) refused = !buffered.write(line);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(buffered.write("x"));  // once failed, it stays failed
  EXPECT_FALSE(buffered.flush());

  FileSink full("/dev/full");
  BufferedSink onFull(full);
  // This short line only reaches the buffer, so write() succeeds and flush() is the first call to
  // tell of the failure. Code that ignores the result of flush() would lose the end of an export
  // unnoticed.
  EXPECT_TRUE(onFull.write("Meier\r\n"));
  EXPECT_FALSE(onFull.flush());
}

TEST(ExportFile, AFileThatCannotBeCreatedOrWrittenSaysSo) {
  venra::test::TempDir dir;
  // Missing directories are not created. Writing to or closing a sink that never opened returns
  // false, so a caller may go on to those calls and still learn of the failure.
  FileSink none("no/such/dir/adressen.txt");
  EXPECT_FALSE(none.isOpen());
  EXPECT_FALSE(none.write("x"));
  EXPECT_FALSE(none.close());

  // Creating the file writes no bytes, so it succeeds under the limit; the seven bytes of the line
  // are what exceeds it. A write that cannot store everything has to count as failed.
  test::FileSizeLimit limit(3);
  FileSink full("adressen.txt");
  ASSERT_TRUE(full.isOpen());
  EXPECT_FALSE(full.write("Meier\r\n"));
}

TEST(ExportFile, ALinkOrSpecialFileInItsPlaceIsRefusedAndLeftAsItWas) {
  test::TempDir dir;
  std::filesystem::create_symlink("/dev/full", "link.txt");
  ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);  // no reader: an open for writing would block
  for (const char* name : {"link.txt", "fifo.txt"}) {
    FileSink sink(name);
    EXPECT_FALSE(sink.isOpen()) << name;
    EXPECT_TRUE(sink.refused()) << name;
  }
  EXPECT_TRUE(readControlList("fifo.txt").empty());  // nor does reading it back wait
}

TEST(ControlListLines, PiecesAsATextModeLineReaderGivesThem) {
  struct Case {
    std::string bytes;
    std::vector<std::string> pieces;
  };
  const std::string longLine(kExportLineMax + 5, 'x');
  const std::string exact(kExportLineMax, 'y');
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\rb\r\n", {"a\rb"}},  // a lone carriage return is part of the line
      {"a\r", {"a\r"}},
      {longLine + "\r\n", {std::string(kExportLineMax, 'x'), "xxxxx"}},
      {exact + "\r\n", {exact, ""}},  // the line end after a full piece reads as a piece of its own
      {exact.substr(1) + "\rb\n", {exact.substr(1) + "\r", "b"}},  // a lone one fills a piece
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    // Fed whole and byte by byte, the pieces are the same.
    ControlListLines whole;
    whole.feed(c.bytes);
    EXPECT_EQ(whole.finish(), c.pieces);
    ControlListLines bytewise;
    for (char ch : c.bytes) bytewise.feed(std::string_view(&ch, 1));
    EXPECT_EQ(bytewise.finish(), c.pieces);
  }
}

}  // namespace
}  // namespace venra::lists
