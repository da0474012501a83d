#include "sync/tools/sync_command_line.h"

namespace venra::sync {

const std::string_view kSyncHelpText =
    "Aufruf: venra-sync ADRESSE BENUTZER\n"
    "Gleicht das Adressbuch im aktuellen Ordner einmal mit einem CardDAV-Adressbuch ab.\n"
    "\n"
    "  ADRESSE    die Adresse des Servers oder des Adressbuchs (https://…)\n"
    "  BENUTZER   der Benutzername beim Server\n"
    "  --help     zeigt diese Hilfe\n"
    "\n"
    "Das Passwort ist die erste Zeile der Standardeingabe. Ohne sie gilt das Passwort aus\n"
    "dem Schlüsselbund des Desktops; ein angegebenes Passwort wird dort aufbewahrt, wenn\n"
    "ein Schlüsselbund läuft. Kontakte ohne Kategorie erhalten den Matchcode, der im Dialog\n"
    "„Synchronisieren“ gewählt ist. Ausgegeben werden der Fortschritt (Sekunden, Schritt,\n"
    "erledigt/gesamt) und am Ende die Zusammenfassung.\n"
    "\n"
    "Rückgabewert: 0 erledigt, 1 misslungen (auch wenn eine Änderung den Server nicht\n"
    "erreicht hat), 2 falscher Aufruf.\n";

const std::string_view kSyncUsageText =
    "Aufruf: venra-sync ADRESSE BENUTZER  (Passwort auf der Standardeingabe)\n"
    "Mehr dazu: venra-sync --help\n";

SyncToolCommand parseSyncCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") return {SyncToolMode::kHelp, {}, {}};
  if (arguments.size() == 2 && !arguments[0].empty() && !arguments[0].starts_with("-")) {
    return {SyncToolMode::kRun, std::string(arguments[0]), std::string(arguments[1])};
  }
  return {};
}

}  // namespace venra::sync
