#pragma once
// The picture files that move with a record between the address folder and the wastebasket.
// Each step leaves the picture under at least one of its names, and each is made durable
// (the folder synced) before the step after it begins.

#include <string>

namespace venra::wastebasket {

bool fileExists(const std::string& name);
// Gives the file `from` the second name `to` (a hard link; a copy where links are refused),
// replacing what `to` named. False when `from` cannot be read or `to` not written.
bool addPictureName(const std::string& from, const std::string& to);
// Copies `from` to a new file `to` of its own, durable before it returns.
bool copyPictureFile(const std::string& from, const std::string& to);
// Renames `from` to `to`, replacing what `to` named.
bool movePicture(const std::string& from, const std::string& to);
// Removes the name; a missing file is no error.
void removePictureName(const std::string& name);

}  // namespace venra::wastebasket
