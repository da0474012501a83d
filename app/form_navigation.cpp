/*
 * Moves through the store in the order of the current index. The record buffer serves as both
 * search key and result: the searches fill it from the form, may replace its key field, let the
 * store find a record and show what came back. Indices 0 and 2 are grouped by letter tab, while
 * index 1 ignores the tabs.
 */
#include "app/form_navigation.h"

#include "app/form_display.h"
#include "app/form_text.h"
#include "app/store.h"

namespace venra::app {
namespace {

// After a step backwards: a matchcode catalogue record is passed by one step forwards.
void catalogueStep(MainForm& form) {
  if (isCatalogueRecord(form.record)) storeNext(form.storeHandle, form.record);
}

bool keysByLetter(const MainForm& form) {
  return form.currentIndex == kNameKeyIndex || form.currentIndex == kMatchcodeIndex;
}

// First byte of the record buffer's key field of the current index (index 0 or 2).
unsigned char keyByte(const MainForm& form) {
  // Unsigned, so that bytes above 127, such as umlauts in Windows-1252, compare as greater than
  // the letters and not as negative values.
  return static_cast<unsigned char>(form.currentIndex == kNameKeyIndex ? form.record.nameKey[0]
                                                                       : form.record.Matchcode[0]);
}

}  // namespace

void putLetterKey(MainForm& form, char letter) {
  const std::string_view key(&letter, 1);
  if (form.currentIndex == kNameKeyIndex) putFixedText(form.record.nameKey, key);
  if (form.currentIndex == kMatchcodeIndex) putFixedText(form.record.Matchcode, key);
}

void nextRecord(MainForm& form) {
  storeNext(form.storeHandle, form.record);
  showRecord(form);
}

void previousRecord(MainForm& form) {
  storePrev(form.storeHandle, form.record);
  catalogueStep(form);
  showRecord(form);
}

void firstOfGroup(MainForm& form) {
  readForm(form);
  if (keysByLetter(form)) {
    // The all-letters tab starts at A, as tabLetter would give '[' for it, which lies behind Z.
    putLetterKey(form, form.currentTab == form::kAllTab ? 'A' : tabLetter(form.currentTab));
  } else if (form.currentIndex == kPostalCodeIndex) {
    putFixedText(form.record.Postleitzahl, "0");
  }
  storeFind(form.storeHandle, form.record);
  showRecord(form);
}

void lastOfGroup(MainForm& form) {
  // Postal codes have no letter groups and tab 827 spans the whole index, so the group ends with
  // the last record.
  if (form.currentIndex == kPostalCodeIndex || form.currentTab == form::kAllTab) {
    storeLast(form.storeHandle, form.record);
  } else {
    readForm(form);
    // Tab 803 (C) gives D: the search lands on the first key from D on, and one step back is the
    // last C. Tab 826 (Z) gives '['.
    const char next = tabLetter(form.currentTab + 1);
    if (keysByLetter(form)) putLetterKey(form, next);
    storeFind(form.storeHandle, form.record);
    // With no key at or after the next letter the search gives the last record of the index,
    // which then is the last of the group itself.
    if (!(keysByLetter(form) && keyByte(form) < static_cast<unsigned char>(next))) {
      storePrev(form.storeHandle, form.record);
      catalogueStep(form);
    }
  }
  showRecord(form);
}

void letterKeyWhenEmpty(MainForm& form) {
  // Expects readForm to have run. Nachname is tested because the name key is never empty by then:
  // two empty names give 40 blanks.
  if ((form.currentIndex == kNameKeyIndex && form.record.Nachname[0] == '\0') ||
      (form.currentIndex == kMatchcodeIndex && form.record.Matchcode[0] == '\0'))
    putLetterKey(form, tabLetter(form.currentTab));
}

void searchRecord(MainForm& form) {
  readForm(form);
  letterKeyWhenEmpty(form);
  storeFind(form.storeHandle, form.record);
  showRecord(form);
}

void chooseTab(MainForm& form, int tab) {
  // The old tab must be cleared before currentTab is overwritten, or it would stay highlighted.
  form.dialog->setChecked(form.currentTab, false);
  form.dialog->setChecked(tab, true);
  form.currentTab = tab;
  // Comes back through formCommand as its own command, when currentTab already holds the new tab.
  form.dialog->postCommand(form::kFirstOfGroup);
}

void chooseIndex(MainForm& form, int command) {
  for (const IndexChoice& choice : kIndexChoices) form.dialog->setChecked(choice.command, false);
  form.dialog->setChecked(command, true);
  // Command 701 gives index 1.
  form.currentIndex = command - form::kIndexNachname;
  // The engine has to follow currentIndex, because the key fields are filled by currentIndex while
  // the store searches in the selected index.
  btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  for (const IndexChoice& choice : kIndexChoices)
    setFieldLabels(form, choice.labelEntry, choice.labelEntry);
  paintMarkers(form);
}

}  // namespace venra::app
