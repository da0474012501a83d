#include "pictures/picture_file.h"

#include <cstdio>

#include "pictures/dib.h"
#include "pictures/dib_qt.h"
#include "platform/safe_file.h"

namespace venra::pictures {
QImage readPictureFile(const std::string& fileName) {
  Dib dib;
  if (dibRead(dib, fileName.c_str()) != 0) return {};
  const QImage* bitmap = dibToBitmap(dib);
  QImage picture = bitmap != nullptr ? bitmap->copy() : QImage();
  dibRelease(dib);
  return picture;
}

bool writePictureFile(const std::string& fileName, const QImage& picture) {
  const std::optional<PackedDib> packed = dibFromBitmap(picture);
  if (!packed) return false;
  // Never through a link or into a special file of that name.
  platform::SafeFile file =
      platform::openForWriting(fileName, platform::WriteMode::kCreateTruncate, 0644);
  if (!file.isOpen()) return false;
  return dibWrite(file.fd(), *packed) == 1 && file.close();
}

void removePictureFile(const std::string& fileName) { std::remove(fileName.c_str()); }

}  // namespace venra::pictures
