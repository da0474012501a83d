#pragma once
// Index nodes: the unpacked form in memory and its disk layout. Child and record numbers are
// 24-bit big-endian on disk; k is the index file's key length.
//
//  Offset             Size Field
//     0                1  count of keys, 0 ... 14
//     1                3  child 0 (subtree below key 0), 0 in a leaf
//     4 + i*(k+6)      k  key i
//     4 + i*(k+6)+k    3  right child of key i (subtree between key i and key i+1)
//     4 + i*(k+6)+k+3  3  record number of key i
//  The bytes after the last key are meaningless; the node's last byte is never used.

#include <cstdint>
#include <span>

#include "engine/engine_limits.h"

namespace venra::engine {

// One key of an unpacked node. key points to key length bytes (plus a spare zero byte) in a key
// area of the pool; it stays valid until releaseKeyAreas().
struct NodeEntry {
  uint8_t* key = nullptr;
  int32_t record = 0;
  int32_t child = 0;  // right child
};

struct Node {
  int16_t count = 0;
  int32_t child0 = 0;
  NodeEntry entries[kMaxNodeKeys];

  // The child left of entry i: child 0 for i = 0 (entry -1's right child), else entry i-1's.
  int32_t leftChild(int i) const { return i == 0 ? child0 : entries[i - 1].child; }
  // Right child of entry i, with i = -1 meaning child 0.
  int32_t rightChild(int i) const { return i < 0 ? child0 : entries[i].child; }
  void setRightChild(int i, int32_t child) { (i < 0 ? child0 : entries[i].child) = child; }
};

// An entry handed from a node to its parent during insertion; owns its key bytes.
struct CarriedEntry {
  uint8_t key[kKeyBufferBytes] = {};
  int32_t record = 0;
  int32_t child = 0;
};

// Pure codecs. decodeNode fails (false) when the count exceeds 14; node.entries[i].key must
// already point to key areas (decodeNode copies key bytes into them). bytes holds
// nodeBytes(keyLength) bytes.
bool decodeNode(std::span<const uint8_t> bytes, int keyLength, Node& node);
void encodeNode(const Node& node, int keyLength, std::span<uint8_t> bytes);
// Inserts entry into the encoded node in bytes, which has room for it, as entry `at`: the
// entries from there move up by one and the tail past the last stays zero, the bytes that
// decoding, inserting and encoding would leave.
void insertEncodedEntry(std::span<uint8_t> bytes, int keyLength, int at, const CarriedEntry& entry);

// Points entry i's key at area + i * (keyLength + 1) for all 14 entries.
void pointKeysInto(Node& node, uint8_t* area, int keyLength);

// Node access through the node cache, for the index file in slot. Each takes a key area from
// the pool for the node it fills.
// read node: 0; -1 when the cache access fails, the node is damaged (count above 14) or no key
// area can be had.
int16_t readNode(int16_t slot, int32_t number, Node& node);
// write node: stores count, child 0 and the count entries into the cache's write buffer. 0; -1.
int16_t writeNode(int16_t slot, int32_t number, const Node& node);
// new node: an empty node (count 0, all children and record numbers 0) with a node number from
// lioAlloc. Gives the node number, or -1.
int32_t newNode(int16_t slot, Node& node);

// copy entry: keyLength bytes of key, the record number and the right child.
void copyEntry(NodeEntry& to, const NodeEntry& from, int keyLength);
void copyEntry(NodeEntry& to, const CarriedEntry& from, int keyLength);
void copyEntry(CarriedEntry& to, const NodeEntry& from, int keyLength);

}  // namespace venra::engine
