#pragma once
// The main form's keys: one for every command, shown beside its menu item where it has one,
// and Alt with a letter for the letter tabs.

#include <span>
#include <string_view>

#include "app/main_form.h"

namespace venra::app {

struct CommandKey {
  int id;                 // the command (button or menu item) the key runs
  std::string_view keys;  // in Qt's portable form ("Ctrl+S")
};

// Every key of the form but the letter tabs'.
std::span<const CommandKey> formCommandKeys();
// The keys of letter tab 801 ... 826: Alt with its letter (where no menu title takes that
// letter) and Alt+Shift with its letter.
std::span<const std::string_view> letterTabKeys(int tab);

// Gives the form's window all its keys.
void bindFormKeys(platform::Dialog& dialog);

}  // namespace venra::app
