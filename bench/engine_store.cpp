// The workload on our record store: the address database's schema with duplicate keys, every
// operation through the public bt interface.
#include <sys/stat.h>

#include <cstring>

#include "bench/address_store.h"
#include "bench/stores.h"
#include "engine/bt.h"

namespace venra::bench {

using app::kAddressDuplicates;
using app::kAddressKeys;

namespace {

// files() makes one .nx name per entry, so create() and fileBytes() cover exactly that many index
// files.
constexpr int kIndexCount = 3;  // the entries of kAddressKeys

class EngineStore final : public AddressStore {
 public:
  ~EngineStore() override { close(); }
  const char* name() const override { return "ours"; }

  bool create(const std::string& baseName) override {
    baseName_ = baseName;
    // Clears what an earlier run left under this base name; files() reads baseName_, so that must
    // be set first. A file that does not exist is no error.
    for (const std::string& file : files()) std::remove(file.c_str());
    if (btCreate(baseName.c_str(), kRecordSize, kAddressKeys, kAddressDuplicates) != 1)
      return false;
    handle_ = btOpen(baseName.c_str());
    return handle_ > 0;
  }

  bool add(const Record& record) override { return btAdd(handle_, record.data()) == 1; }
  bool beginBatch() override { return true; }
  bool sync() override { return btSync(handle_) == 1; }

  // The caller's record serves twice: its name field carries the key in, and btRead gets the same
  // buffer.
  bool readByName(const std::string& nameKey, Record& out) override {
    setText(out, kNameKeyOffset, kNameKeyField, nameKey);
    return btRead(handle_, out.data()) == 1;
  }

  // The record that btFind reaches counts as the first, so 49 steps give at most 50. btNext may
  // return 1 while btStatus() is -1; that ends the loop too, uncounted.
  int scanFrom(const std::string& prefix, int steps) override {
    Record record{};
    setText(record, kNameKeyOffset, kNameKeyField, prefix);
    if (btFind(handle_, record.data()) != 1) return 0;
    int seen = 1;
    for (int i = 0; i < steps; ++i) {
      if (btNext(handle_, record.data()) != 1 || btStatus() == -1) break;
      ++seen;
    }
    return seen;
  }

  int64_t walkAll() override {
    Record record{};
    if (btStart(handle_, record.data()) != 1) return 0;
    int64_t seen = 1;
    while (btNext(handle_, record.data()) == 1 && btStatus() != -1) ++seen;
    return seen;
  }

  bool rewriteMatchcode(const std::string& nameKey, const std::string& matchcode) override {
    Record record;
    if (!readByName(nameKey, record)) return false;
    setText(record, kMatchcodeOffset, kTextField, matchcode);
    return btWrite(handle_, record.data()) == 1;
  }

  // btDelete gets only the handle, so the read before it has to select the record. When the read
  // fails, nothing is deleted.
  bool removeByName(const std::string& nameKey) override {
    Record record;
    return readByName(nameKey, record) && btDelete(handle_) == 1;
  }

  // Setting the handle to 0 lets a second call do nothing, such as the destructor's after an
  // explicit close.
  void close() override {
    if (handle_ > 0) btClose(handle_);
    handle_ = 0;
  }
  bool reopen() override {
    close();
    handle_ = btOpen(baseName_.c_str());
    return handle_ > 0;
  }

  uint64_t fileBytes() const override {
    uint64_t total = 0;
    for (const std::string& file : files()) {
      struct stat info {};
      if (stat(file.c_str(), &info) == 0) total += static_cast<uint64_t>(info.st_size);
    }
    return total;
  }

 private:
  // For the base name phase1 these are phase1.dt, phase1.nx0, phase1.nx1 and phase1.nx2.
  std::vector<std::string> files() const {
    std::vector<std::string> names{baseName_ + ".dt"};
    for (int k = 0; k < kIndexCount; ++k) names.push_back(baseName_ + ".nx" + std::to_string(k));
    return names;
  }

  std::string baseName_;
  int16_t handle_ = 0;
};

}  // namespace

std::unique_ptr<AddressStore> makeEngineStore() { return std::make_unique<EngineStore>(); }

}  // namespace venra::bench
