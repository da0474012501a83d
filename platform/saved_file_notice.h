#pragma once
// After an export: what was written, the file with its whole path, and the offer to open its
// folder in the desktop's file manager.

#include <string>
#include <string_view>

namespace venra::platform {

inline constexpr const char* kSavedFileWhereText = "Die Datei liegt hier:";
inline constexpr const char* kSavedFileOpenFolderText = "Ordner \xf6" "ffnen?";
inline constexpr const char* kFolderNotOpenedText =
    "Der Ordner kann nicht ge\xf6" "ffnet werden. Er liegt hier:";

// summary: Windows-1252 bytes; path: in the file system's own encoding, relative or absolute.
void tellSavedFile(std::string_view summary, const std::string& path);

}  // namespace venra::platform
