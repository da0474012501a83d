#pragma once
// Test peers of the synchronisation: a real Radicale server on 127.0.0.1 at a free port with a
// storage folder and an htpasswd user of its own, started and stopped by the test; a tiny
// hostile HTTP responder; program working folders ("machines") whose records a test changes
// and whose synchronisation runs as the command-line tool in its own process.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sync/sync_state.h"

namespace venra::test {

inline constexpr const char* kSyncUser = "anna";
inline constexpr const char* kSyncPassword = "geheim";

// A free TCP port on 127.0.0.1.
int freePort();

class RadicaleServer {
 public:
  explicit RadicaleServer(const std::filesystem::path& folder);
  ~RadicaleServer();
  void start();
  void stop();
  std::string rootUrl() const;        // http://127.0.0.1:PORT/
  std::string collectionUrl() const;  // the address book made at the first start
  // The cards as Radicale stores them: one .vcf file per contact, read from outside our code.
  std::vector<std::string> storedCards() const;
  // Gives every card a small PNG photo, through the server's own PUT (as another client would).
  void addPhotoToEveryCard();
  // Stores a card as another client would (PUT of these bytes as NAME in the address book).
  void putCard(const std::string& name, const std::string& vcard);
  // The card NAME as the server hands it out (GET), "" when it has none.
  std::string getCard(const std::string& name) const;
  // The names of the cards in the address book.
  std::vector<std::string> cardNames() const;

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = 0;
};

// Answers every connection on 127.0.0.1 with `answer` (raw bytes), until destroyed; given a
// folder, behind TLS with a self-signed certificate made there.
class GarbageServer {
 public:
  explicit GarbageServer(const std::string& answer, const std::filesystem::path& tlsFolder = {});
  ~GarbageServer();
  std::string url() const;

 private:
  int port_ = 0;
  pid_t pid_ = 0;
};

// An HTTP proxy in front of a server (tests/passing_proxy.py): passes every request on and notes
// it, refuses the requests of one method with a status when told, and can change a card on the
// server just before a DELETE of it passes on, as another client would in between.
class Proxy {
 public:
  Proxy(const std::string& serverRoot, const std::filesystem::path& folder);
  ~Proxy();
  std::string url() const;  // http://127.0.0.1:PORT/
  // Answers every request of that method with status (0: passes them on again).
  void refuse(const std::string& method, int status);
  // Before a DELETE passes on, the card's text `from` becomes `to` on the server (from empty: no).
  void changeBeforeDelete(const std::string& from, const std::string& to);
  // The same before a PUT of the card.
  void changeBeforePut(const std::string& from, const std::string& to);
  // The requests so far, "METHOD path If-Match" each.
  std::vector<std::string> requests() const;

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = 0;
};

struct Address {
  std::string nachname, vorname, ort, notiz;
  bool operator==(const Address&) const = default;
  auto operator<=>(const Address&) const = default;
};
void PrintTo(const Address& p, std::ostream* out);

// One program working folder.
class Machine {
 public:
  explicit Machine(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  void add(const Address& p, const std::string& matchcode = "KUNDE");
  // n addresses "Name<i>" in one go.
  void addMany(int n);
  // Changes the Ort and note of the first record with that last name.
  void change(const std::string& nachname, const std::string& ort, const std::string& notiz);
  // Deletes the first record with that last name as the main form does (the synchronisation
  // notes it first); returns its record number.
  int32_t remove(const std::string& nachname);
  std::vector<Address> people() const;  // sorted, catalogue records left out
  int32_t numberOf(const std::string& nachname) const;
  // Field n (record field numbers; 17: the note) of the first record whose last name renders
  // as nachname (Windows-1252), in Unicode (UTF-8).
  std::string field(const std::string& nachname, int n) const;
  // Sets field n of that record to this UTF-8 text, as the form saves it.
  void setField(const std::string& nachname, int n, const std::string& text);
  // Gives that record a picture of one colour (0xRRGGBB), as pasting one does.
  void setPicture(const std::string& nachname, unsigned rgb);
  // The colour of its picture's first pixel; -1 without a picture (file and flag).
  long pictureColour(const std::string& nachname) const;
  // What the synchronisation remembers of the last run.
  std::vector<sync::SyncEntry> syncEntries() const;

  struct Result {
    int exitCode = -1;
    std::string output;
  };
  Result sync(const std::string& url, const std::string& password = kSyncPassword) const;
  // Starts a run and kills it (SIGKILL) once its output shows `phase`; the output so far.
  std::string syncAndKillAt(const std::string& url, const std::string& phase) const;
  // Starts a run and kills it (SIGKILL) after `ms` milliseconds unless it ended before.
  void syncAndKillAfter(const std::string& url, int ms) const;
  // Starts a run, calls `meanwhile` once its output shows `phase`, and waits for its end.
  Result syncWhile(const std::string& url, const std::string& phase,
                   const std::function<void()>& meanwhile) const;

 private:
  // Runs the tool with the password; once its output shows phase, calls meanwhile with its
  // process id (phase empty: never).
  Result runTool(const std::string& url, const std::string& password, const std::string& phase,
                 const std::function<void(pid_t)>& meanwhile) const;
  std::filesystem::path folder_;
};

}  // namespace venra::test
