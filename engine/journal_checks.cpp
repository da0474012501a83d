// The rules that hold between a journal's state and the rest of it, checked at the entry of
// every journal step in debug and sanitizer builds: a broken one ends the program at once, with
// the rule, before it can leave files that no recovery puts back.
#include <cstdio>
#include <cstdlib>

#include "engine/journal.h"

namespace venra::engine {
namespace {

void require(bool rule, const char* what, const Journal& j) {
  if (rule) return;
  std::fprintf(stderr, "journal rule broken: %s (state %d, end %llu, interval start %llu)\n", what,
               static_cast<int>(j.state), static_cast<unsigned long long>(j.end),
               static_cast<unsigned long long>(j.intervalStart));
  std::abort();
}

}  // namespace

void journalCheckInvariants(const Journal& j) {
  using S = JournalState;
  require(j.intervalStart <= j.end && j.durableEnd <= j.end, "positions in order", j);
  if (j.state == S::Behind) return;  // refuses everything; nothing more is done with it
  const bool interval = journalInInterval(j);
  require(!interval || j.state != S::Idle, "an interval running is never idle", j);
  require(j.state != S::Redo && j.state != S::UndoDurable ? true : j.powerSafe,
          "redo and durable undo only power-safe", j);
  require(j.state != S::Undo && j.state != S::UndoCommit ? true : !j.powerSafe,
          "plain undo only process-safe", j);
  require(!interval || j.fd >= 0, "an interval has its journal file", j);
  require(j.state != S::Idle || (j.held.empty() && j.files.empty()),
          "between commits nothing held, no file touched", j);
  require(j.lastCommitted == 0 || j.intervalStart > 0, "kept commits lie before the interval", j);
  require(j.heldRedone <= j.held.size(), "no more framed than held", j);
  for (const auto& [role, file] : j.files) {
    require(file.lengthEntryEnd <= j.end + j.pending.size(), "a length entry is framed", j);
  }
}

}  // namespace venra::engine
