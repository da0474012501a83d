#pragma once
// The store layer between the address book and the record store engine: one engine call per
// operation, a plain result (1 success, 0 failure; storeOpen gives the handle), and the German
// message box for the failures the user is told about. No caller shows a database message of
// its own. The record argument is the record buffer or one of the form's scratch buffers.

#include <cstdint>

#include "app/address_record.h"
#include "app/cursor_status.h"
#include "unitext/address_text.h"

namespace venra::app {

// The messages, exactly as the user sees them (Windows-1252 bytes).
inline constexpr const char* kOpenFailedText =
    "Datei konnte nicht ge\xf6"
    "ffnet werden!";
inline constexpr const char* kCloseFailedText = "Datei konnte nicht geschlossen werden!";
inline constexpr const char* kAddFailedText = "Datensatz konnte nicht gespeichert werden!";
inline constexpr const char* kRewriteFailedText =
    "Der Datensatz konnte nicht ueberschrieben werden!";
inline constexpr const char* kDeleteFailedText = "Datensatz konnte nicht geloescht werden";
inline constexpr const char* kEndReachedText = "Dateiende!";
inline constexpr const char* kStartReachedText = "Dateianfang!";
inline constexpr const char* kFirstFailedText = "Dateianfang ?";
inline constexpr const char* kLastFailedText = "Dateiende ?";

// btOpen: the handle; the text store beside the database (unitext/text_store.h) is tied to it. 0 on
// failure, with the message unless the data file is missing. A database that is not the address
// database (record size, indices, keys) is closed again and refused with the same message.
int16_t storeOpen(const char* baseName);
// btClose, with the text store tied to the handle.
int16_t storeClose(int16_t handle);
// btAdd, then btSync; success only when both succeed (the record is then on disk).
int16_t storeAdd(int16_t handle, const AddressRecord& record);
// The same with the record's Unicode text (record: its rendering, unitext::renderText): the text
// is kept beside the record when the record cannot hold it; both are on disk on success.
int16_t storeAdd(int16_t handle, const AddressRecord& record, const unitext::AddressText& text);
// For a run of adds that tells a failure in its own words (the import): btAdd alone, and btSync
// alone, each 1 or 0 without a message. What was added since the last commit is lost when the
// commit fails.
int16_t storeAddSilently(int16_t handle, const AddressRecord& record);
int16_t storeAddSilently(int16_t handle, const AddressRecord& record,
                         const unitext::AddressText& text);
// Commits the text store, then the records.
int16_t storeCommitSilently(int16_t handle);
// btWrite over the current record, then btSync; success only when both succeed.
int16_t storeRewrite(int16_t handle, const AddressRecord& record);
int16_t storeRewrite(int16_t handle, const AddressRecord& record, const unitext::AddressText& text);
// btDelete of the current record, then btSync; success only when both succeed. Its Unicode
// text goes with it.
int16_t storeDelete(int16_t handle);
// btNext / btPrev. Past the end (start) the engine reads the last (first) record again and
// these report success; callers that must stop test btStatus(). Only a failed step with the
// status past the end (start) counts as failure, with its message.
int16_t storeNext(int16_t handle, AddressRecord& record);
int16_t storePrev(int16_t handle, AddressRecord& record);
// btStart / btEnd; fail with their message also on an empty database.
int16_t storeFirst(int16_t handle, AddressRecord& record);
int16_t storeLast(int16_t handle, AddressRecord& record);
// btRead (exact key) / btFind (first key not smaller); never a message.
int16_t storeRead(int16_t handle, AddressRecord& record);
int16_t storeFind(int16_t handle, AddressRecord& record);

}  // namespace venra::app
