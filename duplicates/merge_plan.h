#pragma once
// Merging a group of addresses into one record: which value of each field stays (by default the
// non-empty one, else the longer, else that of the most recently added record), which picture,
// and the merged record itself: the notes joined, and every value that no field keeps written
// into the note as "<label>: <value>", so that nothing is lost.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "exchange/vcard.h"
#include "unitext/address_text.h"

namespace venra::duplicates {

// One address of the group as it is stored.
struct MergeCandidate {
  int32_t number = 0;  // its record number; a larger one was added later
  app::AddressRecord record{};
  unitext::AddressText text;  // its Unicode text (the record's own where it holds it)
  bool hasPicture = false;    // a picture file of its own
};

struct MergePlan {
  std::array<std::size_t, app::kAddressFieldCount> keep{};  // candidate kept for each field
  int picture = -1;  // candidate whose picture stays; -1 none
};

// The label of each field as the note names it (the field-name table; Anrede for field 16), as
// stored (Windows-1252).
using exchange::FieldLabels;

MergePlan defaultPlan(std::span<const MergeCandidate> group);

struct MergedRecord {
  unitext::AddressText text;    // the merged Unicode text
  app::AddressRecord record{};  // its Windows-1252 rendering, with the picture flag
  bool noteCut = false;  // the joined note was longer than the record holds
};

MergedRecord mergedRecord(std::span<const MergeCandidate> group, const MergePlan& plan,
                          const FieldLabels& labels);

}  // namespace venra::duplicates
