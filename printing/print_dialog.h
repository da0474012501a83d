#pragma once
// The dialog "DRUCKEN" (menu "Datei", "Drucken …", Ctrl+P): what is printed (the shown
// address, its group, or the addresses that pass the export's filter rows), how (an address
// list with the ticked columns, labels on a sheet, envelopes), and where: the print preview, a
// printer, or a PDF file. Long runs show a progress window with "Abbrechen".

#include <string>

#include "app/address_record.h"
#include "app/settings_block.h"
#include "platform/dialog.h"
#include "printing/print_job.h"

namespace venra::app {
struct MainForm;
}

namespace venra::printing {

// Control ids of the template.
namespace print_ids {
inline constexpr int kShown = 1101, kGroup = 1102, kFiltered = 1103;
inline constexpr int kFirstFilterText = 1111;      // 1111 ... 1114, rows of kFilterRows
inline constexpr int kFirstFilterRelation = 1121;  // 1121 ... 1124
inline constexpr int kList = 1201, kLabels = 1202, kEnvelopes = 1203;
inline constexpr int kColumnsBox = 1300;
inline constexpr int kFirstColumn = 1301;  // 1301 + field number, 17 boxes
inline constexpr int kLabelsBox = 1400;
inline constexpr int kSheet = 1401, kFirstLabel = 1402;
inline constexpr int kOwnColumns = 1411, kOwnRows = 1412, kOwnWidth = 1413, kOwnHeight = 1414,
                     kOwnLeft = 1415, kOwnTop = 1416, kOwnPitchX = 1417, kOwnPitchY = 1418;
inline constexpr int kEnvelopeBox = 1500;
inline constexpr int kEnvelope = 1501, kSender = 1502;
inline constexpr int kPreview = 1601, kPrint = 1602, kPdf = 1603;
}  // namespace print_ids

inline constexpr const char* kNoAddressText = "Keine Adresse zum Drucken gew\xe4hlt.";
inline constexpr const char* kFirstLabelText = "Das erste Etikett liegt zwischen 1 und ";
inline constexpr const char* kPdfFailedText = "Die PDF-Datei konnte nicht geschrieben werden.";
inline constexpr const char* kPdfTitle = "Als PDF speichern";
// The dialog's section of the help document.
inline constexpr int kPrintHelpContext = 110;

struct PrintContext {
  int16_t handle = 0;
  int index = app::kNameKeyIndex;  // the form's current index
  app::AddressRecord shown{};      // the address the form shows
  PrintedAddress shownText;        // and its text
  app::SettingsBlock fieldNames;   // names of the free fields
  std::string settingsPath;        // the print settings file
};

int DRUCKEN(platform::Dialog& dialog, const platform::Message& message, PrintContext& context);

// The main form's print command.
void runPrintDialog(app::MainForm& form);

// The column title of field n: the free fields by their names in the settings block (UTF-8).
std::string columnTitle(const app::SettingsBlock& names, int field);

}  // namespace venra::printing
