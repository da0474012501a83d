#pragma once
// The setup program's own texts (Windows-1252 bytes) and command formats.

#include <string_view>

namespace venra::groupsetup {

inline constexpr std::string_view kCreateGroupFormat = "[CreateGroup(%s,%s)]";
inline constexpr std::string_view kAddItemFormat = "[AddItem(%s,%s)]";

inline constexpr std::string_view kRefusedText = "Fehler Bitte probieren Sie es nochmal ";
inline constexpr std::string_view kRefusedCaption = "DDE-Status";
inline constexpr std::string_view kNoMemoryText =
    "Zu wenig Speicherplatz um \nDDE-Shared Memory einzurichten";
inline constexpr std::string_view kNoMemoryCaption = "Speicherfehler";
inline constexpr std::string_view kDoneText =
    "Die Installation von ist beendet. \xDC"
    "ber den Programmmanager k\xF6nnen Sie nun das "
    "Programm starten. Viel Spass!.";
inline constexpr std::string_view kDoneCaption = "Installation";

// The program file and item name of the address program and of the maker's other program, and
// the three documents that go with them.
inline constexpr std::string_view kVenraFile = "venra";
inline constexpr std::string_view kVenraItem = "Venra";
inline constexpr std::string_view kPlenorFile = "plenor";
inline constexpr std::string_view kPlenorItem = "Plenor";
struct DocumentItem {
  std::string_view file;
  std::string_view name;
};
inline constexpr DocumentItem kDocumentItems[] = {
    {"form1.wri", "Information Kalvaro"},
    {"form2.wri", "Information Bandixo"},
    {"form3.wri", "Bestellung"},
};

}  // namespace venra::groupsetup
