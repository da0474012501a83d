/*
 * Translates index nodes between their disk layout and the unpacked Node, and moves them in and
 * out of the node cache. A node read or made here gets its key pointers from one pool area before
 * any key is copied. Reading copies the bytes out, so the Node no longer depends on the cache
 * buffer; writing fills the whole buffer, unused tail included. insertEncodedEntry takes a shorter
 * way and changes the encoded bytes in place.
 */
#include "engine/node_format.h"

#include <cassert>
#include <cstring>

#include "engine/byte_codec.h"
#include "engine/file_layer.h"
#include "engine/key_area_pool.h"
#include "engine/node_cache.h"

namespace venra::engine {
namespace {

// One area serves all 14 keys, each with a spare byte: for key length 45 that is 14 * 46 = 644
// bytes. On nullptr the node's key pointers stay as they were.
uint8_t* keyAreaFor(Node& node, int keyLength) {
  uint8_t* area = takeKeyArea(static_cast<size_t>(kMaxNodeKeys) * (keyLength + 1));
  if (area != nullptr) pointKeysInto(node, area, keyLength);
  return area;
}

}  // namespace

void pointKeysInto(Node& node, uint8_t* area, int keyLength) {
  for (int i = 0; i < kMaxNodeKeys; ++i) node.entries[i].key = area + i * (keyLength + 1);
}

namespace {

// One entry's bytes: key, child, record (both big-endian, 24 bits).
void encodeEntry(uint8_t* p, const uint8_t* key, int32_t child, int32_t record, int keyLength) {
  std::memcpy(p, key, keyLength);
  putBe24(p + keyLength, static_cast<uint32_t>(child));
  putBe24(p + keyLength + 3, static_cast<uint32_t>(record));
}

// The unused tail carries no meaning; zero it so that files hold no stale bytes.
void zeroTail(std::span<uint8_t> bytes, int keyLength, int count) {
  // With key length 45 and 2 keys, used is 4 + 2 * 51 = 106. Even a full node leaves its last byte
  // over, so used stays a valid index.
  const size_t used = kNodeEntriesOffset + static_cast<size_t>(count) * nodeEntryBytes(keyLength);
  std::memset(&bytes[used], 0, nodeBytes(keyLength) - used);
}

}  // namespace

bool decodeNode(std::span<const uint8_t> bytes, int keyLength, Node& node) {
  assert(bytes.size() >= static_cast<size_t>(nodeBytes(keyLength)));
  int count = bytes[0];
  // Checked before the node is touched, and before count could run past the 14 entries.
  if (count > kMaxNodeKeys) return false;
  node.count = static_cast<int16_t>(count);
  node.child0 = static_cast<int32_t>(getBe24(&bytes[1]));
  for (int i = 0; i < kMaxNodeKeys; ++i) {
    NodeEntry& entry = node.entries[i];
    // Entries past the count lose their old numbers; their key bytes stay as they were.
    if (i >= count) {
      entry.record = 0;
      entry.child = 0;
      continue;
    }
    const uint8_t* p = &bytes[kNodeEntriesOffset + i * nodeEntryBytes(keyLength)];
    std::memcpy(entry.key, p, keyLength);
    entry.child = static_cast<int32_t>(getBe24(p + keyLength));
    entry.record = static_cast<int32_t>(getBe24(p + keyLength + 3));
  }
  return true;
}

void encodeNode(const Node& node, int keyLength, std::span<uint8_t> bytes) {
  assert(node.count >= 0 && node.count <= kMaxNodeKeys);
  assert(bytes.size() >= static_cast<size_t>(nodeBytes(keyLength)));
  bytes[0] = static_cast<uint8_t>(node.count);
  putBe24(&bytes[1], static_cast<uint32_t>(node.child0));
  for (int i = 0; i < node.count; ++i) {
    const NodeEntry& entry = node.entries[i];
    encodeEntry(&bytes[kNodeEntriesOffset + i * nodeEntryBytes(keyLength)], entry.key, entry.child,
                entry.record, keyLength);
  }
  zeroTail(bytes, keyLength, node.count);
}

void insertEncodedEntry(std::span<uint8_t> bytes, int keyLength, int at,
                        const CarriedEntry& entry) {
  const int count = bytes[0];
  assert(count < kMaxNodeKeys && at >= 0 && at <= count);
  assert(bytes.size() >= static_cast<size_t>(nodeBytes(keyLength)));
  const size_t size = nodeEntryBytes(keyLength);
  uint8_t* p = &bytes[kNodeEntriesOffset + at * size];
  // The ranges can overlap, hence memmove. With 3 keys and at = 1, entries 1 and 2 move; at =
  // count moves nothing.
  std::memmove(p + size, p, (count - at) * size);
  encodeEntry(p, entry.key, entry.child, entry.record, keyLength);
  bytes[0] = static_cast<uint8_t>(count + 1);
  zeroTail(bytes, keyLength, count + 1);
}

int16_t readNode(int16_t slot, int32_t number, Node& node) {
  int keyLength = lioKeyLength(slot);
  const uint8_t* data = cacheRead(slot, number);
  if (data == nullptr || keyAreaFor(node, keyLength) == nullptr) return -1;
  return decodeNode(std::span(data, nodeBytes(keyLength)), keyLength, node) ? 0 : -1;
}

int16_t writeNode(int16_t slot, int32_t number, const Node& node) {
  int keyLength = lioKeyLength(slot);
  uint8_t* data = cacheWrite(slot, number);
  if (data == nullptr) return -1;
  // cacheWrite does not load the old bytes, so every byte of the node has to be set here.
  encodeNode(node, keyLength, std::span(data, nodeBytes(keyLength)));
  return 0;
}

int32_t newNode(int16_t slot, Node& node) {
  int keyLength = lioKeyLength(slot);
  // The key area comes first, so that running out of areas uses up no node number.
  if (keyLength == 0 || keyAreaFor(node, keyLength) == nullptr) return -1;
  node.count = 0;
  node.child0 = 0;
  for (NodeEntry& entry : node.entries) {
    entry.record = 0;
    entry.child = 0;
  }
  return lioAlloc(slot);
}

// Copies the key bytes, not the pointer: assigning a NodeEntry would leave two entries sharing one
// key's place in the area.
void copyEntry(NodeEntry& to, const NodeEntry& from, int keyLength) {
  std::memcpy(to.key, from.key, keyLength);
  to.record = from.record;
  to.child = from.child;
}

void copyEntry(NodeEntry& to, const CarriedEntry& from, int keyLength) {
  std::memcpy(to.key, from.key, keyLength);
  to.record = from.record;
  to.child = from.child;
}

void copyEntry(CarriedEntry& to, const NodeEntry& from, int keyLength) {
  std::memcpy(to.key, from.key, keyLength);
  to.record = from.record;
  to.child = from.child;
}

}  // namespace venra::engine
