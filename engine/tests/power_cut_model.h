#pragma once
// What a lost machine leaves of the files, from the I/O seam's log (with bytes): a file keeps the
// bytes it had at its last flush, and maybe some of the writes and cuts made since (a prefix,
// any subset, the last one torn at a sector); a file made or removed is so after a power cut only
// once its folder was synced since.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/io_seam.h"
#include "engine/tests/crash_support.h"

namespace venra::engine::test {

class PowerCutModel {
 public:
  // The files as they stood, all on stable storage, before the logged changes.
  explicit PowerCutModel(const Snapshot& start) {
    for (const auto& [name, bytes] : start) {
      File& f = files_[name];
      f.exists = f.named = true;
      f.now = f.flushed = bytes;
    }
  }

  void apply(const std::vector<IoEvent>& log) {
    for (const IoEvent& e : log) {
      File& f = files_[e.file];
      switch (e.kind) {
        case IoKind::Create:
          f = File{true, f.named, {}, {}, {}};
          break;
        case IoKind::Write:
        case IoKind::Truncate:
          change(f.now, e);
          f.since.push_back(e);
          break;
        case IoKind::Remove:
          f.exists = false;
          break;
        case IoKind::Sync:
          f.flushed = f.now;
          f.since.clear();
          break;
        case IoKind::DirSync:
          files_.erase(e.file);  // the folder's own entry in the model
          for (auto& [name, file] : files_) file.named = file.exists;
          break;
        case IoKind::Rename:
          ADD_FAILURE() << "a rename is not modelled (" << e.file << ")";
          break;
      }
    }
  }

  // Puts the files on disk as the power cut leaves them: each file that is there keeps
  // kept(name, writes since its flush) of its later writes.
  void cut(const std::function<size_t(const std::string&, size_t)>& kept) const {
    for (const auto& [name, f] : files_) {
      std::filesystem::remove(name);
      if (!f.named) continue;
      std::vector<uint8_t> bytes = f.flushed;
      size_t n = std::min(kept(name, f.since.size()), f.since.size());
      for (size_t i = 0; i < n; ++i) change(bytes, f.since[i]);
      writeFileBytes(name, bytes);
    }
  }

  // Puts the files on disk as one power cut may leave them, drawn at random for each file on
  // its own: after what was flushed, none of the later writes and cuts, all of them, a prefix,
  // any subset in their order, or a prefix and then the next write torn at a sector boundary.
  void cutAtRandom(std::mt19937& random) const {
    for (const auto& [name, f] : files_) {
      std::filesystem::remove(name);
      if (!f.named) continue;
      std::vector<uint8_t> bytes = f.flushed;
      const size_t n = f.since.size();
      const unsigned shape = random() % 5;
      const size_t prefix = shape == 1 ? n : shape == 0 ? 0 : random() % (n + 1);
      for (size_t i = 0; i < n; ++i) {
        const bool kept = shape == 3 ? random() % 2 == 0 : i < prefix;
        if (kept) change(bytes, f.since[i]);
      }
      if (shape == 4 && prefix < n) tear(bytes, f.since[prefix], random);
      writeFileBytes(name, bytes);
    }
  }

 private:
  struct File {
    bool exists = false;  // as the process sees it
    bool named = false;   // after a power cut: the folder holds it
    std::vector<uint8_t> now, flushed;
    std::vector<IoEvent> since;  // writes and cuts after the last flush
  };

  static void change(std::vector<uint8_t>& bytes, const IoEvent& e) {
    if (e.kind == IoKind::Truncate) {
      bytes.resize(e.offset);
      return;
    }
    if (bytes.size() < e.offset + e.bytes.size()) bytes.resize(e.offset + e.bytes.size());
    std::copy(e.bytes.begin(), e.bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(e.offset));
  }

  // Part of a write: its sectors (512 bytes on the disk) up to a random one.
  static void tear(std::vector<uint8_t>& bytes, const IoEvent& e, std::mt19937& random) {
    if (e.kind != IoKind::Write || e.bytes.empty()) return;
    uint64_t end = e.offset + random() % (e.bytes.size() + 1);
    end = std::max<uint64_t>(e.offset, end / 512 * 512);
    IoEvent part = e;
    part.bytes.resize(end - e.offset);
    change(bytes, part);
  }

  std::map<std::string, File> files_;
};

// Opens the database as a power cut left it: it must hold contents[done], the state after the
// last commit that returned, or contents[done + 1], the commit in flight, with clean indices and
// no journal set aside.
inline void expectLastCommitOrTheNext(const std::vector<Content>& contents, int done,
                                      const std::string& what) {
  dropEngineState();
  int16_t h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << what << ": " << btErrorText();
  EXPECT_NE(btLastRecovery(), 3) << what;  // a journal set aside would lose commits
  EXPECT_EQ(lioCheckIntegrity(h), "") << what;
  const Content c = contentOf(h);
  const bool next = done + 1 < static_cast<int>(contents.size()) && c == contents[done + 1];
  EXPECT_TRUE(c == contents[done] || next)
      << what << ": " << c.count << " records, " << done << " commits returned";
  EXPECT_EQ(btClose(h), 1) << what;
}

}  // namespace venra::engine::test
