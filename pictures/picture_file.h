#pragma once
// A record's picture file (its name in picture_name.h): reading, writing, removing.

#include <QImage>
#include <cstdint>
#include <string>

#include "pictures/picture_name.h"

namespace venra::pictures {

// The picture of a BMP file; null when the file is missing, unreadable or not a picture.
QImage readPictureFile(const std::string& fileName);

// Creates (or overwrites) the file with the picture as BMP; false when it cannot be created
// or written completely.
bool writePictureFile(const std::string& fileName, const QImage& picture);

// Removes the file; a missing one is no error.
void removePictureFile(const std::string& fileName);

}  // namespace venra::pictures
