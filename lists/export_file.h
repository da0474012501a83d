#pragma once
// Where the export's bytes go, and how the written file comes back as the lines of the control
// list. No Qt here.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"
#include "lists/export_layout.h"
#include "lists/export_selection.h"
#include "platform/safe_file.h"
#include "unitext/address_text.h"

namespace venra::lists {

using app::AddressRecord;

// Receives the export's bytes in order; write gives false when they could not be stored.
class ExportSink {
 public:
  virtual ~ExportSink() = default;
  virtual bool write(std::string_view bytes) = 0;
};

// Bytes kept in memory.
class StringSink : public ExportSink {
 public:
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A file created anew (an existing one is truncated) and closed when the sink goes.
class FileSink : public ExportSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool isOpen() const { return file_.isOpen(); }
  // A link, FIFO, device or folder stands under the name: nothing was opened or changed.
  bool refused() const { return file_.refused(); }
  bool write(std::string_view bytes) override;
  // Closes the file; false when it was not open or the last bytes could not be stored.
  bool close();

 private:
  platform::SafeFile file_;
};

// Gathers the bytes for another sink and hands them on in large pieces: one write per piece,
// not one per record. A failed write shows at the next piece or at flush.
class BufferedSink : public ExportSink {
 public:
  static constexpr std::size_t kPiece = 64 * 1024;
  explicit BufferedSink(ExportSink& target) : target_(target) {}
  bool write(std::string_view bytes) override;
  // Hands on what is gathered; false when this or an earlier piece could not be stored.
  bool flush();

 private:
  ExportSink& target_;
  std::string buffer_;
  bool failed_ = false;
};

// What the export writes and of which records. The spreadsheet export writes "adressen.csv":
// a header of the field labels, then every field of each record the filters let through.
enum class ExportKind { kSelfDefined, kWordProcessor, kSpreadsheet };
struct ExportJob {
  ExportKind kind = ExportKind::kSelfDefined;
  std::string steuersatz;  // the first line when not empty; the spreadsheet's header line
  ExportLayout layout;
  ExportFilters filters;
};

// The Steuersatz line, when there is one.
bool writeExportHeader(ExportSink& sink, const ExportJob& job);
// The record's line when the job takes the record: never a matchcode catalogue record; every
// other one for the word processor, those of the selection rule for the self-defined export,
// those the filters let through for the spreadsheet. The spreadsheet writes the address's text
// in any characters when it is given (text), the record's own otherwise; "adressen.txt" is
// always the record's Windows-1252.
bool writeExportRecord(ExportSink& sink, const ExportJob& job, const AddressRecord& record,
                       const unitext::AddressText* text = nullptr);

// Splits the file's bytes as a line reader in text mode would: "\r\n" reads as a line end, a
// piece ends after its line end or after kExportLineMax characters. The pieces are given without
// their line end.
class ControlListLines {
 public:
  void feed(std::string_view bytes);
  // The rest after the last line end becomes the last piece.
  std::vector<std::string> finish();

 private:
  void endPiece();
  // Characters without a line end, a piece ending whenever it is full.
  void keep(std::string_view run);
  std::vector<std::string> pieces_;
  std::string piece_;
  bool carriageReturn_ = false;  // a "\r" waiting to see whether "\n" follows
};

// The lines of the file at path, read back; empty when it cannot be opened.
std::vector<std::string> readControlList(const std::string& path);

// The file an export kind writes: "adressen.txt", or "adressen.csv" for the spreadsheet.
std::string_view exportFileNameOf(ExportKind kind);

}  // namespace venra::lists
