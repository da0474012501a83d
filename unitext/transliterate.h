#pragma once
// The Windows-1252 rendering of Unicode text: every character Windows-1252 holds stays; the
// others are written the way a German reader would write them in Latin letters (ł→l, ş→s,
// Юлия→Yuliya, Νίκος→Níkos, 李小龍→Li Xiao Long). Only what has no Latin spelling at all
// (a symbol, an emoji) becomes the stand-in "¿".

#include <string>
#include <string_view>

namespace venra::unitext {

inline constexpr char kRenderingStandIn = '\xbf';

// UTF-8 in, Windows-1252 bytes out (any length: callers cut to their field).
std::string renderCp1252(std::string_view utf8);
// True when every character of the UTF-8 text is one Windows-1252 holds.
bool fitsCp1252(std::string_view utf8);

}  // namespace venra::unitext
