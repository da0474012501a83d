// The import text reader on byte strings: value cuts, line ends, carriage returns, the end of
// the file, odd bytes, and a source that hands out one byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_file.h"
#include "import/import_text.h"
#include "testsupport/temp_dir.h"

namespace venra::import {
namespace {

// The span only borrows the string's bytes, so the text must outlive each source built on it.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Hands out at most one byte per read, so that every value crosses a buffer boundary.
class TrickleSource final : public ByteSource {
 public:
  // Keeps its own copy of the text, so unlike bytesOf it does not depend on the caller's string.
  explicit TrickleSource(const std::string& text) : text_(text) {}
  std::size_t read(std::span<uint8_t> buffer) override {
    // Zero tells the reader that the data has ended. An empty buffer gets it too, since there is
    // no room for a byte.
    if (at_ == text_.size() || buffer.empty()) return 0;
    buffer[0] = static_cast<uint8_t>(text_[at_++]);
    return 1;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

ColumnNames columnsOf(const std::string& text) {
  SpanSource source(bytesOf(text));
  return readColumnNames(source);
}

const std::string k40(40, 'x');

struct FirstLineCase {
  const char* what;
  std::string file;
  std::vector<std::string> names;
};

TEST(ImportFirstLine, NamesAndCountByTheFormat) {
  const std::vector<FirstLineCase> cases = {
      {"separators", "A;B;;C\n", {"A", "B", "", "C"}},
      {"no line feed at the end", "A;B;;C", {"A", "B", "", "C"}},
      {"trailing separator", "A;B;\n", {"A", "B", ""}},
      // A long name is cut for the list; it never becomes two columns.
      {"45 characters", k40 + "_wxyz\n", {k40}},
      {"41 characters at the end of the file", k40 + "y", {k40}},
      {"40 characters, then a separator", k40 + ";B\n", {k40, "B"}},
      {"carriage returns ignored", "\rA\r;B\r\n", {"A", "B"}},
      {"only the first line", "A;B\nC;D;E\n", {"A", "B"}},
      {"empty first line", "\nA;B\n", {""}},
      {"empty file", "", {}},
      {"only carriage returns", "\r\r", {}},
      {"bytes as they are",
       std::string("A\0B;\xe4\xf6\xfc\n", 8),
       {std::string("A\0B", 3), "\xe4\xf6\xfc"}},
  };
  for (const FirstLineCase& c : cases) {
    const ColumnNames columns = columnsOf(c.file);
    EXPECT_EQ(columns.names, c.names) << c.what;
    EXPECT_EQ(columns.count, c.names.size()) << c.what;
    TrickleSource trickle(c.file);
    EXPECT_EQ(readColumnNames(trickle).names, c.names) << c.what << " (one byte at a time)";
  }
}

TEST(ImportFirstLine, AHugeLineIsCountedButListsOnlyItsFirstNames) {
  // 5000 separators enclose 5001 empty values: the count runs on after the list of names is full.
  const std::string line = std::string(5000, ';') + "\n";
  const ColumnNames columns = columnsOf(line);
  EXPECT_EQ(columns.count, 5001u);
  EXPECT_EQ(columns.names.size(), kMaxListedColumns);
}

TEST(ImportTextReader, ValuesEndsAndTheEndOfTheFile) {
  const std::string file = "a;b\r\n\nc";
  SpanSource source(bytesOf(file));
  ImportTextReader reader(source);
  std::string value;
  EXPECT_EQ(reader.next(value), ValueEnd::kValue);
  EXPECT_EQ(value, "a");
  EXPECT_EQ(reader.next(value), ValueEnd::kLine);
  EXPECT_EQ(value, "b");
  // The line feed of the empty line and the "c" are still unread here.
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.next(value), ValueEnd::kLine);
  EXPECT_EQ(value, "");
  EXPECT_EQ(reader.next(value), ValueEnd::kLine);  // the last line ends with the file
  EXPECT_EQ(value, "c");
  EXPECT_TRUE(reader.atEnd());
  // Only a call after the last value reports the end of the file, and repeating it gives the same
  // answer.
  EXPECT_EQ(reader.next(value), ValueEnd::kFile);
  EXPECT_EQ(reader.next(value), ValueEnd::kFile);
}

TEST(ImportFile, ReadsARegularFileAndRefusesWhatIsNone) {
  venra::test::TempDir dir;
  {
    ImportFile missing("fehlt.txt");
    EXPECT_FALSE(missing.isOpen());
    uint8_t byte = 0;
    // A file that is not open reads like one that has ended, so only isOpen tells the two apart.
    EXPECT_EQ(missing.read({&byte, 1}), 0u);
  }
  EXPECT_FALSE(ImportFile(".").isOpen());  // a folder never ends
  FILE* f = std::fopen("adressen.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("Name;Ort\r\n", f);
  // Closing writes out the buffered bytes, which must be on disk before ImportFile reads them.
  std::fclose(f);
  ImportFile file("adressen.txt");
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(readColumnNames(file).names, (std::vector<std::string>{"Name", "Ort"}));
}

}  // namespace
}  // namespace venra::import
