#pragma once
// The dialogs the main form opens that move the store's current record and read other records
// into the record buffer: the record list, the export and the import. The program wires them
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
};

}  // namespace venra::app
