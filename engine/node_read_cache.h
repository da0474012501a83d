#pragma once
// The node read cache: clean copies of index nodes as they lie in the file, below the node
// cache, so that a node read again soon is not read from the disk again. Every write of the file
// passes through it (writeSlotBytes), so an entry always equals the file's bytes. Bounded: the
// least recently used node gives way. Slots that hold the same file share one cache.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace venra::engine {

class NodeReadCache {
 public:
  // Nodes of nodeBytes bytes, at most about capacityBytes of them in all.
  NodeReadCache(uint16_t nodeBytes, size_t capacityBytes);

  // Copies the node into out (nodeBytes bytes) when held; false otherwise.
  bool read(int32_t node, std::span<uint8_t> out);
  // Keeps the node's bytes as they now lie in the file.
  void store(int32_t node, std::span<const uint8_t> bytes);
  // Forgets nodes first ... last (their bytes on disk are about to change or are unknown).
  void drop(int32_t first, int32_t last);
  uint16_t nodeBytes() const { return nodeBytes_; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Entry {
    int32_t node = 0;
    uint32_t newer = kNone;  // neighbours in the use order
    uint32_t older = kNone;
  };
  void unlink(uint32_t i);
  void pushNewest(uint32_t i);
  uint8_t* bytesOf(uint32_t i) { return bytes_.data() + static_cast<size_t>(i) * nodeBytes_; }

  uint16_t nodeBytes_;
  size_t capacity_;  // entries
  std::vector<Entry> entries_;
  std::vector<uint8_t> bytes_;  // entry i's node at i * nodeBytes_
  std::vector<uint32_t> free_;  // entries dropped, for reuse
  std::unordered_map<int32_t, uint32_t> where_;
  uint32_t newest_ = kNone;
  uint32_t oldest_ = kNone;
};

}  // namespace venra::engine
