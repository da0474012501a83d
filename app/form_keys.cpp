#include "app/form_keys.h"

#include <array>
#include <string>
#include <vector>

#include "app/form_navigation.h"

namespace venra::app {
namespace {

constexpr std::array<CommandKey, 12> kCommandKeys = {{
    {form::kSave, "Ctrl+S"},
    {form::kNew, "Ctrl+N"},
    {form::kQuickSearch, "Ctrl+F"},
    {form::kQuickSearch, "/"},  // typed into a field it is a character, elsewhere the search
    {form::kList, "Ctrl+L"},
    {form::kExit, "Ctrl+Q"},
    {form::kHelp, "F1"},
    {form::kPrevious, "PgUp"},
    {form::kNext, "PgDown"},
    {form::kFirstOfGroup, "Ctrl+Home"},
    {form::kLastOfGroup, "Ctrl+End"},
    {form::kDelete, "Ctrl+Del"},
}};

// The letters of the menu bar's titles ("&Datei", "&Bearbeiten", "&Index", "&Einstellungen",
// "Bild ein&fangen"): Alt with them opens the menu, so their tabs take Alt+Shift only.
constexpr std::string_view kMenuLetters = "DBIEF";

struct TabKeys {
  std::array<std::string, 2> texts;
  std::array<std::string_view, 2> views;
  std::size_t count = 0;
};

const std::array<TabKeys, form::kLastLetterTab - form::kFirstTab + 1>& tabKeyTable() {
  static const auto table = [] {
    std::array<TabKeys, form::kLastLetterTab - form::kFirstTab + 1> keys;
    for (int tab = form::kFirstTab; tab <= form::kLastLetterTab; ++tab) {
      TabKeys& k = keys[tab - form::kFirstTab];
      const char letter = tabLetter(tab);
      if (kMenuLetters.find(letter) == std::string_view::npos)
        k.texts[k.count++] = std::string("Alt+") + letter;
      k.texts[k.count++] = std::string("Alt+Shift+") + letter;
    }
    for (TabKeys& k : keys)
      for (std::size_t i = 0; i < k.count; ++i) k.views[i] = k.texts[i];
    return keys;
  }();
  return table;
}

}  // namespace

std::span<const CommandKey> formCommandKeys() { return kCommandKeys; }

std::span<const std::string_view> letterTabKeys(int tab) {
  if (tab < form::kFirstTab || tab > form::kLastLetterTab) return {};
  const TabKeys& k = tabKeyTable()[tab - form::kFirstTab];
  return std::span<const std::string_view>(k.views.data(), k.count);
}

void bindFormKeys(platform::Dialog& dialog) {
  for (const CommandKey& key : kCommandKeys) dialog.addShortcut(key.id, key.keys);
  for (int tab = form::kFirstTab; tab <= form::kLastLetterTab; ++tab)
    for (std::string_view keys : letterTabKeys(tab)) dialog.addShortcut(tab, keys);
}

}  // namespace venra::app
