#include "exchange/vcard_commands.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/store.h"
#include "engine/bt.h"
#include "exchange/already_there.h"
#include "exchange/record_uid.h"
#include "exchange/rename_offer.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_pictures.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "platform/busy_run.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/safe_file.h"
#include "platform/saved_file_notice.h"
#include "unitext/address_text.h"
#include "unitext/text_store.h"

namespace venra::exchange {
namespace {

// vCard files are read whole; a larger one is refused.
constexpr std::size_t kMaxVcardFileBytes = std::size_t{256} << 20;

using app::kStatusPastEnd;
using app::MainForm;
using app::readForm;
using app::setPictureFlag;
using app::storeAddSilently;
using app::storeCommitSilently;
using app::storeFirst;
using app::storeNext;

constexpr int kVersion30Filter = 1;

void tell(const std::string& text, unsigned icon) {
  platform::messageBox(text, platform::kMbOk | icon);
}

// The arguments must match the placeholders of format, %zu for a std::size_t and %d for an int.
// The result holds at most 255 characters.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The synchronisation's UIDs by record number, read once for a whole export or import.
SyncedUid syncedUidsOf(const MainForm& form) {
  if (!form.storeDialogs.syncedUids) return {};
  auto uids =
      std::make_shared<const std::map<int32_t, std::string>>(form.storeDialogs.syncedUids());
  return [uids](int32_t number) {
    const auto found = uids->find(number);
    return found == uids->end() ? std::string() : found->second;
  };
}

// The card of a record, with its UID and the picture of its file when the record has one.
std::string cardOf(const AddressRecord& record, unitext::AddressText text, int32_t number,
                   const FieldLabels& labels, VcardVersion version, const SyncedUid& synced) {
  Contact contact;
  contact.record = record;
  contact.text = std::move(text);
  contact.uid = recordUid(number, record, synced);
  if (number > 0) contact.picture = recordPicturePng(number);
  return writeVcard(contact, labels, {version});
}

// Asks for the file and the version; nothing when the user cancelled.
struct ExportTarget {
  std::string path;
  VcardVersion version = VcardVersion::k40;
};
std::optional<ExportTarget> chooseExportFile(MainForm& form) {
  const std::optional<platform::ChosenFile> chosen =
      platform::saveFileDialog(form.dialog.get(), vcardExportRequest());
  if (!chosen || chosen->path.empty()) return std::nullopt;
  return ExportTarget{chosen->path, chosen->filterIndex == kVersion30Filter ? VcardVersion::k30
                                                                            : VcardVersion::k40};
}

void finishExport(const ExportTarget& target, const std::string& cards, std::size_t count) {
  if (!platform::writeWholeFile(target.path, cards)) {
    tell(kVcardWriteFailedText, platform::kMbIconExclamation);
    return;
  }
  platform::tellSavedFile(formatted(kVcardExportedText, count), target.path);
}

// Looks at the seventeen fields only: a record that holds nothing but a note counts as empty.
bool hasAnyField(const AddressRecord& record) {
  for (int n = 0; n < kAddressFieldCount; ++n)
    if (!fieldText(record, n).empty()) return true;
  return false;
}

}  // namespace

platform::OpenFileRequest vcardExportRequest() {
  platform::OpenFileRequest request;
  request.title = "vCard exportieren";
  request.filters = {{"vCard 4.0 (*.vcf)", "*.vcf"}, {"vCard 3.0 (*.vcf)", "*.vcf"}};
  request.filterIndex = 0;
  request.defaultSuffix = "vcf";
  request.mustExist = false;
  return request;
}

platform::OpenFileRequest vcardImportRequest() {
  platform::OpenFileRequest request;
  request.title = "vCard importieren";
  request.filters = {{"vCard-Datei (*.vcf)", "*.vcf;*.vcard"}, {"Alle Dateien (*.*)", "*.*"}};
  request.filterIndex = 0;
  request.defaultSuffix = "vcf";
  request.mustExist = true;
  return request;
}

// The shown address: the form's fields with the note of the shown record; its picture when the
// form shows the store's current record.
void exportShownVcard(MainForm& form) {
  AddressRecord stored{};
  const int32_t number = btRecNum(form.storeHandle, &stored);
  readForm(form);
  const AddressRecord shown = form.record;
  if (!hasAnyField(shown) || !exportableAsVcard(shown)) {
    tell(kVcardNoShownRecordText, platform::kMbIconExclamation);
    return;
  }
  const std::optional<ExportTarget> target = chooseExportFile(form);
  if (!target) return;
  const bool current = number > 0 && std::string_view(stored.nameKey, sizeof stored.nameKey) ==
                                         std::string_view(shown.nameKey, sizeof shown.nameKey);
  platform::WaitCursor wait;
  finishExport(*target,
               cardOf(shown, form.text, current ? number : 0, fieldLabelsOf(form.settings.block),
                      target->version, syncedUidsOf(form)),
               1);
}

// Every address in the order of the selected index; no matchcode catalogue record.
void exportAllVcards(MainForm& form) {
  if (btCount(form.storeHandle) <= 0) {
    tell(kVcardNoRecordsText, platform::kMbIconExclamation);
    return;
  }
  const std::optional<ExportTarget> target = chooseExportFile(form);
  if (!target) return;
  platform::WaitCursor wait;
  const FieldLabels labels = fieldLabelsOf(form.settings.block);
  const SyncedUid synced = syncedUidsOf(form);
  std::string cards;
  std::size_t count = 0;
  AddressRecord& record = form.record;
  if (storeFirst(form.storeHandle, record) == 1) {
    while (btStatus() != kStatusPastEnd) {
      const int32_t number = btRecNum(form.storeHandle, nullptr);
      if (exportableAsVcard(record)) {
        cards += cardOf(record, unitext::currentRecordText(form.storeHandle, record), number,
                        labels, target->version, synced);
        ++count;
      }
      // A step that does not move (a record that cannot be read) ends the walk.
      storeNext(form.storeHandle, record);
      if (btStatus() != kStatusPastEnd && btRecNum(form.storeHandle, nullptr) == number) break;
    }
  }
  finishExport(*target, cards, count);
}

void importVcards(MainForm& form) {
  const std::optional<std::string> chosen =
      platform::openFileDialog(form.dialog.get(), vcardImportRequest());
  if (!chosen || chosen->empty()) return;
  const std::optional<std::string> bytes = platform::readWholeFile(*chosen, kMaxVcardFileBytes);
  if (!bytes) {
    tell(kVcardReadFailedText, platform::kMbIconExclamation);
    return;
  }
  const std::size_t cards = countVcards(*bytes);
  if (cards == 0) {
    tell(kVcardNoCardsText, platform::kMbIconExclamation);
    return;
  }
  if (platform::messageBox(formatted(kVcardCardsFoundText, cards),
                           platform::kMbYesNo | platform::kMbIconQuestion) != platform::kIdYes)
    return;

  const int16_t handle = form.storeHandle;
  // E-mail addresses, mobile numbers and websites get fields of their own where the user wants.
  if (!offerFieldNames(form.settings, handle,
                       vcardWantedNames(*bytes, fieldLabelsOf(form.settings.block)))
           .empty())
    app::setFieldLabels(form, 0, app::kLastFieldLabelEntry);
  // What is here already: every record and the UID its card carries.
  AlreadyThere known(RecordParts::all());
  const SyncedUid synced = syncedUidsOf(form);
  known.addStore(handle, [&synced](const AddressRecord& record, int32_t number) {
    return recordUid(number, record, synced);
  });
  // The cards are committed, power-safe, each time the windows repaint: a lost machine costs at
  // most the cards since, and the count told is durable.
  std::size_t handed = 0, added = 0, skipped = 0;
  int replaced = 0;  // values with stand-ins in cards whose text could not be kept
  bool failed = false, cancelled = false;
  VcardReadResult read;
  {
    platform::BusyRun busy(form.dialog.get());
    busy.allowCancel();
    const auto commit = [&] {
      if (storeCommitSilently(handle) != 1) return false;
      added = handed;
      return true;
    };
    const auto addCard = [&](Contact& contact, std::size_t consumed) {
      if (busy.cancelled()) {
        cancelled = true;
        return false;
      }
      // The record holds the card's text as Windows-1252 can spell it; the text itself, every
      // character of it, is kept beside the record.
      if (contact.text) unitext::renderText(*contact.text, contact.record);
      if (known.hasUid(contact.uid) || known.hasRecord(contact.record)) {
        ++skipped;
        return true;
      }
      const bool picture = contact.picture && isReadablePicture(*contact.picture);
      setPictureFlag(contact.record, picture ? 1 : 0);
      form.record = contact.record;
      failed = (contact.text ? storeAddSilently(handle, form.record, *contact.text)
                             : storeAddSilently(handle, form.record)) != 1;
      if (failed) return false;
      known.add(contact.record, contact.uid);
      if (!contact.text) replaced += contact.replacedValues;
      ++handed;
      if (picture) {
        // A picture's file is named by its record's number: the record is committed first.
        const int32_t number = btRecNum(handle, nullptr);
        failed = !commit();
        if (failed) return false;
        storeRecordPicture(*contact.picture, number);
      }
      if (busy.due()) {
        failed = !commit();
        if (failed) return false;
        busy.progress(static_cast<int64_t>(consumed), static_cast<int64_t>(bytes->size()));
        busy.pump();
      }
      return true;
    };
    read = readVcardsEach(*bytes, fieldLabelsOf(form.settings.block), addCard);
    if (!failed) failed = !commit();
  }
  if (failed) tell(app::kAddFailedText, platform::kMbIconExclamation);
  std::string summary = cancelled ? std::string(kVcardCancelledText) : std::string();
  summary += formatted(kVcardImportedText, added);
  if (skipped > 0) summary += formatted(kVcardAlreadyThereText, skipped);
  if (read.skippedWithoutName > 0) summary += formatted(kVcardSkippedText, read.skippedWithoutName);
  if (read.cutValues > 0) summary += formatted(kVcardCutText, read.cutValues);
  if (replaced > 0) summary += formatted(kVcardReplacedText, replaced);
  tell(summary, platform::kMbIconInformation);
}

}  // namespace venra::exchange
