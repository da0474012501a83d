#include "engine/user_message.h"

#include <cctype>
#include <optional>
#include <vector>

namespace venra::engine {
namespace {

// The engine's texts and what the user reads for them. In a pattern "{}" stands for any text
// and "{n}" for a whole number; %1 ... %9 in the German text take them in order. A text that
// fills a "{}" is itself looked up (a file's label, a nested message) and kept when not found.
struct Message {
  std::string_view pattern;
  std::string_view german;
};

constexpr Message kMessages[] = {
    // What the database files are called in the lines below.
    {"data file", "Datendatei"},
    {"index {n}", "Index %1"},
    {"adrtext", "Textspeicher"},
    // Opening, creating and closing.
    {"no base name given", "Es ist kein Datenbankname angegeben."},
    {"base name too long (at most {n} characters)",
     "Der Datenbankname ist zu lang (höchstens %1 Zeichen)."},
    {"could not recover: {}", "Die Datenbank ließ sich nicht wiederherstellen: %1"},
    {"could not recover from {}", "Die Datenbank ließ sich aus %1 nicht wiederherstellen."},
    {"database is in use by another program",
     "Die Datenbank wird gerade von einem anderen Programm benutzt."},
    {"{} is a link or special file", "%1 ist ein Verweis oder eine besondere Datei."},
    {"could not open data file ({})", "Die Datendatei %1 lässt sich nicht öffnen."},
    {"could not open index file {}",
     "Die Indexdatei %1 lässt sich nicht öffnen oder passt nicht zur Datendatei."},
    {"bad number of indices ({n})", "Die Zahl der Indizes (%1) ist ungültig."},
    {"datasize too small. minSize=={n}", "Die Satzlänge ist zu klein (mindestens %1)."},
    {"could not create {} (already exists?)",
     "%1 lässt sich nicht anlegen (gibt es die Datei schon?)."},
    {"bad keysize for index {n} of {n}", "Die Schlüssellänge von Index %1 (%2) ist ungültig."},
    {"Key size is bad", "Die Schlüssellänge ist ungültig."},
    {"could not create index {}", "Die Indexdatei %1 lässt sich nicht anlegen."},
    {"could not open data file for index data update",
     "Die Datendatei lässt sich nicht zum Schreiben öffnen."},
    {"could not allocate HEADER", "Es ist nicht genug Speicher frei."},
    {"Header write failed", "Der Dateikopf ließ sich nicht schreiben."},
    {"fsys[] full!", "Es sind zu viele Datenbanken geöffnet."},
    {"could not read datasize", "Die Datendatei hat keinen lesbaren Dateikopf."},
    {"could not read header record (improper btCreate?"
     "?)",
     "Der Kopfsatz der Datendatei ist nicht lesbar."},
    {"out of memory", "Es ist nicht genug Speicher frei."},
    {"the last commit reaches the files at the next open",
     "Die letzten Änderungen werden beim nächsten Öffnen in die Dateien geschrieben."},
    {"a failed change could not be undone yet",
     "Eine misslungene Änderung ließ sich noch nicht zurücknehmen."},
    {"changes since the last commit undone after a failed write",
     "Ein Schreiben misslang; die Änderungen seit dem letzten Sichern sind zurückgenommen."},
    {"flush failure", "Die Daten ließen sich nicht auf den Datenträger schreiben."},
    {"file write failed", "Eine Datei ließ sich nicht schreiben."},
    // Indices.
    {"Maximum number of indices already defined", "Es gibt schon die größte Zahl von Indizes."},
    {"Could not create index '{}'", "Die Indexdatei %1 lässt sich nicht anlegen."},
    {"Could not open index '{}'", "Die Indexdatei %1 lässt sich nicht öffnen."},
    {"Could not read first record", "Der erste Satz ist nicht lesbar."},
    {"Key clash..cannot continue with build",
     "Zwei Sätze haben den gleichen Schlüssel: Der Index lässt sich nicht aufbauen."},
    {"Index number out of range (keyCount=={n})",
     "Diesen Index gibt es nicht (die Datenbank hat %1)."},
    {"Cannot delete the only index!", "Der einzige Index lässt sich nicht löschen."},
    {"index number is out of range", "Diesen Index gibt es nicht."},
    {"key given is out of range (0 <= keyNum < {n}",
     "Diesen Index gibt es nicht (die Datenbank hat %1)."},
    // Reading, searching and writing records.
    {"read failed on record #{n}", "Satz %1 ist nicht lesbar."},
    {"Could not read record #{n}", "Satz %1 ist nicht lesbar."},
    {"Search operation failed", "Die Suche ist misslungen."},
    {"Search partial failed (?"
     "?)",
     "Die Suche ist misslungen."},
    {"lioRead failed", "Ein Satz ist nicht lesbar."},
    {"key '{}' not found.", "Der Schlüssel '%1' ist nicht vorhanden."},
    {"Current record is undefined", "Es ist kein Satz gewählt."},
    {"could not allocate data record", "Für den Satz ist kein Platz in der Datendatei."},
    {"data write failed", "Der Satz ließ sich nicht schreiben."},
    {"could not insert key #{n}", "Der Schlüssel für Index %1 ließ sich nicht eintragen."},
    {"system error inserting '{}'", "Der Schlüssel '%1' ließ sich nicht eintragen."},
    {"old key returned wrong record number!", "Ein Index passt nicht zur Datendatei."},
    {"lioDelete failed", "Ein Schlüssel ließ sich nicht löschen."},
    {"Inconsistent keys. (failed on {n})", "Index %1 passt nicht zur Datendatei."},
    {"Indices out of sync", "Die Indizes passen nicht zur Datendatei."},
    {"Data file out of sync", "Die Datendatei passt nicht zu den Indizes."},
    {"Could not find key for data record", "Zum Satz fehlt sein Schlüssel im Index."},
    {"fd out of range ({n})", "Die Datenbanknummer %1 ist ungültig."},
    {"bad fd given ({n})", "Die Datenbanknummer %1 ist ungültig."},
    // The integrity check.
    {"no open database under handle {n}", "Unter Nummer %1 ist keine Datenbank geöffnet."},
    {"{}: the header record cannot be read", "%1: Der Kopfsatz ist nicht lesbar."},
    {"{}: the header record names {n} indices, the database has {n}",
     "%1: Der Kopfsatz nennt %2 Indizes, die Datenbank hat %3."},
    {"{}: the header record gives index {n} as ({n}, {n}), open is ({n}, {n})",
     "%1: Der Kopfsatz nennt für Index %2 (%3, %4), geöffnet ist (%5, %6)."},
    {"{}: the free list leads to record {n}, outside the file",
     "%1: Die Freiliste führt zu Satz %2 außerhalb der Datei."},
    {"{}: the free list reaches record {n} twice", "%1: Die Freiliste erreicht Satz %2 zweimal."},
    {"{}: node {n} is in the tree and free", "%1: Knoten %2 ist im Baum und zugleich frei."},
    {"{}: released record {n} cannot be read", "%1: Der freie Satz %2 ist nicht lesbar."},
    {"{}: released record {n} holds data after its link",
     "%1: Der freie Satz %2 enthält noch Daten."},
    {"{}: key {n} is not above the key before it",
     "%1: Schlüssel %2 steht nicht hinter dem Schlüssel davor."},
    {"{}: key {n} has a sequence number above the last one given out",
     "%1: Schlüssel %2 hat eine höhere Folgenummer als die zuletzt vergebene."},
    {"{}: the tree is deeper than {n} levels", "%1: Der Baum ist tiefer als %2 Ebenen."},
    {"{}: a child points to node {n}, outside the file",
     "%1: Ein Verweis führt zu Knoten %2 außerhalb der Datei."},
    {"{}: node {n} is reached twice", "%1: Knoten %2 wird zweimal erreicht."},
    {"{}: node {n} cannot be read (or holds more than 14 keys)",
     "%1: Knoten %2 ist nicht lesbar (oder hat mehr als 14 Schlüssel)."},
    {"{}: node {n} holds {n} keys (the root needs 1 ... 14)",
     "%1: Knoten %2 hat %3 Schlüssel (die Wurzel braucht 1 bis 14)."},
    {"{}: node {n} holds {n} keys (a node below the root needs 7 ... 14)",
     "%1: Knoten %2 hat %3 Schlüssel (ein Knoten unter der Wurzel braucht 7 bis 14)."},
    {"{}: node {n} mixes empty and filled children",
     "%1: Knoten %2 hat leere und belegte Verweise zugleich."},
    {"{}: leaf {n} lies at depth {n}, others at {n}",
     "%1: Blatt %2 liegt in Tiefe %3, andere in Tiefe %4."},
    {"{}: a key names record {n}, which is not a record in use",
     "%1: Ein Schlüssel nennt Satz %2, der nicht belegt ist."},
    {"{}: record {n} has more than one entry", "%1: Satz %2 hat mehr als einen Eintrag."},
    {"{}: the entry of record {n} does not hold the record's key",
     "%1: Der Eintrag von Satz %2 enthält nicht den Schlüssel des Satzes."},
    {"{}: record {n} has no entry", "%1: Satz %2 hat keinen Eintrag."},
    {"{}: record {n} cannot be read", "%1: Satz %2 ist nicht lesbar."},
    {"{}: {n} records in use, but {n} user records and the header record",
     "%1: %2 Sätze belegt, aber %3 Datensätze und der Kopfsatz."},
    {"{}: its file is not open", "%1: Die Datei ist nicht geöffnet."},
    {"{}: the tree holds {n} keys, the file says {n}",
     "%1: Der Baum hat %2 Schlüssel, die Datei nennt %3."},
    {"{}: the tree has {n} nodes, the file says {n} in use",
     "%1: Der Baum hat %2 Knoten, die Datei nennt %3 belegte."},
    {"{}: node {n} is neither in the tree nor free", "%1: Knoten %2 ist weder im Baum noch frei."},
    {"{n} more problems", "%1 weitere Probleme"},
    // The check of the address database's text store.
    {"{}: not open", "%1: nicht geöffnet."},
    {"{}: entry {}: does not decode", "%1: Eintrag %2 ist nicht lesbar."},
    {"{}: entry {}: its record is gone", "%1: Eintrag %2 gehört zu einem gelöschten Satz."},
    {"{}: entry {}: its record changed", "%1: Eintrag %2 passt nicht mehr zu seinem Satz."},
    {"{}: {n} stale or broken entries dropped",
     "%1: %2 veraltete oder beschädigte Einträge entfernt."},
    {"{}: {n} entries, {n} stale, {n} broken", "%1: %2 Einträge, %3 veraltet, %4 beschädigt."},
};

constexpr std::string_view kUnknown = "Die Datenbank meldet einen unerwarteten Fehler.";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether text matches pattern as a whole; the filled places are appended to parts.
bool matches(std::string_view pattern, std::string_view text, std::vector<std::string>& parts) {
  if (pattern.empty()) return text.empty();
  if (pattern.starts_with("{n}")) {
    size_t end = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t first = end;
    while (end < text.size() && isDigit(text[end])) ++end;
    if (end == first) return false;
    parts.emplace_back(text.substr(0, end));
    if (matches(pattern.substr(3), text.substr(end), parts)) return true;
    parts.pop_back();
    return false;
  }
  if (pattern.starts_with("{}")) {
    const std::string_view rest = pattern.substr(2);
    for (size_t length = 0; length <= text.size(); ++length) {
      // The text after the place must start with the pattern's next literal character.
      if (!rest.empty() && rest[0] != '{' &&
          (length == text.size() || text[length] != rest[0])) {
        continue;
      }
      parts.emplace_back(text.substr(0, length));
      if (matches(rest, text.substr(length), parts)) return true;
      parts.pop_back();
    }
    return false;
  }
  return !text.empty() && text[0] == pattern[0] &&
         matches(pattern.substr(1), text.substr(1), parts);
}

std::optional<std::string> lookUp(std::string_view text, int depth);

// The German text with its places filled (a filled place itself looked up once more).
std::string fill(std::string_view german, const std::vector<std::string>& parts, int depth) {
  std::string out;
  for (size_t i = 0; i < german.size(); ++i) {
    if (german[i] == '%' && i + 1 < german.size() && german[i + 1] >= '1' &&
        german[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(german[i + 1] - '1');
      if (n < parts.size()) out += lookUp(parts[n], depth + 1).value_or(parts[n]);
      ++i;
    } else {
      out += german[i];
    }
  }
  return out;
}

std::optional<std::string> lookUp(std::string_view text, int depth) {
  if (depth > 2) return std::nullopt;
  for (const Message& m : kMessages) {
    std::vector<std::string> parts;
    if (matches(m.pattern, text, parts)) return fill(m.german, parts, depth);
  }
  return std::nullopt;
}

// An error text's leading "<operation>: ", the name of the engine call that failed.
std::string_view withoutOperation(std::string_view text) {
  if (!text.starts_with("bt") && !text.starts_with("lio")) return text;
  size_t i = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0) ++i;
  return text.substr(i).starts_with(": ") ? text.substr(i + 2) : text;
}

}  // namespace

std::string userMessage(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return lookUp(withoutOperation(text), 0).value_or(std::string(kUnknown));
}

std::string userReport(std::string_view report) {
  std::string out;
  while (!report.empty()) {
    const size_t end = report.find('\n');
    const std::string_view line = report.substr(0, end);
    out += userMessage(line) + "\n";
    if (end == std::string_view::npos) break;
    report.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace venra::engine
