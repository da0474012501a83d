#include "unitext/transliterate.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <array>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/cp1252_code.h"

namespace venra::unitext {
namespace {

using platform::unicodeToCp1252;

// Scripts with a romanisation a German reader knows first; everything else through ICU's
// general romanisation. Chinese syllables are capitalised like names.
struct ScriptRules {
  UScriptCode script;
  const char* rules;
};
constexpr ScriptRules kScriptRules[] = {
    {USCRIPT_CYRILLIC, "Russian-Latin/BGN"},
    {USCRIPT_GREEK, "Greek-Latin/UNGEGN"},
    {USCRIPT_HAN, "Han-Latin; Latin-ASCII; Any-Title"},
};
constexpr const char* kOtherRules = "Any-Latin";
// For a Latin letter that is still outside Windows-1252 after romanisation (ł, ş, ı, ř, đ).
constexpr const char* kLetterRules = "Latin-ASCII";
constexpr std::size_t kScriptCount = std::size(kScriptRules);

std::unique_ptr<icu::Transliterator> make(const char* rules) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(rules), UTRANS_FORWARD, status));
  if (U_FAILURE(status)) return nullptr;
  return t;
}

struct Transliterators {
  // One per entry of kScriptRules, then the one for other scripts.
  std::array<std::unique_ptr<icu::Transliterator>, kScriptCount + 1> run;
  std::unique_ptr<icu::Transliterator> letter = make(kLetterRules);
  std::mutex lock;  // one transliteration at a time: ICU's instances are not for sharing
  Transliterators() {
    for (std::size_t i = 0; i < kScriptCount; ++i) run[i] = make(kScriptRules[i].rules);
    run[kScriptCount] = make(kOtherRules);
  }
};

Transliterators& transliterators() {
  static Transliterators instance;
  return instance;
}

// Which of the run transliterators a character takes.
std::size_t rulesFor(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  for (std::size_t i = 0; i < kScriptCount; ++i) {
    if (kScriptRules[i].script == script) return i;
  }
  return kScriptCount;
}

icu::UnicodeString apply(const icu::Transliterator* t, icu::UnicodeString text) {
  if (t != nullptr) t->transliterate(text);
  return text;
}

// Appends the Windows-1252 bytes of text; a character still outside after the letter rules
// becomes the stand-in.
void appendCp1252(std::string& out, const icu::UnicodeString& text, Transliterators& t) {
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (auto byte = unicodeToCp1252(static_cast<char32_t>(c))) {
      out += static_cast<char>(*byte);
      continue;
    }
    const icu::UnicodeString plain = apply(t.letter.get(), icu::UnicodeString(c));
    bool any = false;
    for (int32_t j = 0; j < plain.length();) {
      const UChar32 p = plain.char32At(j);
      j += U16_LENGTH(p);
      if (auto byte = unicodeToCp1252(static_cast<char32_t>(p))) {
        out += static_cast<char>(*byte);
        any = true;
      }
    }
    if (!any) out += kRenderingStandIn;
  }
}

}  // namespace

bool fitsCp1252(std::string_view utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (!unicodeToCp1252(static_cast<char32_t>(c))) return false;
  }
  return true;
}

namespace {

// Composed form first, so that a letter typed with a combining accent is the one letter.
icu::UnicodeString composed(std::string_view utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString result = nfc->normalize(text, status);
  return U_FAILURE(status) ? text : result;
}

// The rendering of text that is already Windows-1252 throughout, without ICU: valid UTF-8 of
// code points below U+0300, which no normalisation changes, each one Windows-1252 holds.
// Nothing for any other text (and for broken UTF-8), which takes the full path.
std::optional<std::string> renderPlainCp1252(std::string_view utf8) {
  if (platform::isAscii(utf8)) return std::string(utf8);  // its own rendering
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const auto lead = static_cast<std::uint8_t>(utf8[at]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    if (lead < 0xC2 || lead > 0xCB || at + 1 == utf8.size()) return std::nullopt;
    const auto next = static_cast<std::uint8_t>(utf8[++at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    const auto byte = unicodeToCp1252(static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F)));
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace

std::string renderCp1252(std::string_view utf8) {
  if (std::optional<std::string> plain = renderPlainCp1252(utf8)) return std::move(*plain);
  const icu::UnicodeString text = composed(utf8);
  Transliterators& t = transliterators();
  std::lock_guard guard(t.lock);
  std::string out;
  // Runs of characters outside Windows-1252 are romanised as a whole, so a word keeps its
  // context (Cyrillic and Greek spellings depend on the neighbouring letters).
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    if (auto byte = unicodeToCp1252(static_cast<char32_t>(c))) {
      out += static_cast<char>(*byte);
      i += U16_LENGTH(c);
      continue;
    }
    const std::size_t rules = rulesFor(c);
    int32_t end = i;
    while (end < text.length()) {
      const UChar32 d = text.char32At(end);
      if (unicodeToCp1252(static_cast<char32_t>(d)) || rulesFor(d) != rules) break;
      end += U16_LENGTH(d);
    }
    icu::UnicodeString run(text, i, end - i);
    appendCp1252(out, apply(t.run[rules].get(), run), t);
    i = end;
  }
  return out;
}

}  // namespace venra::unitext
