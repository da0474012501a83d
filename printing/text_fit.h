#pragma once
// Fitting the lines of an address into a box: the largest font size from a range at which every
// line fits; below the smallest, a line too wide is wrapped at a blank, and what still does not
// fit is cut with the mark "…" so that no cut goes unseen. No Qt here: the caller measures.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace venra::printing {

// The width in millimetres of UTF-8 text set at pointSize.
using MeasureText = std::function<double(std::string_view text, double pointSize)>;

inline constexpr std::string_view kCutMark = "\xe2\x80\xa6";  // "…"
// Line pitch as a multiple of the font size, and one point in millimetres.
inline constexpr double kLineSpacing = 1.2;
inline constexpr double kPointMm = 25.4 / 72.0;

struct FitRange {
  double largest = 11.0;
  double smallest = 6.0;
  double step = 0.5;
};

struct FittedText {
  double pointSize = 0;
  std::vector<std::string> lines;
  bool cut = false;  // something was cut (and marked)
};

inline double linePitchMm(double pointSize) { return pointSize * kLineSpacing * kPointMm; }

FittedText fitText(const std::vector<std::string>& lines, double width, double height,
                   const FitRange& range, const MeasureText& measure);

// The longest start of text (whole UTF-8 characters) that with the cut mark fits into width.
std::string cutToWidth(std::string_view text, double width, double pointSize,
                       const MeasureText& measure);

}  // namespace venra::printing
