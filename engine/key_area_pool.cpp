/*
 * Hands out zeroed key buffers that a pool in the engine state owns, so callers free none singly
 * and one release ends them all.
 */
#include "engine/key_area_pool.h"

#include <new>

#include "engine/engine_state.h"

namespace venra::engine {

uint8_t* takeKeyArea(size_t bytes) {
  auto& pool = engine().keyAreas;
  try {
    pool.push_back(std::make_unique<uint8_t[]>(bytes));  // value-initialised: zero bytes
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return pool.back().get();
}

void releaseKeyAreas() { engine().keyAreas.clear(); }

size_t keyAreasHeld() { return engine().keyAreas.size(); }

}  // namespace venra::engine
