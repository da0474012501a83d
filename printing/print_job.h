#pragma once
// A print run as the dialog hands it over: what to put on paper, for which addresses. No Qt.

#include <functional>
#include <string>
#include <vector>

#include "printing/record_text.h"
#include "printing/label_templates.h"

namespace venra::printing {

enum class PrintKind { kList = 0, kLabels = 1, kEnvelopes = 2 };

struct ListColumn {
  int field;          // record field (kAddressFields order)
  std::string title;  // UTF-8
};

struct PrintJob {
  PrintKind kind = PrintKind::kLabels;
  std::vector<PrintedAddress> records;
  // Address list: the ticked columns, and the list's title line.
  std::vector<ListColumn> columns;
  std::string title;
  // Labels: the sheet and the first label to use on the first sheet (0 = top left).
  LabelTemplate sheet;
  int firstLabel = 0;
  // Envelopes: index into kEnvelopeFormats, and the sender line (UTF-8; empty for none).
  int envelope = 0;
  std::string sender;
};

// Called after each page; false cancels the run.
using PageProgress = std::function<bool(int done, int total)>;

}  // namespace venra::printing
