#include "duplicates/same_person.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace venra::duplicates {
namespace {

constexpr int kMostEdits = 2;

// The optimal-string-alignment distance, or kMostEdits + 1 once it is sure to be larger; only
// the band of kMostEdits around the diagonal is computed.
int boundedEdits(std::string_view a, std::string_view b) {
  constexpr int kOver = kMostEdits + 1;
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > kMostEdits) return kOver;
  constexpr int kMaxLength = 128;
  if (n > kMaxLength || m > kMaxLength) return a == b ? 0 : kOver;
  static thread_local std::array<std::array<int, kMaxLength + 1>, 3> rows;
  auto& twoBack = rows[0];
  auto& previous = rows[1];
  auto& current = rows[2];
  for (int j = 0; j <= m; ++j) previous[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= n; ++i) {
    int best = kOver;
    current[0] = i;
    for (int j = 1; j <= m; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      if (std::abs(i - j) > kMostEdits) {
        current[uj] = kOver;
        continue;
      }
      const int cost = a[static_cast<std::size_t>(i - 1)] == b[uj - 1] ? 0 : 1;
      int d = std::min({previous[uj] + 1, current[uj - 1] + 1, previous[uj - 1] + cost});
      if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[uj - 2] &&
          a[static_cast<std::size_t>(i - 2)] == b[uj - 1])
        d = std::min(d, twoBack[uj - 2] + 1);
      current[uj] = std::min(d, kOver);
      best = std::min(best, current[uj]);
    }
    if (best > kMostEdits) return kOver;
    std::swap(twoBack, previous);
    std::swap(previous, current);
  }
  return previous[static_cast<std::size_t>(m)];
}

bool shareOne(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (const std::string& x : a)
    if (std::find(b.begin(), b.end(), x) != b.end()) return true;
  return false;
}

// One letter apart in names of at least `shortest` letters.
bool oneLetterApart(std::string_view a, std::string_view b, std::size_t shortest) {
  return a.size() >= shortest && b.size() >= shortest && boundedEdits(a, b) <= 1;
}

bool isInitialOf(std::string_view initial, std::string_view name) {
  return initial.size() == 1 && !name.empty() && name.front() == initial.front();
}

// One name the same, the other a typo apart.
bool oneNameTypo(std::string_view aFirst, std::string_view aLast, std::string_view bFirst,
                 std::string_view bLast) {
  return (aFirst == bFirst && typoClose(aLast, bLast)) ||
         (aLast == bLast && typoClose(aFirst, bFirst));
}

}  // namespace

bool typoClose(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.size() < kShortestTypoName || b.size() < kShortestTypoName) return false;
  return boundedEdits(a, b) <= kMostEdits;
}

bool similarLastNames(std::string_view a, std::string_view b) {
  return typoClose(a, b) || oneLetterApart(a, b, 3);
}

bool differentPeople(const MatchProfile& a, const MatchProfile& b) {
  if (shareOne(a.emails, b.emails) || shareOne(a.phones, b.phones)) return false;
  return (!a.postalCode.empty() && !b.postalCode.empty() && a.postalCode != b.postalCode) ||
         (!a.phones.empty() && !b.phones.empty()) || (!a.emails.empty() && !b.emails.empty());
}

bool compatibleFirstNames(std::string_view a, std::string_view b) {
  return a.empty() || b.empty() || isInitialOf(a, b) || isInitialOf(b, a) || typoClose(a, b) ||
         oneLetterApart(a, b, 4);
}

MatchReason samePerson(const MatchProfile& a, const MatchProfile& b) {
  if (shareOne(a.emails, b.emails)) return MatchReason::kEmail;
  const bool bothNamed = !a.last.empty() && !b.last.empty();
  const bool firstCompatible =
      compatibleFirstNames(a.first, b.first) ||
      (!a.last.empty() && compatibleFirstNames(a.first, b.last) && similarLastNames(a.last, b.first));
  const bool sharedPhone = shareOne(a.phones, b.phones);
  if (firstCompatible && sharedPhone) return MatchReason::kPhone;
  if (differentPeople(a, b)) return MatchReason::kNone;
  if (bothNamed && !a.first.empty() && a.nameTokens == b.nameTokens) return MatchReason::kName;
  if (bothNamed && !a.first.empty() && !b.first.empty() &&
      (oneNameTypo(a.first, a.last, b.first, b.last) ||
       oneNameTypo(a.first, a.last, b.last, b.first)))
    return MatchReason::kTypo;
  if (bothNamed && firstCompatible && !a.street.empty() && a.street == b.street &&
      !a.postalCode.empty() && a.postalCode == b.postalCode && similarLastNames(a.last, b.last))
    return MatchReason::kAddress;
  return MatchReason::kNone;
}

}  // namespace venra::duplicates
