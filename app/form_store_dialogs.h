#pragma once
// The dialogs the main form opens that move the store's current record and read other records
// into the record buffer: the record list, the export, the import and the vCard exchange. The program wires them
// where they live; one left empty is not opened.

#include <functional>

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
};

}  // namespace venra::app
