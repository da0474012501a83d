#pragma once
// The program's persistent settings: one 714-byte block (display options, the fields the copy
// command puts on the clipboard, the field-name table) kept as the last 714 bytes of the settings
// file. Layout, little-endian numbers:
//
//   offset size  field
//        0   21  magic            "VENRA", a zero byte, then zero bytes
//       21  175  reserved         zero-filled by us, written back unchanged
//      196    4  displayOptions   bit set kShow* below; default 9
//      200    4  clipboardFields  bit set kCopy* below; default 15
//      204  510  fieldNames       17 entries of 30 bytes, entry i at 204 + 30 * i
//
// Every byte is kept as read, so a block read and written again is unchanged byte for byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace venra::app {

inline constexpr std::size_t kSettingsBlockSize = 714;
// Told at start-up when a link or a special file stands under the settings file's name; it is
// then neither read nor written.
inline constexpr const char* kSettingsRefusedText =
    "Die Einstellungsdatei ist keine gew\xf6hnliche Datei und wird weder gelesen noch "
    "geschrieben!";
inline constexpr std::size_t kSettingsMagicSize = 21;
inline constexpr std::size_t kSettingsReservedOffset = 21;
inline constexpr std::size_t kSettingsReservedSize = 175;
inline constexpr std::size_t kDisplayOptionsOffset = 196;
inline constexpr std::size_t kClipboardFieldsOffset = 200;
inline constexpr std::size_t kFieldNamesOffset = 204;
inline constexpr std::size_t kFieldNameSize = 30;  // 29 characters and the terminator
inline constexpr std::size_t kFieldNameCount = 17;
inline constexpr std::string_view kSettingsMagic{"VENRA\0", 6};

// displayOptions: the menu choices of the main form. One index bit and one picture bit are set.
inline constexpr uint32_t kShowIndex0 = 0x01;           // 700 "Nachname"
inline constexpr uint32_t kShowIndex1 = 0x02;           // 701 "Postleitzahl"
inline constexpr uint32_t kShowIndex2 = 0x04;           // 702 "Matchcode"
inline constexpr uint32_t kShowPictureAlways = 0x08;    // 770 "Bild immer anzeigen"
inline constexpr uint32_t kShowPictureOnButton = 0x10;  // 771 "Nur über Schalter"
inline constexpr uint32_t kShowPictureNever = 0x20;     // 772 "Bild nicht zeigen"
inline constexpr uint32_t kDefaultDisplayOptions = kShowIndex0 | kShowPictureAlways;

// clipboardFields: one bit per field the copy command puts on the clipboard.
inline constexpr uint32_t kCopyMatchcode = 0x1;
inline constexpr uint32_t kCopyNachname = 0x2;
inline constexpr uint32_t kCopyVorname = 0x4;
inline constexpr uint32_t kCopyGeburtstag = 0x8;
inline constexpr uint32_t kCopyStrasse = 0x10;
inline constexpr uint32_t kCopyPlzOrt = 0x20;
inline constexpr uint32_t kCopyFreeField1 = 0x40;        // free field n: kCopyFreeField1 << (n - 1)
inline constexpr uint32_t kCopyFreeField1Twin = 0x8000;  // set and cleared with free field 1
inline constexpr uint32_t kCopyAnrede = 0x10000;
inline constexpr uint32_t kDefaultClipboardFields =
    kCopyMatchcode | kCopyNachname | kCopyVorname | kCopyGeburtstag;

using FieldName = std::array<char, kFieldNameSize>;

struct SettingsBlock {
  std::array<char, kSettingsMagicSize> magic{};
  std::array<uint8_t, kSettingsReservedSize> reserved{};
  uint32_t displayOptions = 0;
  uint32_t clipboardFields = 0;
  std::array<FieldName, kFieldNameCount> fieldNames{};
};

// The default names of the field-name table, entries 0 ... 16.
extern const std::array<std::string_view, kFieldNameCount> kDefaultFieldNames;

std::array<uint8_t, kSettingsBlockSize> encodeSettings(const SettingsBlock& block);
SettingsBlock decodeSettings(std::span<const uint8_t, kSettingsBlockSize> bytes);
// Whether the bytes begin with "VENRA" and a zero byte (the rest may hold anything).
bool hasSettingsMagic(std::span<const uint8_t> bytes);
// The block a file without one gets: magic, options 9 and 15, the default field names.
SettingsBlock defaultSettings();

// Entry i of the field-name table as text (up to its terminator, at most 29 characters).
std::string_view fieldName(const SettingsBlock& block, std::size_t entry);
// Stores text as entry i, cut to 29 characters; the bytes behind the terminator are cleared.
void setFieldName(SettingsBlock& block, std::size_t entry, std::string_view text);

// The settings file's name for a program file: its bare name (no directory, no extension) with
// ".settings" appended, looked up in the working directory. "/usr/bin/venra" -> "venra.settings".
std::string settingsPathFor(std::string_view programFile);
// A settings file of one of the program's additions beside the settings block file:
// "venra.settings" and "sync" -> "venra.sync".
std::string ownSettingsPathFor(const std::string& settingsPath, std::string_view extension);
// Where a settings file cut short is kept: "venra.settings" -> "venra.settings.bad".
std::string settingsAsidePath(const std::string& path);

// Reads the block from the last 714 bytes of the file at path. Returns 1 when block now holds a
// valid block. A missing or empty file, or one whose last 714 bytes lack the magic, gets the
// default block appended (the file grows by 714 bytes) and block becomes that default. A file
// of 1 ... 713 bytes was cut short: it is renamed to settingsAsidePath(path), a new file with
// the default block takes its place, and block becomes that default. Returns 0 when the file
// cannot be opened, created or read (block then stays as it was), or when writing the default
// block fails (block then holds the defaults).
int16_t readSettings(SettingsBlock& block, const std::string& path);
// Writes block over the last 714 bytes of the existing file at path; never changes its size
// (except for a file shorter than the block, which it overwrites from its start).
bool writeSettings(const SettingsBlock& block, const std::string& path);

// The program's one block in memory for the whole run, beside the working option words the
// main form and the copy selection use.
struct ProgramSettings {
  std::string path;  // settingsPath
  SettingsBlock block;
  uint32_t displayOptionsInUse = 0;
  uint32_t clipboardFieldsInUse = 0;
};
ProgramSettings& programSettings();

// readSettings / writeSettings on programSettings().
int16_t readSettings();
bool writeSettings();

}  // namespace venra::app
