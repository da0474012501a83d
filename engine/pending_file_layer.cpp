// Placeholders until the database-level file operations exist; each fails.
#include "engine/bt.h"

int16_t btCreate(const char*, int16_t, const KeySpec*, int16_t) { return -1; }
int16_t btOpen(const char*) { return -1; }
int16_t btClose(int16_t) { return -1; }
int16_t btSync(int16_t) { return -1; }
const char* btErrorText() { return ""; }
