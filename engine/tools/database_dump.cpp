#include "engine/tools/database_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/database_table.h"
#include "engine/file_header.h"
#include "engine/file_io.h"
#include "engine/node_format.h"
#include "engine/text_report.h"

namespace venra::engine {
namespace {

using Out = TextReport;

// A key as text, with bytes outside printable ASCII as \xNN; stops at the terminator.
std::string keyText(const uint8_t* key, int length) {
  std::string text;
  for (int i = 0; i < length && key[i] != 0; ++i) {
    char c = static_cast<char>(key[i]);
    // A backslash is escaped too, as \x5C, so a backslash in the output can only begin an escape.
    if (key[i] >= 0x20 && key[i] < 0x7F && c != '\\') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", key[i]);
      text += hex;
    }
  }
  return text;
}

// Owns the descriptor and closes it when the scope ends, also after openRaw has failed halfway.
// Pass it by reference: a copy would close the same descriptor twice.
struct RawFile {
  int fd = -1;
  uint64_t length = 0;
  FileHeader header;
  uint64_t records = 0;
  ~RawFile() {
    if (fd >= 0) ::close(fd);
  }
};

bool openRaw(const std::string& name, RawFile& file, Out& out) {
  file.fd = openRegularFile(name, false);
  if (file.fd < 0) {
    out.line("%s: lässt sich nicht öffnen", name.c_str());
    return false;
  }
  uint8_t bytes[kHeaderBytes];
  int64_t length = fileLength(file.fd);
  if (length < static_cast<int64_t>(kHeaderBytes) || !readExact(file.fd, 0, bytes)) {
    out.line("%s: %lld Bytes, kein vollständiger Dateikopf", name.c_str(),
             static_cast<long long>(length));
    return false;
  }
  file.length = static_cast<uint64_t>(length);
  file.header = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  const FileHeader& h = file.header;
  file.records = h.recordBytes == 0 ? 0 : (file.length - kHeaderBytes) / h.recordBytes;
  out.line("%s: %llu Bytes, %llu Sätze zu %u Bytes", name.c_str(),
           static_cast<unsigned long long>(file.length),
           static_cast<unsigned long long>(file.records), h.recordBytes);
  out.line("  Name '%s', Art %u, %s %u, halbe Ordnung %u, Änderungsmarke %u", h.name, h.kind,
           h.kind == kFileKindIndex ? "Schlüssellänge" : "Satzlänge", h.size, h.halfOrder,
           h.modified);
  out.line(
      "  Freiliste ab %u, belegt %u, Wurzel %u, Schlüssel %u, Duplikate %u, letzte Folgenummer %u",
      h.freeHead, h.inUse, h.root, h.keys, h.duplicates, h.lastSequence);
  return true;
}

void dumpFreeList(const RawFile& file, Out& out) {
  if (file.header.recordBytes < 4) {
    out.line("  Freiliste: Sätze zu kurz für Verweise");
    return;
  }
  std::vector<uint8_t> record(file.header.recordBytes);
  std::set<uint32_t> seen;
  std::string chain;
  uint32_t n = file.header.freeHead;
  while (n != 0) {
    if (n > file.records || !seen.insert(n).second) {
      chain +=
          " " + std::to_string(n) + (n > file.records ? " (hinter dem Ende)" : " (noch einmal)");
      break;
    }
    chain += " " + std::to_string(n);
    if (!readExact(file.fd, recordOffset(static_cast<int32_t>(n), file.header.recordBytes),
                   record)) {
      break;
    }
    n = getLe32(record.data());
  }
  out.line("  Freiliste:%s", chain.empty() ? " leer" : chain.c_str());
}

void dumpTree(const RawFile& file, Out& out) {
  int k = file.header.size;
  if (file.header.kind != kFileKindIndex || k < 1 || k > kMaxKeyLength ||
      file.header.recordBytes != nodeBytes(k)) {
    out.line("  keine lesbare Indexdatei");
    return;
  }
  std::vector<uint8_t> bytes(file.header.recordBytes);
  std::vector<uint8_t> area(static_cast<size_t>(kMaxNodeKeys) * (k + 1));
  std::vector<uint32_t> level = {file.header.root};
  std::set<uint32_t> seen;
  for (int depth = 0; !level.empty() && level[0] != 0 && depth < kCursorDepth; ++depth) {
    std::vector<uint32_t> next;
    for (uint32_t n : level) {
      if (n == 0) continue;
      if (n > file.records || !seen.insert(n).second) {
        out.line("  Knoten %u: %s", n,
                 n > file.records ? "hinter dem Ende" : "noch einmal erreicht");
        continue;
      }
      Node node;
      pointKeysInto(node, area.data(), k);
      if (!readExact(file.fd, recordOffset(static_cast<int32_t>(n), file.header.recordBytes),
                     bytes) ||
          !decodeNode(bytes, k, node)) {
        out.line("  Knoten %u: nicht lesbar (Anzahl %u)", n, bytes[0]);
        continue;
      }
      out.line("  Knoten %u (Tiefe %d): %d Schlüssel, Verweis 0 %d", n, depth, node.count,
               node.child0);
      if (node.child0 != 0) next.push_back(static_cast<uint32_t>(node.child0));
      for (int i = 0; i < node.count; ++i) {
        const NodeEntry& e = node.entries[i];
        bool sequenced = file.header.duplicates != 0 && k > kSequenceBytes;
        std::string text = keyText(e.key, sequenced ? k - kSequenceBytes : k);
        if (sequenced) text += " #" + std::to_string(getBe24(e.key + k - kSequenceBytes));
        out.line("    '%s' -> Satz %d, rechter Verweis %d", text.c_str(), e.record, e.child);
        if (e.child != 0) next.push_back(static_cast<uint32_t>(e.child));
      }
    }
    level = next;
  }
}

}  // namespace

std::string dumpDatabase(const char* baseName) {
  Out out;
  RawFile data;
  int keyCount = 0;
  if (openRaw(dataFileName(baseName), data, out)) {
    std::vector<uint8_t> record(data.header.recordBytes);
    if (data.records >= 1 && record.size() >= 2 && readExact(data.fd, kHeaderBytes, record)) {
      keyCount = static_cast<int16_t>(getLe16(record.data()));
      out.line("  Kopfsatz: %d Indizes", keyCount);
      for (int k = 0;
           k < keyCount && k < kMaxIndices && 6 + 4 * k <= static_cast<int>(record.size()); ++k) {
        out.line("    Index %d: Anfang %d, Länge %d", k,
                 static_cast<int16_t>(getLe16(record.data() + 2 + 4 * k)),
                 static_cast<int16_t>(getLe16(record.data() + 4 + 4 * k)));
      }
    } else {
      out.line("  kein Kopfsatz");
    }
    dumpFreeList(data, out);
  }
  for (int k = 0; k < kMaxIndices && k < std::max(keyCount, 1); ++k) {
    RawFile index;
    if (!openRaw(indexFileName(baseName, k), index, out)) continue;
    dumpTree(index, out);
    dumpFreeList(index, out);
  }
  return out.text();
}

}  // namespace venra::engine
