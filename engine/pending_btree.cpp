// Placeholders until the search, cursor, record and index operations exist; each fails.
#include "engine/bt.h"

// Arguments are unnamed because none is looked at: -1 comes back whatever the handle, and a buffer
// passed in stays as it was.
int16_t btAdd(int16_t, const void*) { return -1; }
int16_t btRead(int16_t, void*) { return -1; }
int16_t btFind(int16_t, void*) { return -1; }
int16_t btWrite(int16_t, const void*) { return -1; }
int16_t btStart(int16_t, void*) { return -1; }
int16_t btEnd(int16_t, void*) { return -1; }
int16_t btNext(int16_t, void*) { return -1; }
int16_t btPrev(int16_t, void*) { return -1; }
int16_t btDelete(int16_t) { return -1; }
int16_t btSelect(int16_t, int16_t) { return -1; }
int16_t btDelInx(int16_t, int16_t) { return -1; }
int16_t btAddInx(int16_t, int16_t, int16_t, int16_t) { return -1; }
int32_t btCount(int16_t) { return -1; }
int32_t btRecNum(int16_t, void*) { return -1; }
// The one result here that is not -1; it takes no handle and changes nothing.
int16_t btStatus() { return 0; }
