#pragma once
// The text store beside the address database: a database of our own engine ("adrtext" in the
// address database's folder) with an entry for each record whose Unicode text Windows-1252
// cannot hold. A store is tied to the handle of the address database it belongs to; every call
// takes that data handle. Without a tied store every read falls back to the record's own text.
//
// Saves keep both files consistent through a kill at any point: the entry for the new record
// bytes is committed before the record, entries for other bytes are dropped after it, and an
// entry is only ever used for the exact record bytes it was saved with.

#include <cstdint>
#include <string>

#include "app/address_record.h"
#include "unitext/address_text.h"

namespace venra::unitext {

// The text store's base name for an address database's base name: "adrtext" in its folder.
std::string textStoreBaseName(const char* dataBaseName);

// Opens the text store beside the database opened as dataHandle from dataBaseName, creating it
// when it is not there yet (a database of the old kind), and ties it to dataHandle. 1 success,
// -1 failure (the address book then works on the records' own text; saves of text that does
// not fit Windows-1252 fail).
int16_t textStoreAttach(int16_t dataHandle, const char* dataBaseName);
// Commits and closes the store tied to dataHandle (before or after the data handle's close).
void textStoreDetach(int16_t dataHandle);
// The engine handle of the store tied to dataHandle, 0 when none.
int16_t textStoreHandle(int16_t dataHandle);

// Ties the store for as long as the object lives (tools and tests that open with btOpen).
class TextStoreAttachment {
 public:
  TextStoreAttachment(int16_t dataHandle, const char* dataBaseName)
      : handle_(dataHandle), result_(textStoreAttach(dataHandle, dataBaseName)) {}
  ~TextStoreAttachment() { textStoreDetach(handle_); }
  TextStoreAttachment(const TextStoreAttachment&) = delete;
  TextStoreAttachment& operator=(const TextStoreAttachment&) = delete;
  int16_t result() const { return result_; }

 private:
  int16_t handle_;
  int16_t result_;
};

// The Unicode text of the record stored under number (btRecNum): its entry when one matches the
// record's bytes, else the record's own Windows-1252 text.
AddressText recordText(int16_t dataHandle, int32_t number, const app::AddressRecord& record);
// The same for the data handle's current record (the one the last cursor step read).
AddressText currentRecordText(int16_t dataHandle, const app::AddressRecord& record);

// Saving a record together with its text. `record` holds the bytes to store, normally
// renderText(text, record) of the same text; an entry is kept only when the record cannot hold
// the text. Results as the engine's: 1 success; 0 or -1 failure with nothing changed (the
// record's own operation refused, or the text store could not be written: btErrorText tells).
//
// btAdd and its entry; with commit, both are on disk on success.
int16_t addWithText(int16_t dataHandle, const app::AddressRecord& record, const AddressText& text,
                    bool commit = true);
// The commit of a run of uncommitted addWithText calls: the text store first, then the records.
int16_t commitWithText(int16_t dataHandle);
// btWrite over the current record, with its entry, committed.
int16_t rewriteWithText(int16_t dataHandle, const app::AddressRecord& record,
                        const AddressText& text);
// btDelete of the current record, committed, and then its entries.
int16_t deleteWithText(int16_t dataHandle);

}  // namespace venra::unitext
