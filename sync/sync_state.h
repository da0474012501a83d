#pragma once
// The synchronisation's memory of the last run, a database of the record store engine beside
// the address database (base name `adrsync`). One entry per synchronised contact:
//
//   offset size  field
//        0   40  key, zero-terminated: "L" + record number (10 digits) for a contact linked to
//                an address record; "T" + record number + ":" + href hash for a record deleted
//                here whose deletion has not reached the server yet; "P" + href hash for a
//                server contact being added here; "!" for the one entry of the whole database
//       40    8  content hash of the record at the last sync, little-endian
//       48    4  record number, little-endian (0 while not known)
//       52  256  the contact's UID
//      308  512  the resource path (href) on the server; "!": the collection's address
//      820  512  the server's ETag; "": not uploaded yet; "!": the last sync token
//
// Texts of any length: a UID, href or ETag too long for its place goes, with the other two,
// into continuation records keyed "<key>~t0000", "<key>~t0001", ... (their places in the entry
// stay empty). What the last run agreed on for a linked contact (the server's card as it was
// then and the values of the record) lies in continuation records "<key>~c0000", ...
// A continuation record: key (40 bytes), payload length (4, little-endian), payload.
//
// Every change is committed (btSync) before the step it prepares is carried out, so a run that
// stops anywhere leaves a state the next run can finish from; an entry and its continuation
// records are committed together.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace venra::sync {

inline constexpr const char* kSyncDatabaseName = "adrsync";

enum class EntryKind : char { kLive = 'L', kTombstone = 'T', kPendingAdd = 'P', kMeta = '!' };

struct SyncEntry {
  EntryKind kind = EntryKind::kLive;
  int32_t recordNumber = 0;
  uint64_t hash = 0;
  std::string uid;
  std::string href;  // kMeta: the collection's address
  std::string etag;  // kMeta: the sync token
};

// What the last run agreed on for a linked contact: the server's card as it was then, byte
// for byte, and the texts of the record's fields and note then (UTF-8).
struct SyncBase {
  std::string card;
  std::vector<std::string> values;
  bool operator==(const SyncBase&) const = default;
};

inline constexpr std::size_t kUidBytes = 256;
inline constexpr std::size_t kHrefBytes = 512;
inline constexpr std::size_t kEtagBytes = 512;

// The entry's key as stored.
std::string entryKey(const SyncEntry& entry);
// Encoded entries are kSyncRecordSize bytes; decoding refuses a record whose key is unknown.
inline constexpr std::size_t kSyncRecordSize = 40 + 8 + 4 + kUidBytes + kHrefBytes + kEtagBytes;
std::vector<uint8_t> encodeEntry(const SyncEntry& entry);
std::optional<SyncEntry> decodeEntry(const std::vector<uint8_t>& bytes);

// The open state database; closed when this goes.
class SyncState {
 public:
  // Opens the database in the working folder, creating it when create is set and it is missing.
  // Nothing (with error set) when it cannot be opened.
  static std::optional<SyncState> open(bool create, std::string& error);
  SyncState(SyncState&& other) noexcept;
  SyncState& operator=(SyncState&&) = delete;
  ~SyncState();

  std::vector<SyncEntry> loadAll();
  // Inserts or replaces the entry of the same key. False on an engine failure.
  bool put(const SyncEntry& entry);
  // Removes the entry with its continuation records.
  bool remove(const SyncEntry& entry);
  // The stored entry with the key of `keyed`, if any.
  std::optional<SyncEntry> get(const SyncEntry& keyed);
  // What the last run agreed on for the entry of the key of `keyed`; nothing when not kept.
  std::optional<SyncBase> base(const SyncEntry& keyed);
  bool putBase(const SyncEntry& keyed, const SyncBase& base);
  // Makes the changes so far durable.
  bool commit();
  std::string error() const;

 private:
  explicit SyncState(int16_t handle) : handle_(handle) {}
  // The continuation records of a key and a stream ('t', 'c') as one text, and back.
  std::optional<std::string> readStream(const std::string& key, char stream);
  bool writeStream(const std::string& key, char stream, const std::string& bytes);
  bool dropStream(const std::string& key, char stream, std::size_t from = 0);
  int16_t handle_ = 0;
};

// Whether the working folder holds a state database (a run has happened here).
bool syncStateExists();

// Before the address book deletes record `recordNumber`: its link (if any) becomes a deletion
// for the server, committed. Nothing happens without a state database. False when the state
// could not be opened or written: the record must then stay (else a later record under the
// same number would be taken for it and uploaded over the contact).
bool noteLocalDelete(int32_t recordNumber);

// The UIDs of the server contacts linked to address records, by record number (the UID an
// exported card of the record carries). Empty without a state database.
std::map<int32_t, std::string> linkedUids();

}  // namespace venra::sync
