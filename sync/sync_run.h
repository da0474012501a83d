#pragma once
// One synchronisation run between the address database and a CardDAV address book:
//   1. recovery: links and deletions an interrupted run left half done are settled;
//   2. listing: what changed on the server (sync-collection, or all ETags by PROPFIND);
//   3. downloads: new and changed server contacts, fetched in batches; a contact changed on
//      both sides is merged field by field against what the last run agreed on; a field
//      changed on both sides to different values is a conflict: the server's value stands,
//      the local version is kept as a second record (uploaded as a contact of its own);
//   4. deletions both ways; a change on one side wins over a deletion on the other;
//   5. uploads of new and changed records (PUT with If-None-Match: * / If-Match): the server's
//      card as last seen with only the changed fields' properties written into it (and the
//      picture as PHOTO when it changed here; a photo changed there comes down); a card
//      changed meanwhile (412) is fetched, merged and sent again, a few times at most; an
//      upload that did not happen fails the run.
// Each step is journalled in the state database before it is carried out, so a run stopped
// anywhere (cancel, failure, a killed process) changes nothing inconsistently and the next run
// continues. Catalogue records are never synchronised.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/vcard.h"
#include "sync/contact_codec.h"
#include "sync/http_types.h"

namespace venra::sync {

struct SyncSummary {
  bool ok = false;
  bool cancelled = false;
  std::string message;  // German, UTF-8: what happened, for the user
  int uploaded = 0;
  int downloaded = 0;
  int deletedHere = 0;
  int deletedOnServer = 0;
  int merged = 0;      // contacts changed here and there in different fields: both kept
  int unreadable = 0;  // server cards that could not be read (left alone)
  std::vector<std::string> conflicts;  // names of the contacts changed on both sides
};

struct SyncHooks {
  // Progress: what is being done, how many of how many.
  std::function<void(const std::string& phase, int done, int total)> progress;
  // A local record was deleted by the run (its picture file goes with it).
  std::function<void(int32_t recordNumber)> recordDeleted;
  // The local version of a conflict was kept as record `copy` (its picture goes with it).
  std::function<void(int32_t original, int32_t copy)> recordCopied;
  // Pictures both ways: the record's picture as PNG (nothing without one); a card's photo
  // stored as the record's picture (nothing: the record's picture goes), false when it could
  // not be. Without them pictures stay where they are.
  std::function<std::optional<exchange::VcardPicture>(int32_t recordNumber)> pictureOf;
  std::function<bool(int32_t recordNumber, const std::optional<exchange::VcardPicture>& photo)>
      storePicture;
};

// Runs against the address database `handle` in the working folder (the state database lies
// beside it) and the address (collection, principal or server root) `address`.
// options: the field labels of the settings block, by which the vCard mapping names fields,
// and the matchcode of server contacts without categories.
SyncSummary runSync(int16_t handle, const std::string& address, Transport transport,
                    const SyncOptions& options, const SyncHooks& hooks = {});

}  // namespace venra::sync
