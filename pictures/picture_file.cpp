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
  // The bitmap belongs to `dib`, so the deep copy has to be taken before dibRelease deletes it.
  QImage picture = bitmap != nullptr ? bitmap->copy() : QImage();
  dibRelease(dib);
  return picture;
}

bool writePictureFile(const std::string& fileName, const QImage& picture) {
  const std::optional<PackedDib> packed = dibFromBitmap(picture);
  if (!packed) return false;
  // Written beside and renamed over, never through a link or into a special file of that name:
  // a full disk or a crash keeps the old picture.
  return platform::replaceFile(
      fileName, [&](const platform::SafeFile& file) { return dibWrite(file.fd(), *packed) == 1; },
      0644);
}

void removePictureFile(const std::string& fileName) { std::remove(fileName.c_str()); }

}  // namespace venra::pictures
