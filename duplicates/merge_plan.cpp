#include "duplicates/merge_plan.h"

#include <algorithm>

#include "app/form_text.h"
#include "exchange/text_codec.h"

namespace venra::duplicates {
namespace {

constexpr std::string_view kNoteLineEnd = "\r\n";

bool betterValue(const MergeCandidate& a, const MergeCandidate& b, int field) {
  const std::string& x = a.text.fields[static_cast<std::size_t>(field)];
  const std::string& y = b.text.fields[static_cast<std::size_t>(field)];
  if (x.empty() != y.empty()) return !x.empty();
  const std::size_t xChars = unitext::charCount(x), yChars = unitext::charCount(y);
  if (xChars != yChars) return xChars > yChars;
  return a.number > b.number;
}

void addLine(std::string& note, std::string_view line) {
  if (line.empty() || note.find(line) != std::string::npos) return;
  if (!note.empty()) note += kNoteLineEnd;
  note += line;
}

}  // namespace

MergePlan defaultPlan(std::span<const MergeCandidate> group) {
  MergePlan plan;
  for (int field = 0; field < app::kAddressFieldCount; ++field) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < group.size(); ++i)
      if (betterValue(group[i], group[best], field)) best = i;
    plan.keep[static_cast<std::size_t>(field)] = best;
  }
  // The picture of the most recently added record that has one.
  for (std::size_t i = 0; i < group.size(); ++i)
    if (group[i].hasPicture && (plan.picture < 0 || group[i].number > group[plan.picture].number))
      plan.picture = static_cast<int>(i);
  return plan;
}

MergedRecord mergedRecord(std::span<const MergeCandidate> group, const MergePlan& plan,
                          const FieldLabels& labels) {
  MergedRecord merged;
  std::string note;
  for (const MergeCandidate& c : group) addLine(note, c.text.note);
  for (int field = 0; field < app::kAddressFieldCount; ++field) {
    const auto f = static_cast<std::size_t>(field);
    const MergeCandidate& kept = group[std::min(plan.keep[f], group.size() - 1)];
    const std::string& value = kept.text.fields[f];
    merged.text.fields[f] = value;
    const std::string label = exchange::cp1252ToUtf8Text(labels[f]);
    for (const MergeCandidate& c : group) {
      const std::string& other = c.text.fields[f];
      if (!other.empty() && other != value) addLine(note, label + ": " + other);
    }
  }
  merged.noteCut = unitext::charCount(note) > unitext::kNoteChars;
  merged.text.note = note;
  merged.text = unitext::limitText(merged.text);
  unitext::renderText(merged.text, merged.record);
  app::setPictureFlag(merged.record, plan.picture >= 0 ? 1 : 0);
  return merged;
}

}  // namespace venra::duplicates
