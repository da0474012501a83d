// A long seeded run of random operations on a database with one index without duplicates and
// three with, each result checked against the in-memory model, the whole database checked by
// the integrity checker every few steps, with close and reopen between phases.
// VENRA_MODEL_SCALE (default 1) makes the run that many times larger; VENRA_MODEL_SEED picks
// another sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/integrity_check.h"
#include "engine/node_format.h"
#include "engine/tests/engine_test_support.h"
#include "engine/tests/store_model.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

using Record = test::StoreModel::Record;

// The fields lie side by side: id in bytes 0 ... 7, name 8 ... 19, postal code 20 ... 25,
// matchcode 26 ... 33. Bytes 34 ... 47 belong to no key.
constexpr int16_t kRecordSize = 48;
constexpr KeySpec kId{0, 8};     // index 0, no duplicates
constexpr KeySpec kName{8, 12};  // indices 1 ... 3 are added with duplicates
constexpr KeySpec kPostalCode{20, 6};
constexpr KeySpec kMatchcode{26, 8};
constexpr int kCheckEvery = 20;

// Only a positive number counts. Unset, zero, negative or unreadable text gives the fallback, so a
// seed of 0 means the default seed.
int envNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Levels from the root to the leaves of an index.
int treeDepth(int16_t slot) {
  KeyAreaScope scope;
  int depth = 0;
  Node node;
  // Follows child 0 only, which is enough because all leaves of a B-tree are equally deep. An
  // empty tree has depth 0 and an unreadable node gives -1; the bound on depth ends the walk even
  // if the links form a loop.
  for (int32_t n = openSlot(slot)->root; n != 0 && depth <= kCursorDepth; n = node.child0) {
    if (readNode(slot, n, node) != 0) return -1;
    ++depth;
  }
  return depth;
}

// The order must be that of the table in choose(), which turns a position into an Op by a cast.
enum class Op {
  Add,
  Rewrite,
  Delete,
  DeleteSome,
  Read,
  Find,
  Start,
  End,
  Next,
  Prev,
  Select,
  Sync
};

// Relative shares, not percentages: they are divided by their sum. The phases fill them by
// position, so the order of the members matters.
struct Weights {
  int add, rewrite, remove, removeSome, read, find, start, end, next, prev, select, sync;
};

// Runs each operation on the engine and on model_ side by side. The model predicts the result, the
// current record and the selected index (keyNum), and the checks compare after the step. Both
// sides must therefore be moved together, also by close, open and index changes.
class ModelRun : public test::EngineTest {
 protected:
  // One seed repeats a run only with the same standard library, as the standard does not fix how
  // its distributions draw their numbers.
  ModelRun() : random_(static_cast<uint32_t>(envNumber("VENRA_MODEL_SEED", 20261220))) {}

  // Text of a key field: a skewed pick from a small pool, so that keys repeat; the bytes
  // after the terminator are noise, which no compare may look at.
  void putText(Record& r, const KeySpec& field, const std::string& text) {
    // Noise goes in first, then the text over it, then the terminator. A text that fills the field
    // gets no terminator, and a longer one is cut.
    for (int i = 0; i < field.length; ++i) r[field.offset + i] = static_cast<uint8_t>(below(256));
    std::memcpy(r.data() + field.offset, text.data(), std::min<size_t>(text.size(), field.length));
    if (text.size() < static_cast<size_t>(field.length)) r[field.offset + text.size()] = 0;
  }
  std::string pick(const std::vector<std::string>& pool) {
    // Squaring u favours the front of the pool. Of 17 names the first is picked when u is below
    // about 0.24, so 24% of the time, and the last about 3%.
    double u = std::uniform_real_distribution<double>(0, 1)(random_);
    return pool[static_cast<size_t>(u * u * pool.size())];
  }
  // A number in 0 ... n - 1. n must not be 0, since n - 1 would wrap around; callers test for an
  // empty model before they draw from its records.
  uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

  std::string randomId() { return std::to_string(1000000 + below(idRange_)); }
  void randomName(Record& r) {
    // Chosen for the order of keys: an empty name, bytes above 0x7F, the same word in two cases,
    // and names that begin with another one (Schmidt, Schmidtke).
    static const std::vector<std::string> names = {
        "Meier",  "Schmidt",     "",       "M\xFCller", "\xC4rger",  "Zander",
        "meier",  "Bauer  Karl", "Bauer",  "A",         "Schmidtke", "0815",
        "?KUNDE", "Weber",       "Wagner", "Becker",    "Hoffmann"};
    // One name in four comes from 5000 numbered ones, so the index holds rare keys among the often
    // repeated ones.
    if (below(4) == 0) {
      putText(r, kName, "N" + std::to_string(below(5000)));
    } else {
      putText(r, kName, pick(names));
    }
  }
  void randomPostalCode(Record& r) {
    // Sixty codes, 10000, 10097 ... 15723: with 1200 records about twenty share each one.
    putText(r, kPostalCode, std::to_string(10000 + 97 * below(60)));
  }
  void randomMatchcode(Record& r) {
    // Six codes only, the first taken about 41% of the time, which gives runs of equal keys far
    // longer than a node holds.
    static const std::vector<std::string> codes = {"KUNDE", "PRIVAT", "",
                                                   "FIRMA", "ARZT",   "VEREIN"};
    putText(r, kMatchcode, pick(codes));
  }
  Record randomRecord() {
    Record r(kRecordSize);
    putText(r, kId, randomId());
    randomName(r);
    randomPostalCode(r);
    randomMatchcode(r);
    // Random bytes outside the keys, so that a record returned in place of another shows up when
    // the whole records are compared.
    for (int i = 34; i < kRecordSize; ++i) r[i] = static_cast<uint8_t>(below(256));
    return r;
  }

  void createWithIdIndex() {
    // The entry with offset -1 ends the list of keys.
    const KeySpec keys[] = {kId, {-1, 0}};
    ASSERT_EQ(btCreate("model", kRecordSize, keys, 0), 1);
    h_ = btOpen("model");
    ASSERT_GT(h_, 0);
    model_.addIndex(kId, false);
  }
  void addIndices() {
    // The indices are built over records that already exist, in the engine and in the model alike.
    // Each build must leave the current record as it was.
    for (const KeySpec& spec : {kName, kPostalCode, kMatchcode}) {
      ASSERT_EQ(btAddInx(h_, spec.offset, spec.length, 0), 1) << btErrorText();
      model_.buildIndex(spec);
      ASSERT_TRUE(checkCurrent("btAddInx"));
    }
  }
  void reopen() {
    ASSERT_EQ(btClose(h_), 1);
    h_ = btOpen("model");
    ASSERT_GT(h_, 0) << btErrorText();
    // A freshly opened database has no current record and index 0 selected, so the model goes back
    // to the same state.
    model_.current = 0;
    model_.keyNum = 0;
    checkWhole("reopen");
  }

  // Compares the current record's number, then its bytes, then the record count. Number 0 means no
  // current record, so there are no bytes to compare. The answer is also false if an earlier check
  // of this test failed, which ends the phase.
  bool checkCurrent(const char* what) {
    Record copy(kRecordSize);
    int32_t n = btRecNum(h_, copy.data());
    EXPECT_EQ(n, model_.current) << what << " at step " << step_;
    if (n != model_.current) return false;
    if (n != 0) {
      EXPECT_EQ(copy, model_.records[n]) << what << " at step " << step_;
    }
    EXPECT_EQ(btCount(h_), static_cast<int32_t>(model_.records.size())) << what;
    return !::testing::Test::HasFailure();
  }
  // The bytes the call put into the caller's buffer are checked here, and the engine's own current
  // record by checkCurrent.
  bool checkGot(const Record& got, int32_t n, const char* what) {
    EXPECT_EQ(got, model_.records[n]) << what << " at step " << step_;
    return checkCurrent(what);
  }
  void checkWhole(const char* what) {
    EXPECT_EQ(lioCheckIntegrity(h_), "") << what << " at step " << step_;
    ++checks_;
  }

  // One operation: the engine's result against the model's.
  bool run(Op op) {
    Record buffer(kRecordSize);
    switch (op) {
      case Op::Add: {
        Record r = randomRecord();
        // Both predictions are taken before the add, because adding the record to the model
        // changes them. A refused add returns 0 and must leave the current record alone.
        bool refused = model_.clashes(r, 0);
        int32_t expected = model_.nextNumber();
        EXPECT_EQ(btAdd(h_, r.data()), refused ? 0 : 1) << btErrorText() << " step " << step_;
        if (!refused) {
          model_.add(r);
          EXPECT_EQ(model_.current, expected);
        }
        return checkCurrent("btAdd");
      }
      case Op::Rewrite: {
        if (model_.current == 0) {
          EXPECT_EQ(btWrite(h_, buffer.data()), 0);
          return checkCurrent("btWrite");
        }
        Record r = model_.records[model_.current];
        // Changes one field of the current record. One time in five it is only byte 40, outside
        // every key, so no index entry has to move.
        switch (below(5)) {
          case 0:
            putText(r, kId, randomId());
            break;
          case 1:
            randomName(r);
            break;
          case 2:
            randomPostalCode(r);
            break;
          case 3:
            randomMatchcode(r);
            break;
          default:
            r[40] ^= 0x5A;
            break;
        }
        // The record's own number goes along, as a rewrite that keeps its id must not clash with
        // itself. A refused rewrite returns -1, where a refused add returns 0.
        bool refused = model_.clashes(r, model_.current);
        EXPECT_EQ(btWrite(h_, r.data()), refused ? -1 : 1) << btErrorText() << " step " << step_;
        if (!refused) model_.rewrite(r);
        return checkCurrent("btWrite");
      }
      case Op::DeleteSome:
        if (model_.records.empty()) return true;
        {
          auto it = model_.records.begin();
          std::advance(it, below(static_cast<uint32_t>(model_.records.size())));
          buffer = it->second;
          EXPECT_EQ(btRead(h_, buffer.data()), 1);
          // With duplicates the read may land on another record with the same key than the one
          // picked, so the model looks the key up too. The key comes from a stored record, so the
          // lookup has a result.
          model_.current = *model_.exact(model_.keyOf(model_.keyNum, it->second));
          if (!checkGot(buffer, model_.current, "btRead before btDelete")) return false;
        }
        // The record just read is now the current one, and the plain delete below removes it.
        [[fallthrough]];
      case Op::Delete:
        if (model_.current == 0) {
          EXPECT_EQ(btDelete(h_), 0);
        } else {
          EXPECT_EQ(btDelete(h_), 1) << btErrorText();
          model_.removeCurrent();
        }
        return checkCurrent("btDelete");
      case Op::Read: {
        // An existing key most of the time, else probably a missing one.
        buffer = model_.records.empty() || below(3) == 0
                     ? randomRecord()
                     : std::next(model_.records.begin(), below(model_.records.size()))->second;
        // Looked up before btRead, which overwrites the buffer with the record it finds. A miss
        // leaves the current record unchanged.
        auto found = model_.exact(model_.keyOf(model_.keyNum, buffer));
        EXPECT_EQ(btRead(h_, buffer.data()), found ? 1 : 0) << "step " << step_;
        if (!found) return checkCurrent("btRead (missing)");
        model_.current = *found;
        return checkGot(buffer, *found, "btRead");
      }
      case Op::Find: {
        buffer = randomRecord();
        const KeySpec& spec = model_.index(model_.keyNum).spec;
        // Searches with the first one to three characters of a key, the rest of the field zeroed:
        // "Wag" finds the first key not below it, such as "Wagner".
        std::string key = model_.keyOf(model_.keyNum, buffer).substr(0, 1 + below(3));
        std::memset(buffer.data() + spec.offset, 0, spec.length);
        std::memcpy(buffer.data() + spec.offset, key.data(), key.size());
        auto found = model_.firstNotBelow(key);
        EXPECT_EQ(btFind(h_, buffer.data()), found ? 1 : 0) << "step " << step_;
        // Unlike a missed btRead, a missed btFind leaves no current record.
        model_.current = found.value_or(0);
        return found ? checkGot(buffer, *found, "btFind") : checkCurrent("btFind");
      }
      case Op::Start:
      case Op::End: {
        bool atEnd = op == Op::End;
        auto found = atEnd ? model_.last() : model_.first();
        EXPECT_EQ((atEnd ? btEnd : btStart)(h_, buffer.data()), found ? 1 : 0);
        // The status is -1 at the end and -2 at the start, also when the index is empty.
        EXPECT_EQ(btStatus(), atEnd ? -1 : -2);
        if (!found) return checkCurrent("btStart/btEnd");
        model_.current = *found;
        return checkGot(buffer, *found, "btStart/btEnd");
      }
      case Op::Next:
      case Op::Prev: {
        bool forward = op == Op::Next;
        int16_t result = (forward ? btNext : btPrev)(h_, buffer.data());
        // With no current record both directions go to the first record, btPrev included, and
        // report the start.
        if (model_.current == 0) {
          auto found = model_.first();
          EXPECT_EQ(result, found ? 1 : 0);
          EXPECT_EQ(btStatus(), -2);
          if (!found) return checkCurrent("btNext/btPrev from nothing");
          model_.current = *found;
          return checkGot(buffer, *found, "btNext/btPrev from nothing");
        }
        int32_t expected = model_.step(forward);
        EXPECT_EQ(result, 1) << btErrorText();
        // At either end the model's step stays on the same record. The call still returns 1 and
        // gives that record again; only the status tells: -1 at the end, -2 at the start, -3
        // anywhere else.
        EXPECT_EQ(btStatus(), expected == model_.current ? (forward ? -1 : -2) : -3)
            << "step " << step_;
        model_.current = expected;
        return checkGot(buffer, expected, forward ? "btNext" : "btPrev");
      }
      case Op::Select: {
        // One number in the range is too high by one, to see it refused without changing the
        // selection.
        int k = static_cast<int>(below(model_.indexCount() + 1));
        if (k == model_.indexCount()) {
          EXPECT_EQ(btSelect(h_, static_cast<int16_t>(k)), 0);
          return checkCurrent("btSelect out of range");
        }
        // The result tells whether there is a current record, not whether the index was selected:
        // 0 comes back without one, yet the selection changes.
        EXPECT_EQ(btSelect(h_, static_cast<int16_t>(k)), model_.current != 0 ? 1 : 0);
        model_.keyNum = k;
        return checkCurrent("btSelect");
      }
      case Op::Sync:
        EXPECT_EQ(btSync(h_), 1);
        // Where each record's entry was seen is only a hint: forget or garble it now and then.
        for (FileSlot& s : engine().slots) {
          for (uint32_t& seen : s.sequenceSeen) seen = below(2) == 0 ? 0 : below(1000);
        }
        return true;
    }
    return false;
  }

  Op choose(const Weights& w) {
    const int table[] = {w.add,   w.rewrite, w.remove, w.removeSome, w.read,   w.find,
                         w.start, w.end,     w.next,   w.prev,       w.select, w.sync};
    int total = 0;
    for (int x : table) total += x;
    // Walks the shares until r falls into one. With the growing weights 0 ... 54 is Add, 55 ... 64
    // Rewrite, 65 ... 68 Delete. As r is below the total the loop ends inside the table, and a
    // share of 0 is never picked. At least one share must be positive.
    int r = static_cast<int>(below(total));
    for (int i = 0;; ++i) {
      if (r < table[i]) return static_cast<Op>(i);
      r -= table[i];
    }
  }

  // Runs steps until `done` says so (or a step disagrees with the model).
  template <typename Done>
  void phase(const Weights& w, Done done) {
    while (!done()) {
      ++step_;
      // Stops at the first disagreement, since from there on engine and model differ and later
      // messages would only follow from it.
      if (!run(choose(w))) return;
      if (step_ % kCheckEvery == 0) {
        checkWhole("periodic check");
        if (HasFailure()) return;
      }
    }
    checkWhole("end of phase");
  }

  int deepestTree() {
    int deepest = 0;
    for (int k = 0; k < model_.indexCount(); ++k)
      deepest = std::max(deepest, treeDepth(indexSlotOf(engine().fsys[h_ - 1], k)));
    return deepest;
  }

  std::mt19937 random_;
  test::StoreModel model_;
  int16_t h_ = 0;
  // Must be set before the first random id is drawn; the test sets it from the target size.
  uint32_t idRange_ = 1;
  int step_ = 0;
  int checks_ = 0;
};

// The phases build on each other: add records under one index, add the other indices, grow to the
// target, churn, drop an index, then delete down to nothing. Each reopen checks that what the
// phase left also holds when read from the files.
TEST_F(ModelRun, RandomOperationsAgreeWithTheModel) {
  const int scale = envNumber("VENRA_MODEL_SCALE", 1);
  const size_t target = 1200 * static_cast<size_t>(scale);
  // With scale 1 there are 4800 ids for up to 1200 records, so near the target about one add in
  // four is refused.
  idRange_ = static_cast<uint32_t>(target * 4);  // some new ids meet existing ones

  createWithIdIndex();
  const Weights adding{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  phase(adding, [&] { return model_.records.size() >= 150; });
  addIndices();
  reopen();
  ASSERT_FALSE(HasFailure());

  const Weights growing{55, 10, 4, 4, 7, 5, 2, 2, 6, 4, 2, 1};
  phase(growing, [&] { return model_.records.size() >= target; });
  // Measured while the trees are at their fullest; the later phases shrink them.
  const int depth = deepestTree();
  reopen();
  ASSERT_FALSE(HasFailure());

  // Adds (18) and the two kinds of delete (8 + 10) weigh the same, so the size drifts while nodes
  // split and merge.
  const Weights churning{18, 20, 8, 10, 8, 6, 2, 2, 10, 8, 4, 1};
  const int churnEnd = step_ + 2000 * scale;
  phase(churning, [&] { return step_ >= churnEnd; });
  reopen();
  ASSERT_FALSE(HasFailure());

  // The reopen just before has selected index 0, so the index dropped is not the selected one.
  // Postal code becomes index 1 and matchcode index 2.
  ASSERT_EQ(btDelInx(h_, 1), 1);  // the name index goes; the others renumber
  model_.dropIndex(1);
  checkWhole("btDelInx");
  // Deletes outweigh adds by 52 to 6, mostly as DeleteSome, which finds its own record where a
  // plain delete needs a current one.
  const Weights shrinking{6, 8, 12, 40, 6, 4, 1, 1, 6, 4, 2, 1};
  phase(shrinking, [&] { return model_.records.empty(); });
  reopen();
  EXPECT_EQ(btCount(h_), 0);

  const TreeCounters& c = engine().treeCounters;
  std::cout << "model run: " << step_ << " steps, " << checks_ << " integrity checks, " << target
            << " records at most, depth " << depth << "; splits " << c.splits << ", new roots "
            << c.newRoots << ", borrows right/left " << c.borrowsFromRight << "/"
            << c.borrowsFromLeft << ", merges right/left " << c.mergesWithRight << "/"
            << c.mergesWithLeft << ", roots released " << c.rootsReleased << ", predecessor swaps "
            << c.predecessorSwaps << "\n";
  // These test the run rather than the engine: it must have reached three levels and every kind of
  // tree change, or its agreement with the model would say little. Other weights, sizes or seeds
  // may miss one of them.
  EXPECT_GE(depth, 3);
  EXPECT_GT(c.splits, 0u);
  EXPECT_GT(c.newRoots, 0u);
  EXPECT_GT(c.borrowsFromRight, 0u);
  EXPECT_GT(c.borrowsFromLeft, 0u);
  EXPECT_GT(c.mergesWithRight, 0u);
  EXPECT_GT(c.mergesWithLeft, 0u);
  EXPECT_GT(c.rootsReleased, 0u);
  EXPECT_GT(c.predecessorSwaps, 0u);
}

}  // namespace
}  // namespace venra::engine
