#include "printing/print_render.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/address_record.h"
#include "printing/address_block.h"
#include "printing/envelopes.h"
#include "printing/record_text.h"
#include "printing/text_fit.h"

namespace venra::printing {

namespace {

constexpr int kResolution = 1200;
constexpr FitRange kLabelFit{11.0, 6.0, 0.5};
constexpr FitRange kEnvelopeFit{12.0, 8.0, 0.5};

// Address list: margins, type sizes and the weight of each column (its field's size).
constexpr double kListMargin = 15.0;
constexpr double kListTitleSize = 12.0;
constexpr double kListSize = 9.0;
constexpr double kColumnGap = 2.0;

QString qt(const std::string& utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

// A painter whose positions are millimetres from the paper's top-left corner and whose type
// sizes are points; widths are measured on the printer itself.
class PaperPainter {
 public:
  PaperPainter(QPainter& painter, QPrinter& printer)
      : painter_(painter), printer_(printer), pixelsPerMm_(printer.resolution() / 25.4) {}

  double width(std::string_view text, double pointSize, bool bold = false) {
    return metrics(pointSize, bold).horizontalAdvance(
               QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) /
           pixelsPerMm_;
  }
  // Text whose line box starts at top (mm).
  void text(double left, double top, const QString& text, double pointSize, bool bold = false) {
    painter_.setFont(font(pointSize, bold));
    const double ascent = metrics(pointSize, bold).ascent();
    painter_.drawText(QPointF(left * pixelsPerMm_, top * pixelsPerMm_ + ascent), text);
  }
  QString elided(const QString& text, double widthMm, double pointSize, bool bold = false) {
    return metrics(pointSize, bold).elidedText(text, Qt::ElideRight, widthMm * pixelsPerMm_);
  }
  MeasureText measure() {
    return [this](std::string_view text, double pointSize) { return width(text, pointSize); };
  }

 private:
  QFont font(double pointSize, bool bold) {
    QFont f(kPrintFontFamily);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
  }
  const QFontMetricsF& metrics(double pointSize, bool bold) {
    const int key = static_cast<int>(std::lround(pointSize * 20)) * 2 + (bold ? 1 : 0);
    auto found = metrics_.find(key);
    if (found == metrics_.end())
      found = metrics_.emplace(key, QFontMetricsF(font(pointSize, bold), &printer_)).first;
    return found->second;
  }

  QPainter& painter_;
  QPrinter& printer_;
  double pixelsPerMm_;
  std::map<int, QFontMetricsF> metrics_;
};

void drawBlock(PaperPainter& paper, double left, double top, const FittedText& fitted) {
  const double pitch = linePitchMm(fitted.pointSize);
  for (std::size_t k = 0; k < fitted.lines.size(); ++k)
    paper.text(left, top + k * pitch, qt(fitted.lines[k]), fitted.pointSize);
}

// ---- labels ----

bool renderLabels(QPrinter& printer, PaperPainter& paper, const PrintJob& job,
                  const PageProgress& progress) {
  int sheet = 0;
  const int total = static_cast<int>(job.records.size());
  for (int i = 0; i < total; ++i) {
    const LabelPlace place = labelPlace(job.sheet, job.firstLabel + i);
    if (place.sheet != sheet) {
      if (progress && !progress(i, total)) return false;
      printer.newPage();
      sheet = place.sheet;
    }
    const double width = place.width - 2 * kLabelInsetX;
    const double height = place.height - 2 * kLabelInsetY;
    const FittedText fitted =
        fitText(addressBlock(job.records[i]), width, height, kLabelFit, paper.measure());
    const double blockHeight = fitted.lines.size() * linePitchMm(fitted.pointSize);
    drawBlock(paper, place.left + kLabelInsetX, place.top + (place.height - blockHeight) / 2,
              fitted);
  }
  return !progress || progress(total, total);
}

// ---- envelopes ----

bool renderEnvelopes(QPrinter& printer, PaperPainter& paper, const PrintJob& job,
                     const PageProgress& progress) {
  const AddressField& field = kEnvelopeFormats[job.envelope].window;
  const double left = field.left + kAddressInset;
  const double width = field.width - 2 * kAddressInset;
  const int total = static_cast<int>(job.records.size());
  for (int i = 0; i < total; ++i) {
    if (i > 0) {
      if (progress && !progress(i, total)) return false;
      printer.newPage();
    }
    if (!job.sender.empty()) {
      const std::string sender =
          paper.width(job.sender, kSenderPointSize) > width
              ? cutToWidth(job.sender, width, kSenderPointSize, paper.measure())
              : job.sender;
      paper.text(left, field.top + kRemarksZoneHeight - linePitchMm(kSenderPointSize) - 1.0,
                 qt(sender), kSenderPointSize);
    }
    const FittedText fitted = fitText(addressBlock(job.records[i]), width, kAddressZoneHeight,
                                      kEnvelopeFit, paper.measure());
    drawBlock(paper, left, field.top + kRemarksZoneHeight, fitted);
  }
  return !progress || progress(total, total);
}

// ---- address list ----

double columnWeight(int field) {
  return field == kPlzField ? 12.0 : field == app::kBirthdayField ? 18.0 : 40.0;
}

double listPitch() { return linePitchMm(kListSize); }
double listFirstRowTop() { return kListMargin + linePitchMm(kListTitleSize) + 2 * listPitch(); }
int listRowsPerPage() {
  const double bottom = kA4Height - kListMargin - 2 * listPitch();  // room for the page number
  return std::max(1, static_cast<int>((bottom - listFirstRowTop()) / listPitch()));
}

bool renderList(QPrinter& printer, PaperPainter& paper, const PrintJob& job,
                const PageProgress& progress) {
  const double usable = kA4Width - 2 * kListMargin;
  double weights = 0;
  for (const ListColumn& column : job.columns) weights += columnWeight(column.field);
  std::vector<double> lefts, widths;
  double x = kListMargin;
  for (const ListColumn& column : job.columns) {
    const double w = weights > 0 ? usable * columnWeight(column.field) / weights : usable;
    lefts.push_back(x);
    widths.push_back(std::max(1.0, w - kColumnGap));
    x += w;
  }
  const int perPage = listRowsPerPage();
  const int total = static_cast<int>(job.records.size());
  const int pages = pageCount(job);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) {
      if (progress && !progress(page * perPage, total)) return false;
      printer.newPage();
    }
    paper.text(kListMargin, kListMargin, qt(job.title), kListTitleSize, true);
    const double headerTop = kListMargin + linePitchMm(kListTitleSize) + 0.5 * listPitch();
    for (std::size_t c = 0; c < job.columns.size(); ++c)
      paper.text(lefts[c], headerTop,
                 paper.elided(qt(job.columns[c].title), widths[c], kListSize, true), kListSize,
                 true);
    const int first = page * perPage;
    const int last = std::min(total, first + perPage);
    for (int r = first; r < last; ++r) {
      const double top = listFirstRowTop() + (r - first) * listPitch();
      for (std::size_t c = 0; c < job.columns.size(); ++c)
        paper.text(lefts[c], top,
                   paper.elided(qt(trimmed(recordField(job.records[r], job.columns[c].field))),
                                widths[c], kListSize),
                   kListSize);
    }
    paper.text(kListMargin, kA4Height - kListMargin - listPitch(),
               QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages), kListSize);
  }
  return !progress || progress(total, total);
}

}  // namespace

int pageCount(const PrintJob& job) {
  const int n = static_cast<int>(job.records.size());
  switch (job.kind) {
    case PrintKind::kList:
      return std::max(1, (n + listRowsPerPage() - 1) / listRowsPerPage());
    case PrintKind::kLabels:
      return n == 0 ? 1 : (job.firstLabel + n - 1) / labelsPerSheet(job.sheet) + 1;
    case PrintKind::kEnvelopes:
      return std::max(1, n);
  }
  return 1;
}

void preparePrinter(QPrinter& printer, const PrintJob& job) {
  printer.setFullPage(true);
  if (job.kind == PrintKind::kEnvelopes) {
    const EnvelopeFormat& format = kEnvelopeFormats[job.envelope];
    // Envelopes are set landscape: the longer side is the width.
    const QPageSize size(QSizeF(format.height, format.width), QPageSize::Millimeter,
                         QString::fromUtf8(format.name.data(), format.name.size()),
                         QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Landscape, QMarginsF()));
  } else {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  }
}

bool renderJob(QPrinter& printer, const PrintJob& job, const PageProgress& progress) {
  if (job.kind == PrintKind::kLabels && !templateProblem(job.sheet).empty()) return false;
  if (job.kind == PrintKind::kEnvelopes &&
      (job.envelope < 0 || job.envelope >= static_cast<int>(kEnvelopeFormats.size())))
    return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  PaperPainter paper(painter, printer);
  bool done = false;
  switch (job.kind) {
    case PrintKind::kList: done = renderList(printer, paper, job, progress); break;
    case PrintKind::kLabels: done = renderLabels(printer, paper, job, progress); break;
    case PrintKind::kEnvelopes: done = renderEnvelopes(printer, paper, job, progress); break;
  }
  painter.end();
  return done;
}

bool writePdf(const QString& path, const PrintJob& job, const PageProgress& progress) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(kResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setCreator(QStringLiteral("Venra"));
  preparePrinter(printer, job);
  const bool done = renderJob(printer, job, progress);
  if (!done) QFile::remove(path);
  return done && QFile::exists(path);
}

}  // namespace venra::printing
