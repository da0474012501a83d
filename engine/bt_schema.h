#pragma once
// What an open database is made of, for callers that must check they opened the database they
// expect before they read a record into a buffer of their own size.

#include <cstdint>

#include "engine/bt.h"

struct BtSchema {
  int16_t recordSize = 0;
  int16_t keyCount = 0;
  KeySpec keys[10] = {};  // keys[0 ... keyCount - 1]
};

// The open database's record size and key definitions: 1; -1 bad handle (error text as for
// every operation with a handle).
int16_t btSchema(int16_t handle, BtSchema* schema);
