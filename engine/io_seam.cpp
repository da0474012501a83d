#include "engine/io_seam.h"

#include "engine/engine_state.h"

namespace venra::engine {

bool ioFrozen() {
  const IoSeam& seam = engine().seam;
  // With freezeAfter 3, three changes pass and the fourth is refused; -1 never freezes.
  return seam.freezeAfter >= 0 && seam.changes >= seam.freezeAfter;
}

bool ioTearsNext() {
  const IoSeam& seam = engine().seam;
  return seam.tornWrite && seam.freezeAfter >= 0 && seam.changes == seam.freezeAfter;
}

bool ioChange(IoKind kind, const std::string& file, uint64_t offset, bool growth,
              std::span<const uint8_t> bytes) {
  IoSeam& seam = engine().seam;
  if (seam.failOnce >= 0 && seam.changes == seam.failOnce) {
    seam.failOnce = -1;
    return false;
  }
  if (ioFrozen()) return false;
  ++seam.changes;
  if (seam.logging) {
    seam.log.push_back(IoEvent{kind, file, offset, growth, {}});
    if (seam.keepBytes) seam.log.back().bytes.assign(bytes.begin(), bytes.end());
  }
  return true;
}

bool ioSync(IoKind kind, const std::string& file) {
  IoSeam& seam = engine().seam;
  if (ioFrozen()) return false;
  // Syncs have their own count, so they do not bring the freeze closer.
  ++seam.syncs;
  if (seam.logging) seam.log.push_back(IoEvent{kind, file, 0, false, {}});
  return true;
}

}  // namespace venra::engine
