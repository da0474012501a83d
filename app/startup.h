#pragma once
// The address book's run: start-up in its fixed order, the message loop, and the shutdown that
// closes the database and stores the settings. Needs a QApplication.

#include <cstdint>
#include <functional>
#include <string>

#include "app/form_store_dialogs.h"

namespace venra::app {

struct StartOptions {
  // Where the single-instance lock lives; empty means the user's runtime directory.
  std::string instanceDirectory;
  // The dialogs of the folders above the form that it opens (the program's main hands them).
  StoreDialogs dialogs;
  // Run once the address database is open (handle 0 when it is not), before the form: what the
  // program's additions must finish or tidy before anything reads a record.
  std::function<void(int16_t handle)> afterOpen;
};

inline constexpr const char* kInstanceName = "venra";
inline constexpr const char* kCreateFailedText = "Adressendatei konnte nicht erstellt werden!";
// No folder of the user's own for the lock against a second copy: the program does not start.
inline constexpr const char* kNoLockPlaceText =
    "Venra startet nicht: Es gibt keinen gesch\xfctzten eigenen Ordner f\xfcr die Sperre gegen "
    "einen zweiten Programmstart.";

// A second start whose request to bring the running copy forward was not answered.
inline constexpr const char* kAlreadyRunsText = "Das Adressbuch l\xe4uft bereits.";

// Runs the program; returns its exit code (0 at once when another copy runs).
int runVenra(const StartOptions& options = {});

}  // namespace venra::app
