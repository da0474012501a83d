#include "printing/label_templates.h"

namespace venra::printing {

namespace {
// Rounding of decimal millimetres must not turn a sheet that fits exactly into one that does not.
constexpr double kSlack = 0.01;
}  // namespace

std::string templateProblem(const LabelTemplate& sheet) {
  if (sheet.columns < 1 || sheet.columns > kMaxLabelColumns || sheet.rows < 1 ||
      sheet.rows > kMaxLabelRows)
    return "Spalten 1 bis " + std::to_string(kMaxLabelColumns) + ", Zeilen 1 bis " +
           std::to_string(kMaxLabelRows) + ".";
  if (!(sheet.labelWidth >= kMinLabelSide) || !(sheet.labelHeight >= kMinLabelSide))
    return "Ein Etikett muss mindestens 10 mm breit und hoch sein.";
  if ((sheet.columns > 1 && !(sheet.horizontalPitch + kSlack >= sheet.labelWidth)) ||
      (sheet.rows > 1 && !(sheet.verticalPitch + kSlack >= sheet.labelHeight)))
    return "Der Abstand der Etiketten ist kleiner als ihre Gr\xc3\xb6\xc3\x9f"
           "e.";
  const double right =
      sheet.leftMargin + (sheet.columns - 1) * sheet.horizontalPitch + sheet.labelWidth;
  const double bottom =
      sheet.topMargin + (sheet.rows - 1) * sheet.verticalPitch + sheet.labelHeight;
  if (!(sheet.leftMargin >= 0) || !(sheet.topMargin >= 0) || !(right <= kA4Width + kSlack) ||
      !(bottom <= kA4Height + kSlack))
    return "Die Etiketten passen nicht auf ein A4-Blatt.";
  return {};
}

LabelPlace labelPlace(const LabelTemplate& sheet, int slot) {
  const int perSheet = labelsPerSheet(sheet);
  const int onSheet = slot % perSheet;
  const int row = onSheet / sheet.columns;
  const int column = onSheet % sheet.columns;
  return {slot / perSheet, sheet.leftMargin + column * sheet.horizontalPitch,
          sheet.topMargin + row * sheet.verticalPitch, sheet.labelWidth, sheet.labelHeight};
}

}  // namespace venra::printing
