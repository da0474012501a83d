#include "engine/tools/check_command_line.h"

namespace venra::engine {

const std::string_view kCheckHelpText =
    "Aufruf: venra-check [--dump | --repair] DATENBANK\n"
    "Prüft, zeigt oder repariert eine Datenbank des Adressbuchs.\n"
    "\n"
    "  venra-check DATENBANK            prüft die Datenbank; Rückgabewert 0 nur, wenn sie\n"
    "                                   fehlerfrei ist\n"
    "  venra-check --dump DATENBANK     zeigt Dateiköpfe, Kopfsatz, Indexbäume und Freilisten\n"
    "  venra-check --repair DATENBANK   baut Indizes und Freiliste aus den Datensätzen neu auf\n"
    "  venra-check --help               zeigt diese Hilfe\n"
    "\n"
    "DATENBANK ist der Name der Datenbank ohne Endung, auch mit Ordner (zum Beispiel\n"
    "~/.local/share/venra/ADRESSEN). Beim Adressbuch wird der Textspeicher daneben mit\n"
    "geprüft und repariert. Solange ein anderes Programm die Datenbank geöffnet hat, wird\n"
    "nichts gelesen oder geändert.\n"
    "\n"
    "Rückgabewert: 0 fehlerfrei (oder erledigt), 1 Fehler gefunden oder Reparatur misslungen,\n"
    "2 falscher Aufruf.\n";

const std::string_view kCheckUsageText =
    "Aufruf: venra-check [--dump | --repair] DATENBANK\n"
    "Mehr dazu: venra-check --help\n";

CheckCommand parseCheckCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") return {CheckMode::kHelp, {}};
  if (arguments.size() == 1 && !arguments[0].empty() && arguments[0][0] != '-') {
    return {CheckMode::kCheck, std::string(arguments[0])};
  }
  if (arguments.size() == 2 && !arguments[1].empty()) {
    if (arguments[0] == "--dump") return {CheckMode::kDump, std::string(arguments[1])};
    if (arguments[0] == "--repair") return {CheckMode::kRepair, std::string(arguments[1])};
  }
  return {};
}

}  // namespace venra::engine
