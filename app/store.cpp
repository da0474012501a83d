#include "app/store.h"

#include <sys/stat.h>

#include <string>

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "platform/message_box.h"
#include "unitext/text_store.h"

namespace venra::app {

namespace {

// Every message of this layer: exclamation icon, OK, no caption of its own.
void tell(const char* text) {
  platform::messageBox(text, platform::kMbOk | platform::kMbIconExclamation);
}

int16_t succeedsOrTell(bool success, const char* text) {
  if (success) return 1;
  tell(text);
  return 0;
}

// A step succeeds unless it failed just where the cursor ran past its end of the index.
int16_t step(int16_t result, int16_t pastStatus, const char* text) {
  return succeedsOrTell(result == 1 || btStatus() != pastStatus, text);
}

// The engine's name of a database's data file: the base name and this.
constexpr const char* kDataFileSuffix = ".dt";

bool dataFileExists(const char* baseName) {
  struct stat info {};
  return lstat((std::string(baseName) + kDataFileSuffix).c_str(), &info) == 0;
}

// A change counts as stored only once its commit is on disk.
int16_t committed(int16_t handle, int16_t result, const char* text) {
  return succeedsOrTell(result == 1 && btSync(handle) == 1, text);
}

}  // namespace

int16_t storeOpen(const char* baseName) {
  int16_t handle = btOpen(baseName);
  // A data file that is there but does not open is told as well; only a missing one is silent.
  if (handle == -1 || (handle == 0 && dataFileExists(baseName))) {
    tell(kOpenFailedText);
    return 0;
  }
  if (handle == 0) return 0;
  // Only the address database: anything else would be read into the address record's buffers.
  if (!isAddressDatabase(handle)) {
    btClose(handle);
    tell(kOpenFailedText);
    return 0;
  }
  // The program's own saves and deletes survive a lost machine, not only a killed process.
  btDurability(handle, kDurabilityPowerSafe);
  // Without its text store the book still works, on the records' own text.
  unitext::textStoreAttach(handle, baseName);
  return handle;
}

int16_t storeClose(int16_t handle) {
  unitext::textStoreDetach(handle);
  return succeedsOrTell(btClose(handle) == 1, kCloseFailedText);
}

// An add refused for any reason (a damaged free list gives 0) is a failure: the record is not
// there.
int16_t storeAdd(int16_t handle, const AddressRecord& record) {
  return committed(handle, btAdd(handle, &record), kAddFailedText);
}

int16_t storeAdd(int16_t handle, const AddressRecord& record, const unitext::AddressText& text) {
  return succeedsOrTell(unitext::addWithText(handle, record, text) == 1, kAddFailedText);
}

int16_t storeAddSilently(int16_t handle, const AddressRecord& record) {
  return btAdd(handle, &record) == 1 ? 1 : 0;
}

int16_t storeAddSilently(int16_t handle, const AddressRecord& record,
                         const unitext::AddressText& text) {
  return unitext::addWithText(handle, record, text, false) == 1 ? 1 : 0;
}

int16_t storeCommitSilently(int16_t handle) { return unitext::commitWithText(handle) == 1 ? 1 : 0; }

int16_t storeRewrite(int16_t handle, const AddressRecord& record) {
  return committed(handle, btWrite(handle, &record), kRewriteFailedText);
}

int16_t storeRewrite(int16_t handle, const AddressRecord& record,
                     const unitext::AddressText& text) {
  return succeedsOrTell(unitext::rewriteWithText(handle, record, text) == 1, kRewriteFailedText);
}

// A confirmed delete is a commit like a save: a crash afterwards does not bring the record back.
int16_t storeDelete(int16_t handle) {
  return succeedsOrTell(unitext::deleteWithText(handle) == 1, kDeleteFailedText);
}

int16_t storeNext(int16_t handle, AddressRecord& record) {
  return step(btNext(handle, &record), kStatusPastEnd, kEndReachedText);
}

int16_t storePrev(int16_t handle, AddressRecord& record) {
  return step(btPrev(handle, &record), kStatusPastStart, kStartReachedText);
}

int16_t storeFirst(int16_t handle, AddressRecord& record) {
  return succeedsOrTell(btStart(handle, &record) == 1, kFirstFailedText);
}

int16_t storeLast(int16_t handle, AddressRecord& record) {
  return succeedsOrTell(btEnd(handle, &record) == 1, kLastFailedText);
}

int16_t storeRead(int16_t handle, AddressRecord& record) {
  return btRead(handle, &record) == 1 ? 1 : 0;
}

int16_t storeFind(int16_t handle, AddressRecord& record) {
  return btFind(handle, &record) == 1 ? 1 : 0;
}

}  // namespace venra::app
