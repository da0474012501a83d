#pragma once
// Envelopes printed directly: DIN lang, C6 and C5, each with the address where a window
// envelope of its size has its window (20 mm from the left edge, 90 × 45 mm). Inside that field
// the sender line stands at the foot of the five-line remarks zone, just above the address; the address starts below it,
// in the six-line address zone, 5 mm in from the field's left edge. Millimetres, from the
// envelope's top-left corner in landscape. No Qt here.

#include <array>
#include <string_view>

namespace venra::printing {

struct AddressField {
  double left;
  double top;
  double width;
  double height;
};

struct EnvelopeFormat {
  std::string_view name;
  double width;
  double height;
  AddressField window;
};

inline constexpr std::array<EnvelopeFormat, 3> kEnvelopeFormats = {{
    {"DIN lang (DL, 220 \xc3\x97 110 mm)", 220.0, 110.0, {20.0, 50.0, 90.0, 45.0}},
    {"C6 (162 \xc3\x97 114 mm)", 162.0, 114.0, {20.0, 54.0, 90.0, 45.0}},
    {"C5 (229 \xc3\x97 162 mm)", 229.0, 162.0, {20.0, 50.0, 90.0, 45.0}},
}};

// Zones of the address field.
inline constexpr double kRemarksZoneHeight = 17.7;
inline constexpr double kAddressZoneHeight = 27.3;
inline constexpr double kAddressInset = 5.0;
inline constexpr double kSenderPointSize = 7.0;

}  // namespace venra::printing
