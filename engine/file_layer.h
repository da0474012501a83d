#pragma once
// The file operations on the 30 file slots: data and index files made of a FileHeader and
// fixed-size records numbered from 1. They report nothing; the calling bt operation chooses the
// message. A slot number is 0 ... 29; every operation fails on a slot that is out of range or free.

#include <cstdint>

#include "engine/engine_state.h"

namespace venra::engine {

// Creates a file holding only its header (not left open). size: record size, or key length
// without the sequence number; kind: kFileKindData or kFileKindIndex. 0; -1 when the file exists,
// cannot be made, the name does not fit the name field, or an index with duplicates has size > 57.
int16_t lioCreate(const char* name, int16_t size, int16_t kind, int16_t duplicates);
// Opens a file into the first free slot: the slot number; -1 when all slots are taken, the file
// cannot be opened, its header is short or carries the modified mark, or the header is not
// consistent with itself and the file's length.
int16_t lioOpen(const char* name);
// lioFlush, then closes the file and frees the slot. 0; -1 (the slot stays open when the flush
// failed).
int16_t lioClose(int16_t slot);
// Closes the slot's file without writing anything, drops its nodes from the cache and frees
// the slot (after a failed close; the file keeps its modified mark).
void lioDiscard(int16_t slot);
// Forgets what the slot holds in memory (its cached and copied nodes, cursor, counters) and
// loads its counters again from the file's header, after the file was put back to its last
// commit. 0; -1 when the header is missing, marked or unsound.
int16_t lioReload(int16_t slot);
// Index file: writes back and empties the whole node cache first. Then stores the slot's name,
// free list head, counts, root and last sequence number in the file's header and clears its
// modified mark. 0; -1.
int16_t lioFlush(int16_t slot);
// Reads record n (1 ... the file's records). The record bytes when read in full; 0.
int32_t lioRead(int16_t slot, int32_t n, void* buffer);
// Writes record n (1 ... 16 777 215); the first write after an open or flush first sets the
// modified mark on disk. The record bytes when written in full; 0. Writing past the last record
// extends the file.
int32_t lioWrite(int16_t slot, int32_t n, const void* buffer);
// A record number for a new record: the free list head when the list is not empty, else one past
// the records in use. Raises the node-allocated flag. -1 when the head cannot be read, or the
// number would exceed 16 777 215.
int32_t lioAlloc(int16_t slot);
// Releases record n onto the free list: its first 4 bytes the old head (little-endian), then
// zero bytes. Data file: written at once; index file: through the node cache. 0; -1.
int16_t lioFree(int16_t slot, int32_t n);
// Data file: records in use (header record included); index file: number of keys. -1 on a bad slot.
int32_t lioCount(int16_t slot);

// The open slot, or nullptr when slot is out of range or free.
FileSlot* openSlot(int16_t slot);
// Accessors; 0 on a bad slot.
int32_t lioRecordBytes(int16_t slot);
int16_t lioKeyLength(int16_t slot);
int16_t lioDuplicates(int16_t slot);
bool lioIsEmpty(int16_t slot);

}  // namespace venra::engine
