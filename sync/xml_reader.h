#pragma once
// A small XML reader for server answers: elements with their namespace and local name, and
// their text. No DTDs (a DOCTYPE is refused, so no entity expansion), no processing of
// anything but the five predefined entities and character references. Outside input: sizes,
// depth and counts are bounded, the tree's memory stays within a small multiple of the
// document's bytes, and every failure is a message, never a crash.

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace venra::sync {

// Names point into the document read (which must outlive the tree), namespaces into the
// result's table of the namespaces declared, each held once.
struct XmlElement {
  std::string_view ns;    // namespace URI ("" for none)
  std::string_view name;  // local name
  std::string text;       // character data directly inside (CDATA included)
  std::vector<XmlElement> children;

  // The first child with this namespace and local name, or null.
  const XmlElement* child(std::string_view ns, std::string_view name) const;
};

struct XmlLimits {
  std::size_t maxBytes = 256u << 20;
  std::size_t maxDepth = 64;
  std::size_t maxElements = 2'000'000;
  std::size_t maxAttributes = 64;
  // The tree may take this many times the document's bytes, plus a small allowance.
  std::size_t memoryFactor = 12;
  std::size_t memoryAllowance = 64u << 10;
};

struct XmlResult {
  std::optional<XmlElement> root;
  std::shared_ptr<const std::set<std::string, std::less<>>> namespaces;
  std::string error;  // set when root is empty
};

// The bytes the tree below and including `element` holds (its strings, vectors and nodes).
std::size_t heldBytes(const XmlElement& element);

XmlResult readXml(std::string_view document, const XmlLimits& limits = {});

}  // namespace venra::sync
