#include "printing/text_fit.h"

#include <cmath>

namespace venra::printing {

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t linesRoom(double height, double pointSize) {
  return static_cast<std::size_t>(std::floor(height / linePitchMm(pointSize) + 1e-9));
}

bool allFit(const std::vector<std::string>& lines, double width, double pointSize,
            const MeasureText& measure) {
  for (const std::string& line : lines)
    if (measure(line, pointSize) > width) return false;
  return true;
}

// Breaks one line at blanks into pieces that fit; a single word too wide stays a piece of its
// own (to be cut by the caller).
std::vector<std::string> wrapLine(const std::string& line, double width, double pointSize,
                                  const MeasureText& measure) {
  std::vector<std::string> pieces;
  std::string current;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t blank = line.find(' ', at);
    if (blank == std::string::npos) blank = line.size();
    std::string word = line.substr(at, blank - at);
    at = blank + 1;
    if (word.empty()) continue;
    std::string candidate = current.empty() ? word : current + " " + word;
    if (current.empty() || measure(candidate, pointSize) <= width) {
      current = std::move(candidate);
    } else {
      pieces.push_back(std::move(current));
      current = std::move(word);
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace

std::string cutToWidth(std::string_view text, double width, double pointSize,
                       const MeasureText& measure) {
  std::size_t end = text.size();
  for (;;) {
    std::string candidate = std::string(text.substr(0, end)) + std::string(kCutMark);
    if (end == 0 || measure(candidate, pointSize) <= width) return candidate;
    do --end;
    while (end > 0 && isContinuation(text[end]));
  }
}

FittedText fitText(const std::vector<std::string>& lines, double width, double height,
                   const FitRange& range, const MeasureText& measure) {
  FittedText fitted;
  for (double size = range.largest; size >= range.smallest - 1e-9; size -= range.step) {
    if (lines.size() <= linesRoom(height, size) && allFit(lines, width, size, measure)) {
      fitted.pointSize = size;
      fitted.lines = lines;
      return fitted;
    }
  }
  // The smallest size: wrap at blanks, then cut what still does not fit, with the mark.
  const double size = range.smallest;
  fitted.pointSize = size;
  for (const std::string& line : lines) {
    for (std::string& piece : wrapLine(line, width, size, measure)) {
      if (measure(piece, size) > width) {
        piece = cutToWidth(piece, width, size, measure);
        fitted.cut = true;
      }
      fitted.lines.push_back(std::move(piece));
    }
  }
  const std::size_t room = std::max<std::size_t>(linesRoom(height, size), 1);
  if (fitted.lines.size() > room) {
    fitted.lines.resize(room);
    std::string& last = fitted.lines.back();
    if (last.size() < kCutMark.size() ||
        last.compare(last.size() - kCutMark.size(), kCutMark.size(), kCutMark) != 0)
      last = cutToWidth(last + " ", width, size, measure);
    fitted.cut = true;
  }
  return fitted;
}

}  // namespace venra::printing
