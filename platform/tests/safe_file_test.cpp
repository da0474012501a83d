// Opening the program's own files by name: links, FIFOs and folders in their place are refused
// without blocking and without a byte reaching the file they lead to.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/temp_dir.h"

namespace venra::platform {
namespace {

namespace fs = std::filesystem;

// Follows links, and gives an empty string for a file that cannot be opened, so a missing file and
// an empty one look the same here.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& path, const std::string& text) {
  // The unnamed stream is destroyed at the end of the statement, so the bytes are written out and
  // the file closed before the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// What stands under the name "own" before the open.
enum class Standing { kNothing, kRegular, kLinkToForeign, kDanglingLink, kFifo, kFolder };

// Sets up one starting situation under names relative to the current directory. The file "foreign"
// is written in every case, so the tests can check that it kept its bytes even where nothing links
// to it.
void prepare(Standing standing) {
  writeText("foreign", "foreign bytes");
  switch (standing) {
    case Standing::kNothing:
      break;
    case Standing::kRegular:
      writeText("own", "own bytes");
      break;
    case Standing::kLinkToForeign:
      fs::create_symlink("foreign", "own");
      break;
    case Standing::kDanglingLink:
      // The target "elsewhere" is never made. An open that followed the link and was allowed to
      // create would bring it into being, which the writing test looks for.
      fs::create_symlink("elsewhere", "own");
      break;
    case Standing::kFifo:
      // A failed ASSERT leaves only this function; the calling test is marked as failed but goes
      // on.
      ASSERT_EQ(mkfifo("own", 0600), 0);
      break;
    case Standing::kFolder:
      fs::create_directory("own");
      break;
  }
}

struct WriteCase {
  Standing standing;
  WriteMode mode;
  OpenResult expected;
};

TEST(SafeFile, WritingReachesOnlyARegularFileOfThatName) {
  const WriteCase cases[] = {
      {Standing::kNothing, WriteMode::kCreateTruncate, OpenResult::kOpened},
      {Standing::kNothing, WriteMode::kCreate, OpenResult::kOpened},
      {Standing::kNothing, WriteMode::kExisting, OpenResult::kMissing},
      {Standing::kRegular, WriteMode::kCreateTruncate, OpenResult::kOpened},
      {Standing::kRegular, WriteMode::kExisting, OpenResult::kOpened},
      {Standing::kLinkToForeign, WriteMode::kCreateTruncate, OpenResult::kNotRegular},
      {Standing::kLinkToForeign, WriteMode::kCreate, OpenResult::kNotRegular},
      {Standing::kLinkToForeign, WriteMode::kExisting, OpenResult::kNotRegular},
      {Standing::kDanglingLink, WriteMode::kCreateTruncate, OpenResult::kNotRegular},
      {Standing::kFifo, WriteMode::kCreateTruncate, OpenResult::kNotRegular},
      {Standing::kFifo, WriteMode::kCreate, OpenResult::kNotRegular},
      {Standing::kFolder, WriteMode::kCreate, OpenResult::kFailed},  // cannot be made there
  };
  for (const WriteCase& c : cases) {
    // The trace number tells the failing row: the tens are the Standing, counted from 0, and the
    // mode is added. A link to the foreign file thus shows as 20 plus the mode's value.
    SCOPED_TRACE(static_cast<int>(c.standing) * 10 + static_cast<int>(c.mode));
    // A new folder for each row, so that an "own" left by one case cannot decide the next.
    test::TempDir dir;
    prepare(c.standing);
    SafeFile file = openForWriting("own", c.mode);
    EXPECT_EQ(file.result(), c.expected);
    EXPECT_EQ(file.isOpen(), c.expected == OpenResult::kOpened);
    if (file.isOpen()) {
      // Writes through the descriptor itself, which proves that a result of kOpened comes with a
      // file open for writing.
      ASSERT_EQ(write(file.fd(), "new", 3), 3);
      EXPECT_TRUE(file.close());
    }
    // Checked for every row, including the refused ones: a refusal that had already truncated or
    // created the link's target would show up here.
    EXPECT_EQ(contentOf("foreign"), "foreign bytes");
    EXPECT_FALSE(fs::exists("elsewhere"));
    // A free name counts as usable too. In the row of kNothing with kExisting the open gives
    // kMissing, and yet usableAsOwnFile() has to say true.
    EXPECT_EQ(usableAsOwnFile("own"), c.standing == Standing::kNothing ||
                                          c.standing == Standing::kRegular ||
                                          c.expected == OpenResult::kOpened);
  }
}

TEST(SafeFile, TruncatingEmptiesOnlyAfterTheCheck) {
  test::TempDir dir;
  // The old content is longer than the new on purpose. Without truncation the three bytes would
  // replace only the start and leave "newonger old content".
  writeText("own", "a longer old content");
  {
    SafeFile file = openForWriting("own", WriteMode::kCreateTruncate);
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(write(file.fd(), "new", 3), 3);
  }
  EXPECT_EQ(contentOf("own"), "new");
  // kExisting opens without emptying: nothing is written before close(), and the content has to be
  // the same afterwards.
  SafeFile kept = openForWriting("own", WriteMode::kExisting);
  ASSERT_TRUE(kept.isOpen());
  kept.close();
  EXPECT_EQ(contentOf("own"), "new");
}

TEST(SafeFile, ReadingTakesRegularFilesAndLinksToThemOnly) {
  const std::pair<Standing, OpenResult> cases[] = {
      {Standing::kNothing, OpenResult::kMissing},      {Standing::kRegular, OpenResult::kOpened},
      {Standing::kLinkToForeign, OpenResult::kOpened},  // reading changes nothing
      {Standing::kFifo, OpenResult::kNotRegular},       // without a writer: no hang
      {Standing::kFolder, OpenResult::kNotRegular},
  };
  for (const auto& [standing, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(standing));
    test::TempDir dir;
    prepare(standing);
    // A plain blocking open of a FIFO for reading waits until some writer opens it. In the kFifo
    // case the test would hang on this line, so the open must not block.
    SafeFile file = openForReading("own");
    EXPECT_EQ(file.result(), expected);
    if (file.isOpen()) {
      // Blocking again for a regular file, so reads behave as usual.
      EXPECT_EQ(fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
    }
  }
}

// A replacement leaves the old file or the new one whatever fails: a writer that gives up, a
// link or special file under either name, a leftover of a replacement that stopped.
TEST(SafeFile, ReplacingLeavesTheOldFileOrTheNewOne) {
  test::TempDir dir;
  EXPECT_TRUE(replaceWholeFile("own", "first"));
  EXPECT_EQ(contentOf("own"), "first");
  EXPECT_FALSE(replaceFile("own", [](const SafeFile& file) {
    return writeAll(file, "half of it") && false;  // the disk filled up, say
  }));
  EXPECT_EQ(contentOf("own"), "first");
  EXPECT_FALSE(fs::exists(replacementName("own")));

  writeText(replacementName("own"), "left by a stopped run");
  EXPECT_TRUE(replaceWholeFile("own", "second", 0600));
  EXPECT_EQ(contentOf("own"), "second");
  EXPECT_FALSE(fs::exists(replacementName("own")));
  EXPECT_EQ(fs::status("own").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  for (Standing standing : {Standing::kLinkToForeign, Standing::kDanglingLink, Standing::kFifo,
                            Standing::kFolder}) {
    SCOPED_TRACE(static_cast<int>(standing));
    test::TempDir other;
    prepare(standing);
    EXPECT_FALSE(replaceWholeFile("own", "new"));
    EXPECT_EQ(contentOf("foreign"), "foreign bytes");
    EXPECT_FALSE(fs::exists("elsewhere"));
    EXPECT_FALSE(fs::exists(replacementName("own")));
  }
  test::TempDir linked;
  writeText("own", "own bytes");
  prepare(Standing::kNothing);
  fs::create_symlink("foreign", replacementName("own"));
  EXPECT_FALSE(replaceWholeFile("own", "new"));
  EXPECT_EQ(contentOf("own"), "own bytes");
  EXPECT_EQ(contentOf("foreign"), "foreign bytes");
}

}  // namespace
}  // namespace venra::platform
