#include "engine/held_writes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"

namespace venra::engine {
namespace {

using Place = Journal::HeldPlace;

constexpr size_t kLongRunBytes = size_t{16} << 10;

// Calls visit(index) for every held write of the slot that overlaps [offset, offset + length).
template <typename Visit>
void forEachOverlapping(const Journal& j, int16_t slot, uint64_t offset, size_t length,
                        Visit visit) {
  if (j.held.empty() || length == 0) return;
  // A write starting more than the longest held length before offset cannot reach it.
  const size_t longest = j.heldLongest[static_cast<size_t>(slot)];
  uint64_t from = offset >= longest ? offset - longest + 1 : 0;
  auto it = j.heldAt.lower_bound(Place{slot, from, 0});
  auto end = j.heldAt.lower_bound(Place{slot, offset + length, 0});
  for (; it != end; ++it) {
    const Journal::HeldWrite& w = j.held[it->second];
    if (w.offset < offset + length && offset < w.offset + w.bytes.size()) visit(it->second);
  }
}

// The last held write, when bytes for offset of the slot's file continue it at its end, no other
// held write overlaps them, and the two stay within one joined write; else nullptr.
Journal::HeldWrite* lengthens(Journal& j, int16_t slot, uint64_t offset, size_t length) {
  if (j.held.size() <= j.heldRedone) return nullptr;  // framed already: stays as framed
  Journal::HeldWrite& last = j.held.back();
  bool continues = last.slot == slot && last.offset != 0 &&
                   last.offset + last.bytes.size() == offset &&
                   last.bytes.size() + length <= kJoinedWriteBytes;
  if (!continues) return nullptr;
  bool overlapped = false;
  forEachOverlapping(j, slot, offset, length, [&](size_t) { overlapped = true; });
  return overlapped ? nullptr : &last;
}

}  // namespace

void holdWrite(Journal& j, int16_t slot, uint64_t offset, std::span<const uint8_t> bytes) {
  const Place place{slot, offset, bytes.size()};
  auto same = j.heldAt.find(place);
  // A write whose new bytes are framed for the journal already is not changed afterwards.
  if (same != j.heldAt.end() && same->second >= j.heldRedone) {
    bool alone = true;
    forEachOverlapping(j, slot, offset, bytes.size(),
                       [&](size_t index) { alone = alone && index == same->second; });
    if (alone) {
      std::memcpy(j.held[same->second].bytes.data(), bytes.data(), bytes.size());
      return;
    }
  }
  j.heldAt[place] = j.held.size();
  j.held.push_back(Journal::HeldWrite{slot, offset, {bytes.begin(), bytes.end()}});
  j.heldBytes += bytes.size();
  size_t& longest = j.heldLongest[static_cast<size_t>(slot)];
  longest = std::max(longest, bytes.size());
}

void holdAppend(Journal& j, int16_t slot, uint64_t offset, std::span<const uint8_t> bytes) {
  Journal::HeldWrite* last = lengthens(j, slot, offset, bytes.size());
  if (last == nullptr) return holdWrite(j, slot, offset, bytes);
  auto node = j.heldAt.extract(Place{slot, last->offset, last->bytes.size()});
  // A run that has grown long is likely to go on to its full length: room for it at once, so
  // that it is not copied again as it grows.
  if (last->bytes.size() >= kLongRunBytes && last->bytes.capacity() < kJoinedWriteBytes)
    last->bytes.reserve(kJoinedWriteBytes);
  last->bytes.insert(last->bytes.end(), bytes.begin(), bytes.end());
  std::get<2>(node.key()) = last->bytes.size();
  j.heldAt.insert(std::move(node));
  j.heldBytes += bytes.size();
  size_t& longest = j.heldLongest[static_cast<size_t>(slot)];
  longest = std::max(longest, last->bytes.size());
}

bool heldTouches(const Journal& j, int16_t slot, uint64_t offset, size_t length) {
  bool touches = false;
  forEachOverlapping(j, slot, offset, length, [&](size_t) { touches = true; });
  return touches;
}

void overlayHeld(const Journal& j, int16_t slot, uint64_t offset, std::span<uint8_t> out) {
  auto lay = [&](size_t index) {
    const Journal::HeldWrite& w = j.held[index];
    uint64_t from = std::max(offset, w.offset);
    uint64_t to = std::min<uint64_t>(offset + out.size(), w.offset + w.bytes.size());
    std::memcpy(out.data() + (from - offset), w.bytes.data() + (from - w.offset), to - from);
  };
  // Mostly one write covers the bytes; several are laid in the order they were made.
  size_t first = SIZE_MAX;
  std::vector<size_t> more;
  forEachOverlapping(j, slot, offset, out.size(), [&](size_t index) {
    if (first == SIZE_MAX) {
      first = index;
    } else {
      more.push_back(index);
    }
  });
  if (first == SIZE_MAX) return;
  if (more.empty()) return lay(first);
  more.push_back(first);
  std::sort(more.begin(), more.end());
  for (size_t index : more) lay(index);
}

namespace {

bool writeOne(const Journal::HeldWrite& w) {
  FileSlot* slot = openSlot(w.slot);
  return slot != nullptr && writeHeldBytes(*slot, w.offset, w.bytes);
}

}  // namespace

bool writeHeld(const Journal& j) {
  // The places in file order cover every held write only when none was made again over another.
  bool ordered = j.heldAt.size() == j.held.size();
  const Journal::HeldWrite* previous = nullptr;
  for (auto it = j.heldAt.begin(); ordered && it != j.heldAt.end(); ++it) {
    const Journal::HeldWrite& w = j.held[it->second];
    ordered = previous == nullptr || previous->slot != w.slot ||
              previous->offset + previous->bytes.size() <= w.offset;
    previous = &w;
  }
  if (!ordered) {
    for (const Journal::HeldWrite& w : j.held) {
      if (!writeOne(w)) return false;
    }
    return true;
  }
  // A run of held writes that touch one another, written as one (copied together only when
  // it has more than one).
  std::vector<const Journal::HeldWrite*> run;
  size_t runBytes = 0;
  Journal::HeldWrite joined;
  auto flush = [&]() {
    if (run.empty()) return true;
    bool ok = true;
    if (run.size() == 1) {
      ok = writeOne(*run.front());
    } else {
      joined.slot = run.front()->slot;
      joined.offset = run.front()->offset;
      joined.bytes.clear();
      for (const Journal::HeldWrite* w : run)
        joined.bytes.insert(joined.bytes.end(), w->bytes.begin(), w->bytes.end());
      ok = writeOne(joined);
    }
    run.clear();
    runBytes = 0;
    return ok;
  };
  for (const auto& [place, index] : j.heldAt) {
    const Journal::HeldWrite& w = j.held[index];
    const Journal::HeldWrite* first = run.empty() ? nullptr : run.front();
    bool follows = first != nullptr && first->slot == w.slot &&
                   first->offset + runBytes == w.offset &&
                   runBytes + w.bytes.size() <= kJoinedWriteBytes;
    // A header stays a write of its own, so that one the file already holds is left out.
    bool header = w.offset == 0;
    if (!follows || header || first->offset == 0) {
      if (!flush()) return false;
    }
    run.push_back(&w);
    runBytes += w.bytes.size();
  }
  return flush();
}

}  // namespace venra::engine
