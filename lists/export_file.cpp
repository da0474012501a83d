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

bool writeExportRecord(ExportSink& sink, const ExportJob& job, const AddressRecord& record,
                       const unitext::AddressText* text) {
  if (isCatalogueRecord(record)) return true;
  if (job.kind == ExportKind::kSpreadsheet) {
    if (!passesFilters(job.layout, job.filters, record)) return true;
    return sink.write(text != nullptr ? exchange::spreadsheetLine(*text)
                                      : exchange::spreadsheetLine(record));
  }
  if (job.kind == ExportKind::kSelfDefined && !selectedForExport(job.layout, job.filters, record))
    return true;
  return sink.write(exportRecordLine(record, job.layout));
}

void ControlListLines::endPiece() {
  pieces_.push_back(std::move(piece_));
  piece_.clear();
}

void ControlListLines::keep(std::string_view run) {
  while (!run.empty()) {
    const std::size_t take = std::min(run.size(), kExportLineMax - piece_.size());
    piece_.append(run.substr(0, take));
    run.remove_prefix(take);
    if (piece_.size() >= kExportLineMax) endPiece();
  }
}

void ControlListLines::feed(std::string_view bytes) {
  std::size_t i = 0;
  if (carriageReturn_ && !bytes.empty()) {
    carriageReturn_ = false;
    if (bytes.front() == '\n') {
      endPiece();
      i = 1;
    } else {
      keep("\r");
    }
  }
  // Runs of ordinary characters go into the piece at once, up to the next line end.
  while (i < bytes.size()) {
    // The next line feed, or a carriage return before it (both searched with memchr).
    const std::size_t feed = bytes.find('\n', i);
    const std::size_t cr =
        bytes.substr(i, feed == std::string_view::npos ? std::string_view::npos : feed - i)
            .find('\r');
    const std::size_t end = cr == std::string_view::npos ? feed : i + cr;
    if (end == std::string_view::npos) {
      keep(bytes.substr(i));
      return;
    }
    keep(bytes.substr(i, end - i));
    if (bytes[end] == '\n') {
      endPiece();
      i = end + 1;
    } else if (end + 1 == bytes.size()) {
      carriageReturn_ = true;
      return;
    } else if (bytes[end + 1] == '\n') {
      endPiece();
      i = end + 2;
    } else {
      keep("\r");  // a lone carriage return is part of the line
      i = end + 1;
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
