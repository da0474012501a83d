#include "unitext/text_check.h"

#include <map>
#include <vector>

#include "engine/bt.h"
#include "unitext/record_digest.h"
#include "unitext/text_entry.h"
#include "unitext/text_store.h"

namespace venra::unitext {
namespace {

// Record number -> digest of the record's bytes, for every record of the database.
std::map<int32_t, std::string> recordDigests(int16_t dataHandle) {
  std::map<int32_t, std::string> digests;
  app::AddressRecord record{};
  const int32_t count = btCount(dataHandle);
  btSelect(dataHandle, app::kNameKeyIndex);
  int32_t seen = 0;
  for (int16_t r = btStart(dataHandle, &record); r == 1 && seen < count;
       r = btNext(dataHandle, &record), ++seen) {
    digests[btRecNum(dataHandle, nullptr)] = recordDigest(record);
  }
  return digests;
}

void line(std::string& report, const std::string& key, const char* what) {
  report += "adrtext: entry " + key + ": " + what + "\n";
}

}  // namespace

TextStoreCheck checkTextStore(int16_t dataHandle, bool drop) {
  TextStoreCheck check;
  const int16_t store = textStoreHandle(dataHandle);
  if (store <= 0) {
    check.report = "adrtext: not open\n";
    return check;
  }
  const std::map<int32_t, std::string> digests = recordDigests(dataHandle);
  std::vector<std::string> doomed;
  std::vector<std::uint8_t> buffer(kEntryBytes, 0);
  const int32_t count = btCount(store);
  for (int16_t r = btStart(store, buffer.data()); r == 1 && check.entries < count;
       r = btNext(store, buffer.data())) {
    ++check.entries;
    const std::string key(reinterpret_cast<const char*>(buffer.data()), kEntryKeyLength);
    const auto entry = decodeEntry(buffer);
    if (!entry) {
      ++check.broken;
      line(check.report, key, "does not decode");
      doomed.push_back(key);
      continue;
    }
    auto it = digests.find(entry->recordNumber);
    if (it == digests.end() || it->second != entry->digest) {
      ++check.stale;
      line(check.report, key, it == digests.end() ? "its record is gone" : "its record changed");
      doomed.push_back(key);
    }
  }
  if (drop) {
    int32_t dropped = 0;
    for (const std::string& key : doomed) {
      std::vector<std::uint8_t> found = entryKeyBuffer(key);
      if (btRead(store, found.data()) == 1 && btDelete(store) == 1) ++dropped;
    }
    if (btSync(store) != 1) dropped = 0;
    check.report += "adrtext: " + std::to_string(dropped) + " stale or broken entries dropped\n";
  }
  check.report += "adrtext: " + std::to_string(check.entries) + " entries, " +
                  std::to_string(check.stale) + " stale, " + std::to_string(check.broken) +
                  " broken\n";
  return check;
}

}  // namespace venra::unitext
