#include "unitext/record_digest.h"

namespace venra::unitext {
namespace {

// Two independent 64-bit lanes (FNV-1a and a multiply-xorshift mix), each finished with a
// strong avalanche, so any changed byte changes both halves.
constexpr std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

void appendHex(std::string& out, std::uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string recordDigest(std::span<const std::uint8_t> bytes) {
  std::uint64_t a = 0xcbf29ce484222325ull;
  std::uint64_t b = 0x9e3779b97f4a7c15ull ^ bytes.size();
  for (std::uint8_t byte : bytes) {
    a = (a ^ byte) * 0x100000001b3ull;
    b = (b + byte + 1) * 0xbf58476d1ce4e5b9ull;
    b ^= b >> 29;
  }
  std::string hex;
  hex.reserve(32);
  appendHex(hex, finish(a));
  appendHex(hex, finish(b));
  return hex;
}

}  // namespace venra::unitext
