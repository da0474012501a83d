#include "app/settings_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/byte_codec.h"
#include "platform/safe_file.h"

namespace venra::app {

const std::array<std::string_view, kFieldNameCount> kDefaultFieldNames = {
    "Matchcode",          "Nachname",       "Vorname",      "Geburtstag",  "Alter",    "Strasse",
    "Postleitzahl / Ort", "Telefon1",       "Telefon2",     "BTX",         "Telefax",  "Beruf",
    "Abteilung",          "Bankverbindung", "Bankleitzahl", "Kontonummer", "Sonstiges"};

namespace {

using platform::readAt;
using platform::writeAt;

// Gives -1 when fstat fails, which callers tell apart from the 0 of an empty file.
off_t sizeOf(const platform::SafeFile& file) {
  struct stat st {};
  return ::fstat(file.fd(), &st) == 0 ? st.st_size : -1;
}

// Where the block starts: 714 bytes before the end, or the file's start when it is shorter.
off_t blockOffset(off_t fileSize) {
  // A file of 1000 bytes gives 286; one of 500 gives 0 instead of -214.
  return std::max<off_t>(0, fileSize - static_cast<off_t>(kSettingsBlockSize));
}

// A file shorter than a block was cut (a full disk, a broken copy): its bytes are no block. It
// is kept aside under settingsAsidePath and a whole default block takes its place.
int16_t replaceCutFile(SettingsBlock& block, const std::string& path) {
  block = defaultSettings();
  // Must come before the creation below, which truncates whatever stands at path; when the rename
  // fails, the cut file stays where it is.
  if (::rename(path.c_str(), settingsAsidePath(path).c_str()) != 0) return 0;
  const platform::SafeFile fresh =
      platform::openForWriting(path, platform::WriteMode::kCreateTruncate);
  if (!fresh.isOpen()) return 0;
  return writeAt(fresh, encodeSettings(block), 0) == kSettingsBlockSize ? 1 : 0;
}

}  // namespace

std::string settingsAsidePath(const std::string& path) { return path + ".bad"; }

std::string ownSettingsPathFor(const std::string& settingsPath, std::string_view extension) {
  const std::size_t dot = settingsPath.rfind('.');
  const std::size_t slash = settingsPath.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? settingsPath.substr(0, dot) : settingsPath) + "." + std::string(extension);
}

std::array<uint8_t, kSettingsBlockSize> encodeSettings(const SettingsBlock& block) {
  std::array<uint8_t, kSettingsBlockSize> bytes{};
  // The five parts fill the array exactly: 21 + 175 + 4 + 4 + 510 = 714.
  std::memcpy(bytes.data(), block.magic.data(), kSettingsMagicSize);
  std::memcpy(bytes.data() + kSettingsReservedOffset, block.reserved.data(), kSettingsReservedSize);
  engine::putLe32(bytes.data() + kDisplayOptionsOffset, block.displayOptions);
  engine::putLe32(bytes.data() + kClipboardFieldsOffset, block.clipboardFields);
  for (std::size_t i = 0; i < kFieldNameCount; ++i) {
    std::memcpy(bytes.data() + kFieldNamesOffset + kFieldNameSize * i, block.fieldNames[i].data(),
                kFieldNameSize);
  }
  return bytes;
}

// Takes the bytes as they are, without looking at the magic; readSettings checks that before
// calling.
SettingsBlock decodeSettings(std::span<const uint8_t, kSettingsBlockSize> bytes) {
  SettingsBlock block;
  std::memcpy(block.magic.data(), bytes.data(), kSettingsMagicSize);
  std::memcpy(block.reserved.data(), bytes.data() + kSettingsReservedOffset, kSettingsReservedSize);
  block.displayOptions = engine::getLe32(bytes.data() + kDisplayOptionsOffset);
  block.clipboardFields = engine::getLe32(bytes.data() + kClipboardFieldsOffset);
  for (std::size_t i = 0; i < kFieldNameCount; ++i) {
    std::memcpy(block.fieldNames[i].data(), bytes.data() + kFieldNamesOffset + kFieldNameSize * i,
                kFieldNameSize);
  }
  return block;
}

bool hasSettingsMagic(std::span<const uint8_t> bytes) {
  return bytes.size() >= kSettingsMagic.size() &&
         std::equal(kSettingsMagic.begin(), kSettingsMagic.end(), bytes.begin(),
                    [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

SettingsBlock defaultSettings() {
  SettingsBlock block;
  // Copies six bytes; the other fifteen stay zero from the member's initializer.
  std::copy(kSettingsMagic.begin(), kSettingsMagic.end(), block.magic.begin());
  block.displayOptions = kDefaultDisplayOptions;
  block.clipboardFields = kDefaultClipboardFields;
  for (std::size_t i = 0; i < kFieldNameCount; ++i) setFieldName(block, i, kDefaultFieldNames[i]);
  return block;
}

std::string_view fieldName(const SettingsBlock& block, std::size_t entry) {
  // The returned view points into block, so it must not outlive it and shows later changes to the
  // entry.
  const FieldName& name = block.fieldNames[entry];
  // The last byte is read as a terminator even when a stored entry lacks one.
  return {name.data(), strnlen(name.data(), kFieldNameSize - 1)};
}

void setFieldName(SettingsBlock& block, std::size_t entry, std::string_view text) {
  FieldName& name = block.fieldNames[entry];
  // Clearing first removes the tail of a longer old name and leaves the terminator in place. text
  // must not point into this same entry, or it would be wiped before the copy.
  name.fill('\0');
  text = text.substr(0, kFieldNameSize - 1);
  std::copy(text.begin(), text.end(), name.begin());
}

std::string settingsPathFor(std::string_view programFile) {
  // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole string is the
  // name.
  std::string_view name = programFile.substr(programFile.find_last_of('/') + 1);
  // A leading dot belongs to the name ("/x/.venra" -> ".venra"), a later one starts the extension.
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) name = "venra";
  return std::string(name) + ".settings";
}

int16_t readSettings(SettingsBlock& block, const std::string& path) {
  // Never through a link, never into a FIFO or device standing under the settings file's name.
  platform::SafeFile file = platform::openForWriting(path, platform::WriteMode::kCreate);
  if (!file.isOpen()) return 0;
  off_t size = sizeOf(file);
  if (size < 0) return 0;

  // The path is opened anew in there, because the file held here remains the renamed one.
  if (size > 0 && size < static_cast<off_t>(kSettingsBlockSize)) return replaceCutFile(block, path);
  if (size > 0) {
    std::array<uint8_t, kSettingsBlockSize> bytes{};
    if (readAt(file, bytes, blockOffset(size)) < kSettingsBlockSize) return 0;
    if (hasSettingsMagic(bytes)) {
      block = decodeSettings(bytes);
      return 1;
    }
  }

  // No block yet: append the defaults.
  block = defaultSettings();
  std::array<uint8_t, kSettingsBlockSize> bytes = encodeSettings(block);
  // Writing at the old size keeps what was there: 1000 bytes without the magic grow to 1714, and
  // an empty file gets the block at offset 0.
  return writeAt(file, bytes, size) == kSettingsBlockSize ? 1 : 0;
}

bool writeSettings(const SettingsBlock& block, const std::string& path) {
  platform::SafeFile file = platform::openForWriting(path, platform::WriteMode::kExisting);
  if (!file.isOpen()) return false;
  off_t size = sizeOf(file);
  if (size < 0) return false;
  // Uses the same offset rule as readSettings, so the bytes replaced are those the next read looks
  // at.
  return writeAt(file, encodeSettings(block), blockOffset(size)) == kSettingsBlockSize;
}

ProgramSettings& programSettings() {
  static ProgramSettings settings;
  return settings;
}

int16_t readSettings() {
  ProgramSettings& s = programSettings();
  return readSettings(s.block, s.path);
}

bool writeSettings() {
  ProgramSettings& s = programSettings();
  return writeSettings(s.block, s.path);
}

}  // namespace venra::app
