#pragma once
// The dialogs the main form opens that move the store's current record and read other records
// into the record buffer: the record list, the export, the import, the vCard exchange and the
// synchronisation; and what the synchronisation is told before the form deletes a record. The
// program wires them where they live; one left empty is not opened.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/address_record.h"

namespace venra::app {

struct MainForm;

// Runs the dialog modally over the form. The list shows a picked record with showRecord.
using StoreDialog = std::function<void(MainForm&)>;

struct StoreDialogs {
  StoreDialog list;          // "LISTE", command 247
  StoreDialog exportDialog;  // "STEUERDATEI", command 500
  StoreDialog importDialog;  // "IMPORT", command 93
  // vCards: export the shown address (510), every address (511), import (512).
  StoreDialog vcardExportShown;
  StoreDialog vcardExportAll;
  StoreDialog vcardImport;
  StoreDialog sync;          // "SYNCHRONISIEREN", command 94
  StoreDialog serverExtras;  // "Weitere Angaben vom Server …", command 95
  StoreDialog quickSearch;   // "SCHNELLSUCHE", command 520; shows a chosen record with showRecord
  StoreDialog wastebasket;   // "Papierkorb …", command 530
  StoreDialog duplicates;    // "Doppelte Adressen …", command 531
  StoreDialog print;         // "DRUCKEN", command 540
  StoreDialog birthdays;     // "GEBURTSTAGE", command 541
  // Runs once after start-up, when the form is shown (the birthday reminder).
  StoreDialog atStart;
  // Told the number of a record the form is about to delete, before it is deleted (the
  // synchronisation notes the deletion for the server); false refuses the deletion.
  std::function<bool(int32_t recordNumber)> beforeDelete;
  // Runs a dialog that adds records (import, vCard import, synchronisation); empty: the dialog
  // alone. The program offers afterwards to merge what came in twice.
  std::function<void(MainForm&, const StoreDialog&)> runAdding;
  // Deletes record `number` of the open database (its stored bytes `stored`) and commits: the
  // program moves it into the wastebasket. Empty: the record and its picture are removed for
  // good. False when the record is where it was.
  std::function<bool(int16_t handle, int32_t number, const AddressRecord& stored)> deleteRecord;
  // The UIDs the synchronisation keeps for records, by record number: exported cards carry
  // them.
  std::function<std::map<int32_t, std::string>()> syncedUids;
};

}  // namespace venra::app
