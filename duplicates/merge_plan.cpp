#include "duplicates/merge_plan.h"

#include <algorithm>

#include "app/form_text.h"

namespace venra::duplicates {
namespace {

constexpr std::string_view kNoteLineEnd = "\r\n";

bool betterValue(const MergeCandidate& a, const MergeCandidate& b, int field) {
  const std::string_view x = app::fieldText(a.record, field), y = app::fieldText(b.record, field);
  if (x.empty() != y.empty()) return !x.empty();
  if (x.size() != y.size()) return x.size() > y.size();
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
  app::AddressRecord& out = merged.record;
  std::string note;
  for (const MergeCandidate& c : group) addLine(note, app::fixedText(c.record.Notiz));
  for (int field = 0; field < app::kAddressFieldCount; ++field) {
    const auto f = static_cast<std::size_t>(field);
    const MergeCandidate& kept = group[std::min(plan.keep[f], group.size() - 1)];
    const std::string_view value = app::fieldText(kept.record, field);
    app::putFixedText(app::fieldBytes(out, field), app::kAddressFields[f].size, value);
    for (const MergeCandidate& c : group) {
      const std::string_view other = app::fieldText(c.record, field);
      if (!other.empty() && other != value) addLine(note, labels[f] + ": " + std::string(other));
    }
  }
  merged.noteCut = note.size() >= sizeof out.Notiz;
  app::putFixedText(out.Notiz, note);
  app::setPictureFlag(out, plan.picture >= 0 ? 1 : 0);
  app::buildNameKey(out);
  return merged;
}

}  // namespace venra::duplicates
