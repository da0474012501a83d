#pragma once
// A small XML reader for server answers: elements with their namespace and local name, and
// their text. No DTDs (a DOCTYPE is refused, so no entity expansion), no processing of
// anything but the five predefined entities and character references. Outside input: sizes,
// depth and counts are bounded, and every failure is a message, never a crash.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace venra::sync {

struct XmlElement {
  std::string ns;    // namespace URI ("" for none)
  std::string name;  // local name
  std::string text;  // character data directly inside (CDATA included)
  std::vector<XmlElement> children;

  // The first child with this namespace and local name, or null.
  const XmlElement* child(std::string_view ns, std::string_view name) const;
};

struct XmlLimits {
  std::size_t maxBytes = 256u << 20;
  std::size_t maxDepth = 64;
  std::size_t maxElements = 2'000'000;
  std::size_t maxAttributes = 64;
};

struct XmlResult {
  std::optional<XmlElement> root;
  std::string error;  // set when root is empty
};

XmlResult readXml(std::string_view document, const XmlLimits& limits = {});

}  // namespace venra::sync
