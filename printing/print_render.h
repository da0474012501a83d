#pragma once
// Puts a print run on paper: a printer, the print preview or a PDF file (all QPrinter). The
// page size is set here (A4, or the envelope's size in landscape), with no printer margins:
// every position is measured from the paper's edge.

#include <QString>

#include "printing/print_job.h"

class QPrinter;

namespace venra::printing {

// Sets the printer's page for the job (size, orientation, full page).
void preparePrinter(QPrinter& printer, const PrintJob& job);

// Paints the job's pages; false when cancelled through progress (counted in records) or the
// printer could not be started.
bool renderJob(QPrinter& printer, const PrintJob& job, const PageProgress& progress = {});

// The job as a PDF file at path; false when it cannot be written or was cancelled.
bool writePdf(const QString& path, const PrintJob& job, const PageProgress& progress = {});

// Pages the job takes.
int pageCount(const PrintJob& job);

// The font everything is set in (embedded in PDF files).
inline constexpr const char* kPrintFontFamily = "DejaVu Sans";

// Label text insets from the label's edges, in millimetres.
inline constexpr double kLabelInsetX = 4.0;
inline constexpr double kLabelInsetY = 2.0;

}  // namespace venra::printing
