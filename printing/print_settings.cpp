#include "printing/print_settings.h"

#include <cmath>
#include <cstdio>

#include "printing/envelopes.h"

namespace venra::printing {

namespace {

struct SheetNumber {
  const char* name;
  double LabelTemplate::*member;
};
constexpr SheetNumber kSheetNumbers[] = {
    {"etikett.breite", &LabelTemplate::labelWidth},
    {"etikett.hoehe", &LabelTemplate::labelHeight},
    {"etikett.rand.links", &LabelTemplate::leftMargin},
    {"etikett.rand.oben", &LabelTemplate::topMargin},
    {"etikett.abstand.waagerecht", &LabelTemplate::horizontalPitch},
    {"etikett.abstand.senkrecht", &LabelTemplate::verticalPitch},
};

int wholeNumber(const KeyValues& values, const char* name, int fallback, int low, int high) {
  const double value = numberValue(values, name, fallback);
  if (!(value >= low && value <= high)) return fallback;
  return static_cast<int>(value);
}

std::string millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

PrintSettings printSettingsFrom(const KeyValues& values) {
  PrintSettings settings;
  LabelTemplate sheet = settings.ownSheet;
  sheet.columns = wholeNumber(values, "etikett.spalten", sheet.columns, 1, kMaxLabelColumns);
  sheet.rows = wholeNumber(values, "etikett.zeilen", sheet.rows, 1, kMaxLabelRows);
  for (const SheetNumber& number : kSheetNumbers)
    sheet.*number.member = numberValue(values, number.name, sheet.*number.member);
  // A broken sheet from the file is not taken: the default stays.
  if (templateProblem(sheet).empty()) settings.ownSheet = sheet;
  settings.sheetChoice = wholeNumber(values, "etikett.wahl", 0, 0,
                                     static_cast<int>(labelTemplates().size()));
  settings.envelopeChoice = wholeNumber(values, "umschlag.wahl", 0, 0,
                                        static_cast<int>(kEnvelopeFormats.size()) - 1);
  settings.sender = textValue(values, "absender");
  settings.listColumns = static_cast<uint32_t>(
      wholeNumber(values, "liste.spalten", static_cast<int>(settings.listColumns), 0, 0x1FFFF));
  return settings;
}

KeyValues keyValuesOf(const PrintSettings& settings) {
  KeyValues values;
  values["etikett.spalten"] = std::to_string(settings.ownSheet.columns);
  values["etikett.zeilen"] = std::to_string(settings.ownSheet.rows);
  for (const SheetNumber& number : kSheetNumbers)
    values[number.name] = millimetres(settings.ownSheet.*number.member);
  values["etikett.wahl"] = std::to_string(settings.sheetChoice);
  values["umschlag.wahl"] = std::to_string(settings.envelopeChoice);
  values["absender"] = settings.sender;
  values["liste.spalten"] = std::to_string(settings.listColumns);
  return values;
}

}  // namespace venra::printing
