#include "engine/bt_schema.h"

#include "engine/database_table.h"
#include "engine/engine_limits.h"
#include "engine/engine_state.h"

namespace venra::engine {
static_assert(sizeof(BtSchema::keys) / sizeof(KeySpec) == kMaxIndices);
}  // namespace venra::engine

int16_t btSchema(int16_t handle, BtSchema* schema) {
  using namespace venra::engine;
  enterOperation("btSchema", false);
  Database* db = checkHandle(handle);
  if (db == nullptr || schema == nullptr) return -1;
  *schema = BtSchema{};
  schema->recordSize = recordSizeOf(*db);
  schema->keyCount = db->keyCount;
  for (int k = 0; k < db->keyCount && k < kMaxIndices; ++k) schema->keys[k] = db->keys[k];
  return 1;
}
