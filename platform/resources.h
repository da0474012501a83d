#pragma once
// Icons bundled with the program: resources/icons/<name>.svg, at `:/icons/<name>.svg`.
// Names are looked up in lower case; a name without a bundled file falls back to the
// freedesktop icon theme.

#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace venra::platform {

inline constexpr const char* kIconPrefix = ":/icons/";
inline constexpr const char* kHelpDocument = ":/help/venra.html";
inline constexpr const char* kTemplatePrefix = ":/templates/";

QIcon iconResource(std::string_view name);
bool hasIconResource(std::string_view name);
// The icon drawn at its natural size (the SVG's own size, at the screen's pixel ratio).
QPixmap pixmapResource(std::string_view name);

}  // namespace venra::platform
