#include "sync/tests/radicale_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/address_record.h"
#include "engine/bt.h"
#include "exchange/text_codec.h"
#include "pictures/picture_file.h"
#include "sync/sync_state.h"
#include "unitext/text_store.h"

namespace venra::test {

namespace fs = std::filesystem;

namespace {

const char* const kPython = "/usr/bin/python3";

// Starts args[0], which must be a full path because execv does not search PATH. A negative stdinFd
// leaves the standard input inherited; a negative stdoutFd discards both output and error output.
// The caller owns the returned process and has to wait for it.
pid_t spawn(const std::vector<std::string>& args, const fs::path& cwd, int stdinFd, int stdoutFd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (stdinFd >= 0) dup2(stdinFd, 0);
    if (stdoutFd >= 0) {
      dup2(stdoutFd, 1);
      dup2(stdoutFd, 2);
    } else {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit leaves without running the exit handlers and buffers
    // copied from the test process.
    _exit(127);
  }
  return pid;
}

bool accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

void waitForPort(int port) {
  // 200 tries with pauses of 25 ms give the server about 5 seconds.
  for (int i = 0; i < 200; ++i) {
    if (accepts(port)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  throw std::runtime_error("server did not start");
}

// Waiting after the signal makes sure the process is gone, and with it its hold on the port,
// before the caller goes on. Setting pid to 0 makes a second call do nothing and lets
// RadicaleServer::start run again.
void endProcess(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

// Runs a Python snippet to its end.
int python(const std::string& code) {
  pid_t pid = spawn({kPython, "-c", code}, {}, -1, -1);
  int status = 0;
  waitpid(pid, &status, 0);
  // An uncaught Python exception, such as urlopen raises for an HTTP error status, ends with a
  // non-zero code; -1 means a signal ended the process.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Changes into folder while alive (the engine's files are relative to the working folder).
struct InFolder {
  // The working folder belongs to the whole process. Users declare InFolder before OpenBook, so
  // the book is closed first and the old folder comes back after that.
  explicit InFolder(const fs::path& folder) : previous(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous); }
  fs::path previous;
};

// The address database with its text store, as the program opens it.
struct OpenBook {
  OpenBook() {
    app::createAddressDatabase();
    handle = btOpen(app::kDatabaseName);
    if (handle <= 0) throw std::runtime_error(btErrorText());
    unitext::textStoreAttach(handle, app::kDatabaseName);
  }
  ~OpenBook() {
    unitext::textStoreDetach(handle);
    btClose(handle);
  }
  int16_t handle = 0;
};

// Changes the text of the current record r as the form saves it: rendering and text store.
template <typename Change>
bool rewriteCurrent(int16_t handle, app::AddressRecord& r, Change change) {
  unitext::AddressText text = unitext::currentRecordText(handle, r);
  change(text);
  text = unitext::limitText(text);
  unitext::renderText(text, r);
  return unitext::rewriteWithText(handle, r, text) == 1;
}

void setText(char* field, std::size_t size, const std::string& text) {
  // Clears the whole field first, so no rest of a longer old text stays behind, and keeps the last
  // byte zero.
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Walks every address record; visit gets it and its number and returns true to stop.
template <typename Visit>
void forEachRecord(int16_t handle, Visit visit) {
  btSelect(handle, app::kNameKeyIndex);
  if (btCount(handle) <= 0) return;
  app::AddressRecord r{};
  if (btStart(handle, &r) != 1) return;
  for (;;) {
    // Stopping here leaves the visited record current in the engine; Machine::change and
    // Machine::remove need that for btWrite and btDelete.
    if (!app::isCatalogueRecord(r) && visit(r, btRecNum(handle, nullptr))) return;
    if (btNext(handle, &r) != 1 || btStatus() == -1) return;
  }
}

// Makes the first record with that last name current: its number, 0 when there is none.
int32_t findByName(int16_t handle, const std::string& nachname) {
  int32_t number = 0;
  forEachRecord(handle, [&](app::AddressRecord& r, int32_t n) {
    if (app::fieldText(r, 1) != nachname) return false;
    number = n;
    return true;
  });
  return number;
}

// Python lines that make the request r to url (arguments: what follows the url in
// urllib.request.Request), logged in as the test's user.
std::string authorisedRequest(const std::string& url, const std::string& arguments = "") {
  return "r=urllib.request.Request('" + url + "'" + arguments +
         ")\n"
         "r.add_header('Authorization','Basic '+base64.b64encode(b'" +
         kSyncUser + ":" + kSyncPassword + "').decode())\n";
}

// Where the server keeps the cards of the test's address book.
fs::path bookFolderIn(const fs::path& serverFolder) {
  return serverFolder / "storage" / "collection-root" / kSyncUser / "adressen";
}

std::string wholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the texts of the first record with that last name in the folder's address book.
template <typename Change>
void changeRecordText(const fs::path& folder, const std::string& nachname, Change change) {
  InFolder in(folder);
  OpenBook book;
  bool done = false;
  forEachRecord(book.handle, [&](app::AddressRecord& r, int32_t) {
    if (app::fieldText(r, 1) != nachname) return false;
    done = rewriteCurrent(book.handle, r, change);
    return true;
  });
  if (!done) throw std::runtime_error("no such record to change: " + nachname);
}

}  // namespace

void PrintTo(const Address& p, std::ostream* out) {
  *out << p.nachname << "," << p.vorname << "," << p.ort << "," << p.notiz;
}

// The port is left at 0 for bind, so the system picks a free one, and getsockname tells which. The
// socket is closed again so that the server can bind that port.
int freePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

RadicaleServer::RadicaleServer(const fs::path& folder) : folder_(folder) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "users") << kSyncUser << ":" << kSyncPassword << "\n";
  start();
  // The address book, made the standard way (extended MKCOL).
  std::string code =
      "import urllib.request,base64\n"
      "body=b'<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
      "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set><prop><resourcetype><collection/>"
      "<C:addressbook/></resourcetype></prop></set></mkcol>'\n" +
      authorisedRequest(collectionUrl(), ",data=body,method='MKCOL'") +
      "urllib.request.urlopen(r)\n";
  if (python(code) != 0) throw std::runtime_error("could not make the address book");
}

RadicaleServer::~RadicaleServer() { stop(); }

void RadicaleServer::start() {
  if (pid_) return;
  // The port is chosen once and kept over stop and start, so URLs handed out earlier stay valid
  // and a linked address book keeps its address.
  if (port_ == 0) port_ = freePort();
  std::ofstream(folder_ / "config")
      << "[server]\nhosts = 127.0.0.1:" << port_ << "\n"
      << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (folder_ / "users").string()
      << "\nhtpasswd_encryption = plain\ndelay = 0\n"
      << "[storage]\nfilesystem_folder = " << (folder_ / "storage").string() << "\n"
      << "[rights]\ntype = owner_only\n[logging]\nlevel = warning\n";
  pid_ = spawn({"/usr/bin/radicale", "--config", (folder_ / "config").string()}, folder_, -1, -1);
  waitForPort(port_);
}

void RadicaleServer::stop() { endProcess(pid_, SIGTERM); }

std::string RadicaleServer::rootUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string RadicaleServer::collectionUrl() const { return rootUrl() + kSyncUser + "/adressen/"; }

std::vector<std::string> RadicaleServer::storedCards() const {
  std::vector<std::string> cards;
  const fs::path book = bookFolderIn(folder_);
  if (!fs::exists(book)) return cards;
  for (const auto& entry : fs::directory_iterator(book)) {
    if (entry.path().extension() == ".vcf") cards.push_back(wholeFile(entry.path()));
  }
  return cards;
}

void RadicaleServer::addPhotoToEveryCard() {
  // A 1x1 PNG, and each card put back with it before END:VCARD.
  std::string code =
      "import urllib.request,base64,os\n"
      "auth='Basic '+base64.b64encode(b'" +
      std::string(kSyncUser) + ":" + kSyncPassword +
      "').decode()\n"
      "png='iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
      "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='\n"
      "book='" +
      bookFolderIn(folder_).string() +
      "'\n"
      "for name in os.listdir(book):\n"
      "  if not name.endswith('.vcf'): continue\n"
      "  card=open(os.path.join(book,name),encoding='utf-8').read()\n"
      "  card=card.replace('END:VCARD','PHOTO;ENCODING=b;TYPE=PNG:'+png+'\\r\\nEND:VCARD')\n"
      "  r=urllib.request.Request('" +
      collectionUrl() +
      "'+name,data=card.encode(),method='PUT')\n"
      "  r.add_header('Authorization',auth);r.add_header('Content-Type','text/vcard')\n"
      "  urllib.request.urlopen(r)\n";
  if (python(code) != 0) throw std::runtime_error("could not add the photos");
}

void RadicaleServer::putCard(const std::string& name, const std::string& vcard) {
  const fs::path file = folder_ / "put.vcf";
  std::ofstream(file, std::ios::binary) << vcard;
  std::string code = "import urllib.request,base64\n" +
                     authorisedRequest(collectionUrl() + name, ",data=open('" + file.string() +
                                                                   "','rb').read(),method='PUT'") +
                     "r.add_header('Content-Type','text/vcard')\n"
                     "urllib.request.urlopen(r)\n";
  if (python(code) != 0) throw std::runtime_error("could not store the card " + name);
}

std::string RadicaleServer::getCard(const std::string& name) const {
  const fs::path file = folder_ / "got.vcf";
  fs::remove(file);
  std::string code = "import urllib.request,base64\n" + authorisedRequest(collectionUrl() + name) +
                     "open('" + file.string() + "','wb').write(urllib.request.urlopen(r).read())\n";
  if (python(code) != 0) return {};
  return wholeFile(file);
}

std::vector<std::string> RadicaleServer::cardNames() const {
  std::vector<std::string> names;
  const fs::path book = bookFolderIn(folder_);
  if (!fs::exists(book)) return names;
  for (const auto& entry : fs::directory_iterator(book)) {
    if (entry.path().extension() == ".vcf") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

GarbageServer::GarbageServer(const std::string& answer, const fs::path& tlsFolder) {
  port_ = freePort();
  // As hex digits, any byte of the answer, quotes, line breaks and zeros included, passes unharmed
  // through the Python source; a line feed becomes 0a.
  std::string hex;
  char buf[3];
  for (unsigned char c : answer) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  std::string tls;
  if (!tlsFolder.empty()) {
    fs::create_directories(tlsFolder);
    const std::string key = (tlsFolder / "key.pem").string();
    const std::string cert = (tlsFolder / "cert.pem").string();
    pid_t made = spawn({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1", "-days", "1"},
                       {}, -1, -1);
    int status = 0;
    // The key and certificate have to be written before the script loads them.
    waitpid(made, &status, 0);
    tls =
        "import ssl\nctx=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "ctx.load_cert_chain(" +
        std::string("'") + cert + "','" + key +
        "')\n"
        "s=ctx.wrap_socket(s,server_side=True)\n";
  }
  // The TLS part goes in after listen, so accept also does the handshake. waitForPort only
  // connects and hangs up, which fails that handshake; catching the exception around accept keeps
  // the server alive. The timeout of 2 seconds keeps a silent client from blocking the loop for
  // good.
  std::string code =
      "import socket\n"
      "s=socket.socket();s.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\n"
      "s.bind(('127.0.0.1'," +
      std::to_string(port_) + "));s.listen(16)\n" + tls + "answer=bytes.fromhex('" + hex +
      "')\n"
      "while True:\n"
      "  try:\n"
      "    c,_=s.accept()\n"
      "  except Exception: continue\n"
      "  try:\n"
      "    c.settimeout(2);c.recv(65536);c.sendall(answer)\n"
      "  except Exception: pass\n"
      "  c.close()\n";
  pid_ = spawn({kPython, "-c", code}, {}, -1, -1);
  waitForPort(port_);
}

GarbageServer::~GarbageServer() { endProcess(pid_, SIGKILL); }

std::string GarbageServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

Proxy::Proxy(const std::string& serverRoot, const fs::path& folder) : folder_(folder) {
  fs::create_directories(folder_);
  const std::size_t colon = serverRoot.rfind(':');
  const std::string serverPort =
      serverRoot.substr(colon + 1, serverRoot.find('/', colon) - colon - 1);
  port_ = freePort();
  pid_ = spawn({kPython, VENRA_SYNC_PROXY, std::to_string(port_), serverPort, folder_.string()}, {},
               -1, -1);
  waitForPort(port_);
}

Proxy::~Proxy() { endProcess(pid_, SIGKILL); }

std::string Proxy::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void Proxy::refuse(const std::string& method, int status) {
  std::ofstream(folder_ / "refuse") << (status == 0 ? "" : method + " " + std::to_string(status));
}

void Proxy::changeBeforeDelete(const std::string& from, const std::string& to) {
  std::ofstream(folder_ / "change-before-delete") << (from.empty() ? "" : from + "\t" + to);
}

void Proxy::changeBeforePut(const std::string& from, const std::string& to) {
  std::ofstream(folder_ / "change-before-put") << (from.empty() ? "" : from + "\t" + to);
}

std::vector<std::string> Proxy::requests() const {
  std::vector<std::string> lines;
  std::ifstream in(folder_ / "requests.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Machine::Machine(const fs::path& folder) : folder_(folder) { fs::create_directories(folder_); }

void Machine::add(const Address& p, const std::string& matchcode) {
  InFolder in(folder_);
  OpenBook book;
  app::AddressRecord r{};
  setText(r.Matchcode, sizeof r.Matchcode, matchcode);
  setText(r.Nachname, sizeof r.Nachname, p.nachname);
  setText(r.Vorname, sizeof r.Vorname, p.vorname);
  setText(r.Ort, sizeof r.Ort, p.ort);
  setText(r.Notiz, sizeof r.Notiz, p.notiz);
  app::buildNameKey(r);
  if (btAdd(book.handle, &r) == -1 || btSync(book.handle) != 1)
    throw std::runtime_error(btErrorText());
}

void Machine::addMany(int n) {
  InFolder in(folder_);
  OpenBook book;
  for (int i = 0; i < n; ++i) {
    app::AddressRecord r{};
    setText(r.Matchcode, sizeof r.Matchcode, "KUNDE");
    setText(r.Nachname, sizeof r.Nachname, "Name" + std::to_string(i));
    setText(r.Vorname, sizeof r.Vorname, "Vorname");
    // The literal is split because a hex escape takes in all hex digits that follow: "\xdfe" would
    // be read as one character. "K\xf6ln" needs no split, since "l" is no hex digit. Both are
    // Windows-1252 bytes, as stored in the records.
    setText(r.Strasse, sizeof r.Strasse,
            "Hauptstra\xdf"
            "e " +
                std::to_string(i));
    setText(r.Postleitzahl, sizeof r.Postleitzahl, std::to_string(10000 + i));
    setText(r.Ort, sizeof r.Ort, "K\xf6ln");
    setText(r.freeFields[0], 40, "0221 " + std::to_string(i));
    setText(r.Notiz, sizeof r.Notiz, "Eine Notiz zu Nummer " + std::to_string(i));
    app::buildNameKey(r);
    if (btAdd(book.handle, &r) == -1) throw std::runtime_error(btErrorText());
  }
  // One btSync for the whole batch; the records become durable together.
  if (btSync(book.handle) != 1) throw std::runtime_error(btErrorText());
}

void Machine::change(const std::string& nachname, const std::string& ort,
                     const std::string& notiz) {
  changeRecordText(folder_, nachname, [&](unitext::AddressText& text) {
    text.fields[6] = exchange::cp1252ToUtf8Text(ort);
    text.note = exchange::cp1252ToUtf8Text(notiz);
  });
}

int32_t Machine::remove(const std::string& nachname) {
  InFolder in(folder_);
  OpenBook book;
  const int32_t number = findByName(book.handle, nachname);
  if (number == 0) throw std::runtime_error("no such record to delete: " + nachname);
  if (!sync::noteLocalDelete(number)) throw std::runtime_error("the deletion was not noted");
  // noteLocalDelete moved the engine's cursor in another database only; this one's current
  // record is still the found one.
  if (btDelete(book.handle) != 1 || btSync(book.handle) != 1)
    throw std::runtime_error(btErrorText());
  return number;
}

std::vector<Address> Machine::people() const {
  InFolder in(folder_);
  OpenBook book;
  std::vector<Address> out;
  forEachRecord(book.handle, [&](app::AddressRecord& r, int32_t) {
    out.push_back({std::string(app::fieldText(r, 1)), std::string(app::fieldText(r, 2)),
                   std::string(app::fieldText(r, 6)),
                   std::string(r.Notiz, strnlen(r.Notiz, sizeof r.Notiz))});
    return false;
  });
  // Sorted by the whole Address, so the lists of two machines compare equal whatever order their
  // databases return.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Machine::field(const std::string& nachname, int n) const {
  InFolder in(folder_);
  OpenBook book;
  std::string text;
  forEachRecord(book.handle, [&](app::AddressRecord& r, int32_t) {
    if (app::fieldText(r, 1) != nachname) return false;
    unitext::AddressText t = unitext::currentRecordText(book.handle, r);
    text = n < app::kAddressFieldCount ? t.fields[n] : t.note;
    return true;
  });
  return text;
}

void Machine::setField(const std::string& nachname, int n, const std::string& text) {
  changeRecordText(folder_, nachname, [&](unitext::AddressText& t) {
    (n < app::kAddressFieldCount ? t.fields[n] : t.note) = text;
  });
}

void Machine::setPicture(const std::string& nachname, unsigned rgb) {
  InFolder in(folder_);
  OpenBook book;
  bool done = false;
  forEachRecord(book.handle, [&](app::AddressRecord& r, int32_t number) {
    if (app::fieldText(r, 1) != nachname) return false;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(rgb));
    app::setPictureFlag(r, 1);
    done = pictures::writePictureFile(pictures::pictureFileName(number), picture) &&
           rewriteCurrent(book.handle, r, [](unitext::AddressText&) {});
    return true;
  });
  if (!done) throw std::runtime_error("no such record for a picture: " + nachname);
}

long Machine::pictureColour(const std::string& nachname) const {
  InFolder in(folder_);
  OpenBook book;
  long colour = -1;
  forEachRecord(book.handle, [&](app::AddressRecord& r, int32_t number) {
    if (app::fieldText(r, 1) != nachname) return false;
    const QImage picture = pictures::readPictureFile(pictures::pictureFileName(number));
    if (app::pictureFlagOf(r) != 0 && !picture.isNull())
      colour = static_cast<long>(picture.pixel(0, 0) & 0xFFFFFF);
    return true;
  });
  return colour;
}

int32_t Machine::numberOf(const std::string& nachname) const {
  InFolder in(folder_);
  OpenBook book;
  return findByName(book.handle, nachname);
}

std::vector<sync::SyncEntry> Machine::syncEntries() const {
  InFolder in(folder_);
  std::string error;
  std::optional<sync::SyncState> state = sync::SyncState::open(false, error);
  if (!state) throw std::runtime_error("no synchronisation state: " + error);
  return state->loadAll();
}

Machine::Result Machine::runTool(const std::string& url, const std::string& password,
                                 const std::string& phase,
                                 const std::function<void(pid_t)>& meanwhile) const {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t pid = spawn({VENRA_SYNC_TOOL, url, kSyncUser}, folder_, in[0], out[1]);
  close(in[0]);
  // The parent must give up its copy of the write end; otherwise the read loop below would never
  // see the end of the output after the tool exits.
  close(out[1]);
  // The password goes in through standard input, so it does not show up in the process's
  // arguments.
  std::string line = password + "\n";
  if (write(in[1], line.data(), line.size()) < 0) {
  }
  close(in[1]);
  Result result;
  // With an empty phase the callback counts as already called. sync relies on this: it passes an
  // empty std::function, and calling that would throw.
  bool called = phase.empty();
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
    result.output.append(buf, n);
    // Searches all output so far and not just the new piece, so a phase text split between two
    // reads is still found. The callback runs once, while the tool goes on working.
    if (!called && result.output.find(phase) != std::string::npos) {
      called = true;
      meanwhile(pid);
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Machine::Result Machine::sync(const std::string& url, const std::string& password) const {
  return runTool(url, password, {}, {});
}

Machine::Result Machine::syncWhile(const std::string& url, const std::string& phase,
                                   const std::function<void()>& meanwhile) const {
  return runTool(url, kSyncPassword, phase, [&](pid_t) { meanwhile(); });
}

// Kills the tool ms milliseconds after the killer thread starts, wherever the run happens to be
// then. If the tool ends sooner, the thread stops waiting.
void Machine::syncAndKillAfter(const std::string& url, int ms) const {
  std::atomic<pid_t> running{0};
  std::atomic<bool> ended{false};
  std::thread killer([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // running stays 0 until the phase text has appeared. Without the check, kill with process
    // number 0 would hit the test's own process group.
    if (!ended && running) kill(running, SIGKILL);
  });
  runTool(url, kSyncPassword, "Adressbuch suchen", [&](pid_t pid) { running = pid; });
  ended = true;
  killer.join();
}

// Output already in the pipe is still read after the kill, so the returned text shows how far the
// run got.
std::string Machine::syncAndKillAt(const std::string& url, const std::string& phase) const {
  return runTool(url, kSyncPassword, phase, [](pid_t pid) { kill(pid, SIGKILL); }).output;
}

}  // namespace venra::test
