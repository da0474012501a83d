#pragma once
// 64-bit FNV-1a: the program's one hash of texts and records for its own files (content digests,
// keys made from addresses). Stable across runs and machines; no defence against chosen
// collisions, so nothing that a stranger's input could abuse relies on it alone.

#include <cstdint>
#include <string_view>

namespace venra::app {

inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;

// The hash of text; given `hash`, the hash of what it was taken over continued with text.
constexpr uint64_t fnv1a(std::string_view text, uint64_t hash = kFnvOffset) {
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace venra::app
