#include "sync/xml_reader.h"

#include <cstdint>
#include <utility>

#include "platform/cp1252_code.h"

namespace venra::sync {

// The pointer leads into children, so it holds only while this element lives and that vector is
// unchanged.
const XmlElement* XmlElement::child(std::string_view childNs, std::string_view childName) const {
  for (const XmlElement& c : children) {
    if (c.ns == childNs && c.name == childName) return &c;
  }
  return nullptr;
}

std::size_t heldBytes(const XmlElement& element) {
  std::size_t bytes = sizeof(XmlElement) +
                      (element.children.capacity() - element.children.size()) * sizeof(XmlElement);
  if (element.text.capacity() > std::string().capacity()) bytes += element.text.capacity() + 1;
  for (const XmlElement& c : element.children) bytes += heldBytes(c);
  return bytes;
}

namespace {

struct Attribute {
  std::string_view name;
  std::string value;
};

using NamespaceTable = std::set<std::string, std::less<>>;

struct Parser {
  std::string_view in;
  const XmlLimits& limits;
  NamespaceTable& namespaces;
  std::size_t budget = 0;  // bytes the tree may still take
  std::size_t pos = 0;
  std::size_t elements = 0;
  std::vector<std::pair<std::string_view, std::string_view>> scopes;  // prefix -> namespace
  std::string error;

  // Charges the tree's memory; false (with the message) once the budget is spent.
  bool charge(std::size_t bytes) {
    if (bytes > budget) return fail("Antwort braucht zu viel Speicher");
    budget -= bytes;
    return true;
  }
  std::string_view intern(std::string value) {
    auto found = namespaces.find(value);
    if (found == namespaces.end()) {
      std::size_t cost = value.size() + 64;
      if (!charge(cost)) return {};
      found = namespaces.insert(std::move(value)).first;
    }
    return *found;
  }

  bool fail(std::string message) {
    if (error.empty()) error = std::move(message) + " (Byte " + std::to_string(pos) + ")";
    return false;
  }
  bool atEnd() const { return pos >= in.size(); }
  bool startsWith(std::string_view s) const { return in.substr(pos, s.size()) == s; }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void skipSpace() {
    while (!atEnd() && isSpace(in[pos])) ++pos;
  }
  static bool isNameChar(char c) {
    return !(isSpace(c) || c == '<' || c == '>' || c == '/' || c == '=' || c == '"' || c == '\'' ||
             c == '&');
  }
  std::string_view name() {
    std::size_t start = pos;
    while (!atEnd() && isNameChar(in[pos])) ++pos;
    return in.substr(start, pos - start);
  }

  // Skips to just behind `end`; false when it never comes.
  bool skipPast(std::string_view end) {
    std::size_t at = in.find(end, pos);
    if (at == std::string_view::npos) return fail("unvollständiges XML");
    pos = at + end.size();
    return true;
  }

  // Text up to the next '<' (or the quote ending an attribute), entities decoded.
  bool text(std::string& out, char stop) {
    // Running out of input also ends the loop with true, so callers must check atEnd() before they
    // read the stop character.
    while (!atEnd() && in[pos] != stop) {
      char c = in[pos];
      if (stop != '<' && c == '<') return fail("'<' in einem Attribut");
      if (c != '&') {
        out += c;
        ++pos;
        continue;
      }
      std::size_t semi = in.find(';', pos);
      // The distance limit leaves room for the longest plain reference, "&#x10FFFF;", whose
      // semicolon is 9 bytes after the ampersand.
      if (semi == std::string_view::npos || semi - pos > 12) return fail("kaputtes Zeichen-Entity");
      std::string_view entity = in.substr(pos + 1, semi - pos - 1);
      pos = semi + 1;
      static constexpr std::pair<std::string_view, char> kNamed[] = {
          {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
      bool named = false;
      for (auto [n, ch] : kNamed) {
        if (entity == n) {
          out += ch;
          named = true;
        }
      }
      if (named) continue;
      if (entity.size() < 2 || entity[0] != '#') return fail("unbekanntes Entity");
      uint32_t code = 0;
      bool hex = entity[1] == 'x';
      std::string_view digits = entity.substr(hex ? 2 : 1);
      if (digits.empty()) return fail("leerer Zeichenverweis");
      for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) return fail("kaputter Zeichenverweis");
        // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A.
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
        // Checking after each digit keeps code small enough that the next multiplication cannot
        // overflow 32 bits.
        if (code > 0x10FFFF) return fail("Zeichenverweis außerhalb von Unicode");
      }
      platform::appendUtf8(out, code);
    }
    return true;
  }

  // Comments, processing instructions and white space between elements.
  bool misc() {
    for (;;) {
      skipSpace();
      if (startsWith("<?")) {
        if (!skipPast("?>")) return false;
      } else if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
      } else if (startsWith("<!")) {
        return fail("DOCTYPE und Deklarationen sind nicht erlaubt");
      } else {
        return true;
      }
    }
  }

  std::string_view resolve(std::string_view prefix) const {
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
      if (it->first == prefix) return it->second;
    }
    return {};
  }

  bool element(XmlElement& out, std::size_t depth) {
    if (depth > limits.maxDepth) return fail("XML zu tief verschachtelt");
    if (++elements > limits.maxElements) return fail("zu viele XML-Elemente");
    if (!startsWith("<")) return fail("Element erwartet");
    ++pos;
    std::string_view qname = name();
    if (qname.empty()) return fail("Elementname fehlt");
    std::vector<Attribute> attributes;
    for (;;) {
      skipSpace();
      if (atEnd()) return fail("unvollständiges XML");
      if (in[pos] == '>' || startsWith("/>")) break;
      if (attributes.size() >= limits.maxAttributes) return fail("zu viele Attribute");
      Attribute a;
      a.name = name();
      skipSpace();
      if (a.name.empty() || atEnd() || in[pos] != '=') return fail("kaputtes Attribut");
      ++pos;
      skipSpace();
      if (atEnd() || (in[pos] != '"' && in[pos] != '\'')) return fail("Attributwert erwartet");
      char quote = in[pos++];
      if (!text(a.value, quote)) return false;
      if (atEnd()) return fail("unvollständiges XML");
      ++pos;
      attributes.push_back(std::move(a));
    }
    std::size_t scopeMark = scopes.size();
    for (Attribute& a : attributes) {
      if (a.name == "xmlns") scopes.emplace_back("", intern(std::move(a.value)));
      if (a.name.substr(0, 6) == "xmlns:")
        scopes.emplace_back(a.name.substr(6), intern(std::move(a.value)));
    }
    if (!error.empty()) return false;
    std::size_t colon = qname.find(':');
    std::string_view prefix = colon == std::string_view::npos ? "" : qname.substr(0, colon);
    out.name = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    out.ns = resolve(prefix);
    if (!prefix.empty() && out.ns.empty()) return fail("unbekanntes Namensraum-Präfix");

    bool ok = true;
    if (startsWith("/>")) {
      pos += 2;
    } else {
      ++pos;  // '>'
      ok = content(out, qname, depth);
    }
    scopes.resize(scopeMark);
    return ok;
  }

  bool content(XmlElement& out, std::string_view qname, std::size_t depth) {
    for (;;) {
      std::size_t before = out.text.capacity();
      bool read = text(out.text, '<');
      if (out.text.capacity() != before && !charge(out.text.capacity() - before)) return false;
      if (!read) return false;
      if (atEnd()) return fail("unvollständiges XML");
      if (startsWith("</")) {
        pos += 2;
        std::string_view closing = name();
        skipSpace();
        if (closing != qname || atEnd() || in[pos] != '>') return fail("falsches Endtag");
        ++pos;
        return true;
      }
      if (startsWith("<![CDATA[")) {
        pos += 9;
        std::size_t end = in.find("]]>", pos);
        if (end == std::string_view::npos) return fail("unvollständiges CDATA");
        std::size_t held = out.text.capacity();
        out.text.append(in.substr(pos, end - pos));
        if (out.text.capacity() != held && !charge(out.text.capacity() - held)) return false;
        pos = end + 3;
      } else if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>")) return false;
      } else if (startsWith("<!")) {
        return fail("Deklaration im Inhalt");
      } else {
        // Children are held exactly: a vector's spare room would double what the tree takes.
        if (!charge(sizeof(XmlElement))) return false;
        if (out.children.size() == out.children.capacity()) {
          if (!charge(out.children.size() * sizeof(XmlElement))) return false;
          out.children.reserve(out.children.size() + out.children.size() / 2 + 1);
        }
        out.children.emplace_back();
        if (!element(out.children.back(), depth + 1)) return false;
      }
    }
  }
};

}  // namespace

XmlResult readXml(std::string_view document, const XmlLimits& limits) {
  XmlResult result;
  if (document.size() > limits.maxBytes) {
    result.error = "Antwort zu groß";
    return result;
  }
  if (document.substr(0, 3) == "\xEF\xBB\xBF") document.remove_prefix(3);
  auto namespaces = std::make_shared<NamespaceTable>();
  Parser parser{
      document, limits, *namespaces, limits.memoryFactor * document.size() + limits.memoryAllowance,
      0,        0,      {},          {}};
  XmlElement root;
  if (parser.misc() && parser.element(root, 0) && parser.misc()) {
    if (parser.atEnd()) {
      result.root = std::move(root);
      result.namespaces = std::move(namespaces);
      return result;
    }
    parser.fail("Daten nach dem Wurzelelement");
  }
  result.error = parser.error;
  return result;
}

}  // namespace venra::sync
