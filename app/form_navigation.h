#pragma once
// Moving through the database in the order of the current index: the steps 252 ... 255, the
// search 257, the letter tabs 801 ... 827 and the index choice 700 ... 702.

#include "app/main_form.h"

namespace venra::app {

// The letter of a tab: 801 gives A, 826 gives Z, 827 gives '[' (the character after Z).
constexpr char tabLetter(int tab) { return static_cast<char>('A' + (tab - form::kFirstTab)); }

// Puts the one-character text into the key field of the current index in the record buffer:
// the name key for index 0, Matchcode for index 2 (index 1 has no letter key).
void putLetterKey(MainForm& form, char letter);

void nextRecord(MainForm& form);      // 253 ">"
void previousRecord(MainForm& form);  // 252 "<"
void firstOfGroup(MainForm& form);    // 254 "I<"
void lastOfGroup(MainForm& form);     // 255 ">I"
void searchRecord(MainForm& form);    // 257

// A click on letter tab 801 ... 827: the tab becomes current and "I<" follows (posted).
void chooseTab(MainForm& form, int tab);
// 700 ... 702: the index becomes current, in the menu, in the engine and on the labels.
void chooseIndex(MainForm& form, int command);

// Puts the tab's letter into the key field when the key the user typed for the current index
// is empty (index 0: Nachname, index 2: Matchcode); used by the search and the list.
void letterKeyWhenEmpty(MainForm& form);

}  // namespace venra::app
