#pragma once
// Label sheets: the common A4 sheets sold in German shops, and a sheet of the user's own.
// All lengths in millimetres, measured from the sheet's top-left corner. No Qt here.

#include <array>
#include <string>
#include <string_view>

namespace venra::printing {

inline constexpr double kA4Width = 210.0;
inline constexpr double kA4Height = 297.0;

struct LabelTemplate {
  std::string name;
  int columns = 0;
  int rows = 0;
  double labelWidth = 0;
  double labelHeight = 0;
  double leftMargin = 0;       // sheet edge to the first column's left edge
  double topMargin = 0;        // sheet edge to the first row's top edge
  double horizontalPitch = 0;  // left edge to left edge of neighbouring columns
  double verticalPitch = 0;    // top edge to top edge of neighbouring rows
};

// The built-in sheets, in the order the dialog offers them.
inline const std::array<LabelTemplate, 4>& labelTemplates() {
  static const std::array<LabelTemplate, 4> templates = {{
      {"Avery Zweckform L7160 (3 \xc3\x97 7, 63,5 \xc3\x97 38,1 mm)", 3, 7, 63.5, 38.1, 7.21,
       15.15, 66.04, 38.1},
      {"Avery Zweckform 3474 (3 \xc3\x97 8, 70 \xc3\x97 37 mm)", 3, 8, 70.0, 37.0, 0.0, 0.5,
       70.0, 37.0},
      {"Avery Zweckform 3475 (3 \xc3\x97 8, 70 \xc3\x97 36 mm)", 3, 8, 70.0, 36.0, 0.0, 4.5,
       70.0, 36.0},
      {"Avery Zweckform L7163 (2 \xc3\x97 7, 99,1 \xc3\x97 38,1 mm)", 2, 7, 99.1, 38.1, 4.65,
       15.15, 101.6, 38.1},
  }};
  return templates;
}

// A sheet of one's own: its name in the dialog, and its limits.
inline constexpr std::string_view kOwnSheetName = "Eigenes Etikett";
inline constexpr int kMaxLabelColumns = 10;
inline constexpr int kMaxLabelRows = 40;
inline constexpr double kMinLabelSide = 10.0;

// Empty when the template is usable: counts within limits, labels at least kMinLabelSide,
// pitches not smaller than the labels, every label on the A4 sheet. Otherwise the German text
// that says what is wrong.
std::string templateProblem(const LabelTemplate& sheet);

inline int labelsPerSheet(const LabelTemplate& sheet) { return sheet.columns * sheet.rows; }

// Where label `slot` lies: slot 0 is the first sheet's top-left label, counting along the rows;
// slots past a sheet continue on the next.
struct LabelPlace {
  int sheet = 0;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};
LabelPlace labelPlace(const LabelTemplate& sheet, int slot);

}  // namespace venra::printing
