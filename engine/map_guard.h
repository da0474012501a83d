#pragma once
// Copies into and out of the shared memory maps of the database files and the journal. Another
// program may cut such a file short while it is mapped (a backup tool, "> adrdaten.dt"), and an
// I/O error (a USB stick pulled, a network folder gone) may leave a page unreadable: the fault
// (SIGBUS) a copy then meets becomes a failed copy, which the engine reports and undoes like any
// failed read or write, never a signal that ends the program. Faults outside these copies are
// left to whatever handled them before.

#include <cstddef>

namespace venra::engine {

// memcpy(to, from, length) where either side may lie in a file's map. false when the map
// faulted; what was copied before the fault is then unknown.
bool copyGuarded(void* to, const void* from, size_t length);

}  // namespace venra::engine
