#pragma once
// The record store engine's public interface: databases of fixed-size records in one data file
// with one B-tree index file per index. Results: 1 success; 0 an expected outcome (not found,
// no current record, ...); -1 a bad handle or a file or consistency failure. btErrorText() tells
// the last failure as "operation: message".

#include <cstdint>

struct KeySpec {
  int16_t offset;
  int16_t length;
};
// keys: array ended by an entry with a negative offset
int16_t btCreate(const char* baseName, int16_t recordSize, const KeySpec* keys, int16_t duplicates);
int16_t btOpen(const char* baseName);
int16_t btClose(int16_t handle);
int16_t btSync(int16_t handle);
int16_t btAdd(int16_t handle, const void* record);
int16_t btRead(int16_t handle, void* record);
int16_t btFind(int16_t handle, void* record);
int16_t btWrite(int16_t handle, const void* record);
int16_t btStart(int16_t handle, void* record);
int16_t btEnd(int16_t handle, void* record);
int16_t btNext(int16_t handle, void* record);
int16_t btPrev(int16_t handle, void* record);
int16_t btDelete(int16_t handle);
int16_t btSelect(int16_t handle, int16_t keyNum);
int16_t btDelInx(int16_t handle, int16_t keyNum);
int16_t btAddInx(int16_t handle, int16_t offset, int16_t length, int16_t unused);
int32_t btCount(int16_t handle);
int32_t btRecNum(int16_t handle, void* record);  // record may be nullptr
int16_t btStatus();
const char* btErrorText();
