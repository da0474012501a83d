// The text order of keys: bytes compared unsigned up to the first zero byte or the key length,
// the same whether the bytes are taken one or eight at a time.
#include "engine/key_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace venra::engine {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// The order one byte at a time.
int byteByByte(const uint8_t* a, const uint8_t* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
    if (a[i] == 0) return 0;
  }
  return 0;
}

TEST(KeyCompare, TextOrderStopsAtTheFirstZeroAndTheLength) {
  struct Case {
    std::vector<uint8_t> a, b;
    int length;
    int order;
  } cases[] = {
      {{'M', 'e', 'i', 'e', 'r', 0, 'x', 0, 0}, {'M', 'e', 'i', 'e', 'r', 0, 'y', 0, 0}, 9, 0},
      {{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'B'},
       {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C'},
       9,
       -1},
      {{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'B'},
       {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C'},
       8,
       0},
      {{0xE4, 'r', 0}, {'z', 'r', 0}, 3, 1},  // unsigned: umlauts after ASCII
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'q', 'q'},
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'r', 'r'},
       10,
       0},
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0},
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
       9,
       -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(textCompare(c.a.data(), c.b.data(), c.length)), c.order);
    EXPECT_EQ(sign(textCompare(c.b.data(), c.a.data(), c.length)), -c.order);
  }
  // Keys that share long prefixes, with zeros and high bytes in all places.
  std::mt19937 random(7);
  for (int trial = 0; trial < 20000; ++trial) {
    const int length = static_cast<int>(random() % 64);
    std::vector<uint8_t> a(length + 1), b(length + 1);
    for (int i = 0; i < length; ++i) {
      a[i] = static_cast<uint8_t>(
          random() % 5 == 0 ? 0 : 'a' + random() % 3 + (random() % 7 == 0) * 120);
      b[i] = random() % 4 == 0 ? static_cast<uint8_t>(random()) : a[i];
    }
    ASSERT_EQ(sign(textCompare(a.data(), b.data(), length)),
              sign(byteByByte(a.data(), b.data(), length)));
  }
}

}  // namespace
}  // namespace venra::engine
