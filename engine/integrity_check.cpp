/*
 * Cross-checks an open database against itself and returns the findings as text. The data file
 * comes first, because its free list decides which records are live and the keys of the live
 * records are collected for the index checks. Each open index is then walked in key order, which
 * fills an IndexWalk with the nodes and entries met; the free list and the entries are compared
 * with those results afterwards. A finding does not end the whole check, so one damaged spot can
 * yield several lines.
 */
#include "engine/integrity_check.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/node_cache.h"
#include "engine/text_report.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

constexpr int kMaxLines = 40;

// Findings past the limit are counted but not stored: 43 calls to add give 40 lines and then "3
// more problems".
class Problems {
 public:
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (++count_ > kMaxLines) return;
    va_list args;
    va_start(args, format);
    report_.lineFrom(format, args);
    va_end(args);
  }
  std::string text() const {
    if (count_ <= kMaxLines) return report_.text();
    return report_.text() + std::to_string(count_ - kMaxLines) + " more problems\n";
  }

 private:
  TextReport report_;
  int count_ = 0;
};

using KeyBytes = std::array<uint8_t, kKeyBufferBytes>;

// A node copied out of the key area pool, so that the walk can hold one per level.
struct NodeCopy {
  int count = 0;
  int32_t child0 = 0;
  std::array<KeyBytes, kMaxNodeKeys> keys{};
  std::array<int32_t, kMaxNodeKeys> records{};
  std::array<int32_t, kMaxNodeKeys> children{};
};

bool copyNode(int16_t slot, int32_t number, NodeCopy& out) {
  KeyAreaScope scope;
  Node node;
  if (readNode(slot, number, node) != 0) return false;
  out.count = node.count;
  out.child0 = node.child0;
  for (int i = 0; i < node.count; ++i) {
    std::memcpy(out.keys[i].data(), node.entries[i].key, lioKeyLength(slot));
    out.records[i] = node.entries[i].record;
    out.children[i] = node.entries[i].child;
  }
  return true;
}

// 1.
void checkHeaderRecord(const Database& db, Problems& problems) {
  std::vector<uint8_t> record(recordSizeOf(db));
  if (lioRead(db.dataSlot, 1, record.data()) != recordSizeOf(db)) {
    problems.add("data file: the header record cannot be read");
    return;
  }
  if (getLe16(record.data()) != db.keyCount)
    problems.add("data file: the header record names %d indices, the database has %d",
                 getLe16(record.data()), db.keyCount);
  // After the two-byte count comes a four-byte pair per index, offset then length: index 2 has its
  // offset at byte 10 and its length at byte 12.
  for (int k = 0; k < db.keyCount; ++k) {
    int16_t offset = static_cast<int16_t>(getLe16(record.data() + 2 + 4 * k));
    int16_t length = static_cast<int16_t>(getLe16(record.data() + 4 + 4 * k));
    if (offset != db.keys[k].offset || length != db.keys[k].length)
      problems.add("data file: the header record gives index %d as (%d, %d), open is (%d, %d)", k,
                   offset, length, db.keys[k].offset, db.keys[k].length);
  }
}

// The free list of a file (2. and part of 5.): marks its records in onList (sized to the file's
// records + 1); false entries after it are the records in use.
void checkFreeList(int16_t slot, const char* file, std::vector<bool>& onList,
                   const std::vector<bool>* inTree, Problems& problems) {
  const FileSlot& s = *openSlot(slot);
  std::vector<uint8_t> bytes(s.recordBytes);
  int32_t n = s.freeHead;
  for (int32_t steps = 0; n != 0; ++steps) {
    // Must come before n is used as a subscript. Record 1 of the data file is the header record
    // and cannot be released, but node 1 of an index can.
    if (n < 0 || n > s.fileRecords || (!s.isIndex() && n == 1)) {
      problems.add("%s: the free list leads to record %d, outside the file", file, n);
      return;
    }
    // A repeat means the chain is a cycle; stopping here bounds the loop to one pass per record.
    if (onList[n]) {
      problems.add("%s: the free list reaches record %d twice", file, n);
      return;
    }
    if (inTree != nullptr && (*inTree)[n])
      problems.add("%s: node %d is in the tree and free", file, n);
    // Marked before the read, so that a released record that cannot be read still counts as free
    // for the caller.
    onList[n] = true;
    const uint8_t* data = nullptr;
    if (s.isIndex()) {
      data = cacheRead(slot, n);
    } else if (lioRead(slot, n, bytes.data()) == s.recordBytes) {
      data = bytes.data();
    }
    if (data == nullptr) {
      problems.add("%s: released record %d cannot be read", file, n);
      return;
    }
    // The last byte of a node is never used; it may hold anything.
    const int checked = s.isIndex() ? s.recordBytes - 1 : s.recordBytes;
    // Skips the four link bytes. One report per record is enough, and the chain is still followed
    // after it.
    for (int i = 4; i < checked; ++i) {
      if (data[i] != 0) {
        problems.add("%s: released record %d holds data after its link", file, n);
        break;
      }
    }
    n = static_cast<int32_t>(getLe32(data));
  }
}

// State of one index's walk, shared by all levels of the recursion. The file slot, the name and
// the problems are borrowed and must outlive it. inTree has an unused place for number 0, so that
// node numbers index it directly.
struct IndexWalk {
  IndexWalk(int16_t slotNumber, const FileSlot& fileSlot, const char* name, Problems& found)
      : slot(slotNumber),
        s(fileSlot),
        file(name),
        problems(found),
        inTree(static_cast<size_t>(fileSlot.fileRecords) + 1, false) {}
  int16_t slot;
  const FileSlot& s;
  const char* file;
  Problems& problems;
  std::vector<bool> inTree;
  int leafDepth = -1;
  int64_t keys = 0;
  int32_t nodes = 0;
  KeyBytes previous{};
  bool havePrevious = false;
  std::vector<std::pair<int32_t, KeyBytes>> entries;  // record number and stored key
};

// Comparing each key with the one before it is enough, because the walk is in order and includes
// the keys of inner nodes. Equal keys are a problem too. The reported key number counts from 0, as
// keys is raised only afterwards.
void visitKey(IndexWalk& w, const KeyBytes& key, int32_t record) {
  if (w.havePrevious && keyCompare(w.s, w.previous.data(), key.data()) >= 0)
    w.problems.add("%s: key %lld is not above the key before it", w.file,
                   static_cast<long long>(w.keys));
  if (w.s.duplicates != 0 && sequenceNumber(w.s, key.data()) > w.s.lastSequence)
    w.problems.add("%s: key %lld has a sequence number above the last one given out", w.file,
                   static_cast<long long>(w.keys));
  w.previous = key;
  w.havePrevious = true;
  ++w.keys;
  w.entries.emplace_back(record, key);
}

// 3. and 4., in key order.
void walkNode(IndexWalk& w, int32_t number, int depth) {
  // The root is depth 1, so kCursorDepth levels pass and the next is refused, which also bounds
  // the recursion.
  if (depth > kCursorDepth) {
    w.problems.add("%s: the tree is deeper than %d levels", w.file, kCursorDepth);
    return;
  }
  if (number < 1 || number > w.s.fileRecords) {
    w.problems.add("%s: a child points to node %d, outside the file", w.file, number);
    return;
  }
  if (w.inTree[number]) {
    w.problems.add("%s: node %d is reached twice", w.file, number);
    return;
  }
  // Marked before the copy, so that an unreadable node is still counted and not reported again as
  // neither in the tree nor free. Its keys and subtrees are missing from the walk, though, and can
  // cause further findings.
  w.inTree[number] = true;
  ++w.nodes;
  NodeCopy node;
  if (!copyNode(w.slot, number, node)) {
    w.problems.add("%s: node %d cannot be read (or holds more than 14 keys)", w.file, number);
    return;
  }
  const bool root = depth == 1;
  if (node.count < (root ? 1 : kHalfOrder))
    w.problems.add("%s: node %d holds %d keys (%s)", w.file, number, node.count,
                   root ? "the root needs 1 ... 14" : "a node below the root needs 7 ... 14");
  // child0 decides the kind and the other children must agree: a filled one is wrong in a leaf, an
  // empty one in an inner node.
  const bool leaf = node.child0 == 0;
  for (int i = 0; i < node.count; ++i) {
    if ((node.children[i] == 0) != leaf) {
      w.problems.add("%s: node %d mixes empty and filled children", w.file, number);
      break;
    }
  }
  if (leaf) {
    if (w.leafDepth < 0) w.leafDepth = depth;
    if (depth != w.leafDepth)
      w.problems.add("%s: leaf %d lies at depth %d, others at %d", w.file, number, depth,
                     w.leafDepth);
  } else {
    walkNode(w, node.child0, depth + 1);
  }
  // With child0 done, each key is visited before the child to its right, which gives ascending
  // order. An empty child of an inner node was reported above and is skipped here.
  for (int i = 0; i < node.count; ++i) {
    visitKey(w, node.keys[i], node.records[i]);
    if (!leaf && node.children[i] != 0) walkNode(w, node.children[i], depth + 1);
  }
}

// 6. for one index: each live record once, under its own key.
void checkEntries(int k, const IndexWalk& w, const std::vector<bool>& live,
                  const std::vector<std::vector<KeyBytes>>& recordKeys, Problems& problems) {
  std::vector<int> seen(live.size(), 0);
  const int length = userLength(w.s);
  for (const auto& [n, key] : w.entries) {
    // The range test guards the subscripts below; number 1 is the header record, which no key may
    // name.
    if (n < 2 || n >= static_cast<int32_t>(live.size()) || !live[n]) {
      problems.add("%s: a key names record %d, which is not a record in use", w.file, n);
      continue;
    }
    // Testing for exactly 2 gives one line per record, even with three or more entries.
    if (++seen[n] == 2) problems.add("%s: record %d has more than one entry", w.file, n);
    if (textCompare(key.data(), recordKeys[n][k].data(), length) != 0)
      problems.add("%s: the entry of record %d does not hold the record's key", w.file, n);
  }
  for (size_t n = 2; n < live.size(); ++n)
    if (live[n] && seen[n] == 0) problems.add("%s: record %zu has no entry", w.file, n);
}

}  // namespace

std::string lioCheckIntegrity(int16_t handle) {
  Problems problems;
  // The check leaves the caller's error text alone.
  char savedText[kErrorTextBytes];
  std::memcpy(savedText, engine().errorText, sizeof savedText);
  Database* db = checkHandle(handle);
  std::memcpy(engine().errorText, savedText, sizeof savedText);
  if (db == nullptr) return "no open database under handle " + std::to_string(handle) + "\n";

  checkHeaderRecord(*db, problems);
  const FileSlot& data = *openSlot(db->dataSlot);
  std::vector<bool> dataFree(static_cast<size_t>(data.fileRecords) + 1, false);
  checkFreeList(db->dataSlot, "data file", dataFree, nullptr, problems);
  std::vector<bool> live(dataFree.size(), false);
  // The keys each user record gives its indices.
  std::vector<std::vector<KeyBytes>> recordKeys(dataFree.size());
  std::vector<uint8_t> record(data.recordBytes);
  int32_t liveCount = 0;
  for (int32_t n = 2; n <= data.fileRecords; ++n) {
    if (dataFree[n]) continue;
    live[n] = true;
    ++liveCount;
    if (lioRead(db->dataSlot, n, record.data()) != data.recordBytes)
      problems.add("data file: record %d cannot be read", n);
    recordKeys[n].resize(db->keyCount);
    for (int k = 0; k < db->keyCount; ++k) {
      // takeKey leaves the key in the engine's shared keyBuffer, so it is copied out before the
      // next call replaces it.
      takeKey(*db, static_cast<int16_t>(k), record.data());
      std::memcpy(recordKeys[n][k].data(), engine().keyBuffer, kKeyBufferBytes);
    }
  }
  // The header record counts as in use: 5 user records need inUse to be 6.
  if (data.inUse != liveCount + 1)
    problems.add("data file: %d records in use, but %d user records and the header record",
                 data.inUse, liveCount);

  for (int k = 0; k < db->keyCount; ++k) {
    int16_t slot = indexSlotOf(*db, k);
    const FileSlot* s = indexSlot(slot);
    std::string file = "index " + std::to_string(k);
    if (s == nullptr) {
      problems.add("%s: its file is not open", file.c_str());
      continue;
    }
    IndexWalk w(slot, *s, file.c_str(), problems);
    // Root 0 is an empty tree: nothing is walked, and keys and nodes stay 0 for the comparisons
    // below.
    if (s->root != 0) walkNode(w, s->root, 1);
    if (w.keys != s->keys)
      problems.add("%s: the tree holds %lld keys, the file says %d", w.file,
                   static_cast<long long>(w.keys), s->keys);
    if (w.nodes != s->inUse)
      problems.add("%s: the tree has %d nodes, the file says %d in use", w.file, w.nodes, s->inUse);
    std::vector<bool> free(w.inTree.size(), false);
    checkFreeList(slot, w.file, free, &w.inTree, problems);
    // Of 10 nodes with 7 in the tree and 2 free, the remaining one is reported. When the free list
    // check stopped early, the nodes it did not get to are reported here too.
    for (int32_t n = 1; n <= s->fileRecords; ++n)
      if (!w.inTree[n] && !free[n])
        problems.add("%s: node %d is neither in the tree nor free", w.file, n);
    checkEntries(k, w, live, recordKeys, problems);
  }
  return problems.text();
}

}  // namespace venra::engine
