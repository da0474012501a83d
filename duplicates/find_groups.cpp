#include "duplicates/find_groups.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>

#include "app/fnv_hash.h"
#include "duplicates/same_person.h"

namespace venra::duplicates {
namespace {

constexpr std::size_t kTypoKeyPart = 3;

// The hash of the key's kind and text, its two parts kept apart by a separator byte.
uint64_t keyHash(char kind, std::string_view a, std::string_view b = {}) {
  uint64_t h = app::fnv1a(std::string_view(&kind, 1));
  h = app::fnv1a(a, h);
  h = app::fnv1a("\xff", h);
  return app::fnv1a(b, h);
}

struct Keyed {
  uint64_t key;
  uint32_t index;
  bool operator<(const Keyed& other) const {
    return key != other.key ? key < other.key : index < other.index;
  }
};

void addTypoKeys(std::vector<Keyed>& keys, uint32_t index, char kind, std::string_view kept,
                 std::string_view varied) {
  if (kept.empty() || varied.size() < kShortestTypoName) return;
  keys.push_back({keyHash(kind, kept, varied.substr(0, kTypoKeyPart)), index});
  keys.push_back({keyHash(static_cast<char>(kind + 1), kept, varied.substr(varied.size() - kTypoKeyPart)),
                  index});
}

void addKeys(std::vector<Keyed>& keys, const MatchProfile& p, uint32_t index) {
  if (!p.nameTokens.empty()) keys.push_back({keyHash('n', p.nameTokens), index});
  for (const std::string& email : p.emails) keys.push_back({keyHash('e', email), index});
  for (const std::string& phone : p.phones) keys.push_back({keyHash('p', phone), index});
  // One kind for both orders, so that a name typed with first and last swapped meets its twin.
  addTypoKeys(keys, index, 't', p.first, p.last);
  addTypoKeys(keys, index, 't', p.last, p.first);
  if (!p.street.empty() && !p.postalCode.empty())
    keys.push_back({keyHash('a', p.street, p.postalCode), index});
}

// The groups as they grow. Two groups join only when no member of one is plainly another person
// than a member of the other: a record with a name and nothing else would otherwise chain every
// namesake of a large address book into one group.
class Groups {
 public:
  explicit Groups(std::span<const MatchProfile> profiles)
      : profiles_(profiles), parent_(profiles.size()), members_(profiles.size()) {
    std::iota(parent_.begin(), parent_.end(), 0u);
    for (uint32_t i = 0; i < members_.size(); ++i) members_[i] = {i};
  }
  uint32_t find(uint32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void join(uint32_t a, uint32_t b) {
    a = find(a);
    b = find(b);
    if (a == b || !compatible(members_[a], members_[b])) return;
    if (members_[a].size() < members_[b].size()) std::swap(a, b);
    parent_[b] = a;
    members_[a].insert(members_[a].end(), members_[b].begin(), members_[b].end());
    members_[b].clear();
    members_[b].shrink_to_fit();
  }

 private:
  bool compatible(const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) const {
    if (x.size() * y.size() > kLargestJoin) return false;
    for (uint32_t i : x)
      for (uint32_t j : y)
        if (differentPeople(profiles_[i], profiles_[j])) return false;
    return true;
  }
  static constexpr std::size_t kLargestJoin = 10'000;
  std::span<const MatchProfile> profiles_;
  std::vector<uint32_t> parent_;
  std::vector<std::vector<uint32_t>> members_;
};

}  // namespace

std::vector<std::vector<std::size_t>> findDuplicateGroups(std::span<const MatchProfile> profiles) {
  std::vector<Keyed> keys;
  keys.reserve(profiles.size() * 6);
  for (std::size_t i = 0; i < profiles.size(); ++i)
    addKeys(keys, profiles[i], static_cast<uint32_t>(i));
  std::sort(keys.begin(), keys.end());

  Groups groups(profiles);
  auto compare = [&](uint32_t a, uint32_t b) {
    if (a == b || groups.find(a) == groups.find(b)) return;
    if (samePerson(profiles[a], profiles[b]) != MatchReason::kNone) groups.join(a, b);
  };
  std::vector<uint32_t> members;
  for (std::size_t start = 0; start < keys.size();) {
    std::size_t end = start + 1;
    while (end < keys.size() && keys[end].key == keys[start].key) ++end;
    members.clear();
    for (std::size_t i = start; i < end; ++i) members.push_back(keys[i].index);
    if (members.size() > kWholeBlock) {
      // A large block in the order of its names, each compared with the next few: twins
      // spelled alike sort close together.
      std::sort(members.begin(), members.end(), [&profiles](uint32_t a, uint32_t b) {
        const MatchProfile &x = profiles[a], &y = profiles[b];
        return x.last != y.last ? x.last < y.last : x.first != y.first ? x.first < y.first : a < b;
      });
    }
    const std::size_t window = members.size() > kWholeBlock ? kWindow : members.size();
    for (std::size_t i = 0; i < members.size(); ++i)
      for (std::size_t j = i + 1; j < members.size() && j <= i + window; ++j)
        compare(members[i], members[j]);
    start = end;
  }

  std::map<uint32_t, std::vector<std::size_t>> byRoot;
  for (std::size_t i = 0; i < profiles.size(); ++i)
    byRoot[groups.find(static_cast<uint32_t>(i))].push_back(i);
  std::vector<std::vector<std::size_t>> out;
  for (auto& [root, members] : byRoot)
    if (members.size() > 1) out.push_back(std::move(members));
  return out;
}

}  // namespace venra::duplicates
