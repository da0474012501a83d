#pragma once
// The engine's cursor status (btStatus) after a step that ran past the end or the start of the
// selected index. No Qt here.

#include <cstdint>

namespace venra::app {

inline constexpr int16_t kStatusPastEnd = -1;
inline constexpr int16_t kStatusPastStart = -2;

}  // namespace venra::app
