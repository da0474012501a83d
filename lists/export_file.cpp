/*
 * Carries an export from records to disk and back to the screen. The header and each accepted
 * record go as text into a sink; a buffering sink gathers them and passes large pieces to the file
 * sink. The buffer must be flushed before the file is closed, and the file is read back only after
 * that. Failures travel up as false.
 */
#include "lists/export_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "exchange/csv_writer.h"
#include "platform/safe_file.h"

namespace venra::lists {

using app::AddressRecord;

using app::isCatalogueRecord;

FileSink::FileSink(const std::string& path)
    : file_(platform::openForWriting(path, platform::WriteMode::kCreateTruncate)) {}

// The result of this close is lost, so a caller who must know whether the last bytes were stored
// calls close first.
FileSink::~FileSink() { close(); }

bool FileSink::write(std::string_view bytes) { return platform::writeAll(file_, bytes); }

bool FileSink::close() { return file_.close(); }

bool BufferedSink::write(std::string_view bytes) {
  if (failed_) return false;
  buffer_.append(bytes);
  // True may only mean that the bytes were gathered. With 65,500 bytes held, a line of 100 makes
  // 65,600, which go out together as one piece.
  return buffer_.size() < kPiece || flush();
}

bool BufferedSink::flush() {
  // A failure sticks: the piece is discarded, not retried, and every later write or flush gives
  // false. Nothing flushes on destruction, so the last piece needs an explicit call.
  if (!failed_ && !buffer_.empty()) failed_ = !target_.write(buffer_);
  buffer_.clear();
  return !failed_;
}

std::string_view exportFileNameOf(ExportKind kind) {
  return kind == ExportKind::kSpreadsheet ? exchange::kSpreadsheetFileName : kExportFileName;
}

bool writeExportHeader(ExportSink& sink, const ExportJob& job) {
  // Written as it stands, with no line end added, unlike the other kinds below.
  if (job.kind == ExportKind::kSpreadsheet) return sink.write(job.steuersatz);
  if (job.steuersatz.empty()) return true;
  return sink.write(job.steuersatz) && sink.write(kExportLineEnd);
}

bool writeExportRecord(ExportSink& sink, const ExportJob& job, const AddressRecord& record) {
  // True means that nothing failed, not that a line was written, so the caller's walk goes on past
  // skipped records.
  if (isCatalogueRecord(record)) return true;
  if (job.kind == ExportKind::kSpreadsheet) {
    if (!passesFilters(job.layout, job.filters, record)) return true;
    return sink.write(exchange::spreadsheetLine(record));
  }
  if (job.kind == ExportKind::kSelfDefined && !selectedForExport(job.layout, job.filters, record))
    return true;
  return sink.write(exportRecordLine(record, job.layout));
}

void ControlListLines::endPiece() {
  pieces_.push_back(std::move(piece_));
  piece_.clear();
}

void ControlListLines::feed(std::string_view bytes) {
  for (char c : bytes) {
    // The flag outlives the call, so "ab\r" in one block and "\ncd" in the next still give "ab"
    // and "cd".
    if (carriageReturn_) {
      carriageReturn_ = false;
      if (c == '\n') {
        endPiece();
        continue;
      }
      // A carriage return without a line feed is ordinary text and counts towards the length. The
      // current character is then handled below.
      piece_.push_back('\r');
      if (piece_.size() >= kExportLineMax) endPiece();
    }
    if (c == '\r') {
      carriageReturn_ = true;
    } else if (c == '\n') {
      endPiece();
    } else {
      piece_.push_back(c);
      // A line of exactly kExportLineMax characters ends here, and its line end then gives an
      // empty piece.
      if (piece_.size() >= kExportLineMax) endPiece();
    }
  }
}

std::vector<std::string> ControlListLines::finish() {
  if (carriageReturn_) piece_.push_back('\r');
  carriageReturn_ = false;
  // Text that ends with a line end adds no empty last piece.
  if (!piece_.empty()) endPiece();
  return std::move(pieces_);
}

std::vector<std::string> readControlList(const std::string& path) {
  // Only a regular file, and only as far as it reached when it was opened: a device or a pipe
  // in its place could give bytes without end.
  const platform::SafeFile file = platform::openForReading(path);
  if (!file.isOpen()) return {};
  const int fd = file.fd();
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {};
  ControlListLines lines;
  char buffer[64 * 1024];
  for (off_t left = status.st_size; left > 0;) {
    const ssize_t n =
        ::read(fd, buffer, static_cast<std::size_t>(std::min<off_t>(left, sizeof buffer)));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file has become shorter since its size was taken. After an error, too, the
    // lines read so far are still returned.
    if (n <= 0) break;
    lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    left -= n;
  }
  return lines.finish();
}

}  // namespace venra::lists
