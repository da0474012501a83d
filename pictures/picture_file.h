#pragma once
// A record's picture file: "BMP" + the record's number + ".bmp" in the working directory.

#include <QImage>
#include <cstdint>
#include <string>

namespace venra::pictures {

// Numbers up to 65535 are written as a signed 16-bit decimal (record 12 gives BMP12.bmp,
// record 40000 gives BMP-25536.bmp); larger ones in full, so that no two records share a file.
std::string pictureFileName(int32_t recordNumber);

// The picture of a BMP file; null when the file is missing, unreadable or not a picture.
QImage readPictureFile(const std::string& fileName);

// Creates (or overwrites) the file with the picture as BMP; false when it cannot be created
// or written completely.
bool writePictureFile(const std::string& fileName, const QImage& picture);

// Removes the file; a missing one is no error.
void removePictureFile(const std::string& fileName);

}  // namespace venra::pictures
