#include "app/store.h"

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "platform/message_box.h"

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

}  // namespace

int16_t storeOpen(const char* baseName) {
  int16_t handle = btOpen(baseName);
  if (handle == -1) {
    tell(kOpenFailedText);
    return 0;
  }
  // The program's own saves and deletes survive a lost machine, not only a killed process.
  if (handle > 0) btDurability(handle, kDurabilityPowerSafe);
  return handle;
}

int16_t storeClose(int16_t handle) {
  return succeedsOrTell(btClose(handle) == 1, kCloseFailedText);
}

int16_t storeAdd(int16_t handle, const AddressRecord& record) {
  if (btAdd(handle, &record) == -1) {
    tell(kAddFailedText);
    return 0;
  }
  btSync(handle);
  return 1;
}

int16_t storeRewrite(int16_t handle, const AddressRecord& record) {
  if (btWrite(handle, &record) != 1) {
    tell(kRewriteFailedText);
    return 0;
  }
  btSync(handle);
  return 1;
}

int16_t storeDelete(int16_t handle) {
  return succeedsOrTell(btDelete(handle) == 1, kDeleteFailedText);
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
