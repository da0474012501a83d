#include "pictures/picture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "pictures/dib.h"
#include "pictures/dib_qt.h"

namespace venra::pictures {
namespace {

constexpr int32_t kLast16BitNumber = 65535;

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string pictureFileName(int32_t recordNumber) {
  const int64_t shown = recordNumber >= 0 && recordNumber <= kLast16BitNumber
                            ? int64_t{static_cast<int16_t>(recordNumber)}
                            : int64_t{recordNumber};
  return "BMP" + std::to_string(shown) + ".bmp";
}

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
  FileDescriptor file{open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (file.fd < 0) return false;
  return dibWrite(file.fd, *packed) == 1;
}

void removePictureFile(const std::string& fileName) { std::remove(fileName.c_str()); }

}  // namespace venra::pictures
