/*
 * Keeps node bytes in one growing array, found by node number through a map and ordered by use in
 * a list linked by entry index. Between calls an entry is either in both the map and the list, or
 * in free_. read and store move their entry to the newest end, and a full cache reuses the oldest
 * one.
 */
#include "engine/node_read_cache.h"

#include <algorithm>
#include <cstring>

namespace venra::engine {

NodeReadCache::NodeReadCache(uint16_t nodeBytes, size_t capacityBytes)
    : nodeBytes_(nodeBytes), capacity_(std::max<size_t>(1, capacityBytes / nodeBytes)) {}

// At either end of the list, newest_ or oldest_ is set in place of a neighbour's link.
void NodeReadCache::unlink(uint32_t i) {
  Entry& e = entries_[i];
  (e.newer != kNone ? entries_[e.newer].older : newest_) = e.older;
  (e.older != kNone ? entries_[e.older].newer : oldest_) = e.newer;
  e.newer = e.older = kNone;
}

void NodeReadCache::pushNewest(uint32_t i) {
  Entry& e = entries_[i];
  e.newer = kNone;
  e.older = newest_;
  if (newest_ != kNone) entries_[newest_].newer = i;
  newest_ = i;
  if (oldest_ == kNone) oldest_ = i;
}

bool NodeReadCache::read(int32_t node, std::span<uint8_t> out) {
  auto found = where_.find(node);
  if (found == where_.end() || out.size() != nodeBytes_) return false;
  uint32_t i = found->second;
  std::memcpy(out.data(), bytesOf(i), nodeBytes_);
  if (newest_ != i) {
    unlink(i);
    pushNewest(i);
  }
  return true;
}

void NodeReadCache::store(int32_t node, std::span<const uint8_t> bytes) {
  if (bytes.size() != nodeBytes_) return;
  uint32_t i;
  auto found = where_.find(node);
  if (found != where_.end()) {
    i = found->second;
    unlink(i);
  } else {
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else if (entries_.size() < capacity_) {
      i = static_cast<uint32_t>(entries_.size());
      entries_.emplace_back();
      // May move all the bytes, so bytesOf is called only after this.
      bytes_.resize(entries_.size() * nodeBytes_);
    } else {
      i = oldest_;
      unlink(i);
      // Needs the old node number, which is overwritten below.
      where_.erase(entries_[i].node);
    }
    entries_[i].node = node;
    where_.emplace(node, i);
  }
  std::memcpy(bytesOf(i), bytes.data(), nodeBytes_);
  pushNewest(i);
}

void NodeReadCache::drop(int32_t first, int32_t last) {
  // Spares walking a long range when nothing is held.
  if (where_.empty()) return;
  for (int32_t node = first; node <= last; ++node) {
    auto found = where_.find(node);
    if (found == where_.end()) continue;
    unlink(found->second);
    free_.push_back(found->second);
    where_.erase(found);
  }
}

}  // namespace venra::engine
