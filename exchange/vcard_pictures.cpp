/*
 * Converts between a record's picture file and the encoded bytes of a vCard picture, with QImage
 * as the step in between, so any format Qt can decode is accepted while PNG goes out.
 */
#include "exchange/vcard_pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "pictures/picture_file.h"

namespace venra::exchange {
namespace {

using pictures::pictureFileName;
using pictures::readPictureFile;
using pictures::writePictureFile;

constexpr const char* kPngMediaType = "image/png";

// The length is passed to Qt as an int, so callers check the size against INT32_MAX first. A null
// image means the bytes could not be decoded.
QImage imageOf(const VcardPicture& picture) {
  return QImage::fromData(reinterpret_cast<const uchar*>(picture.bytes.data()),
                          static_cast<int>(picture.bytes.size()));
}

}  // namespace

std::optional<VcardPicture> recordPicturePng(int32_t recordNumber) {
  const QImage image = readPictureFile(pictureFileName(recordNumber));
  if (image.isNull()) return std::nullopt;
  QByteArray png;
  // The buffer writes into png itself, which therefore has to outlive it.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return VcardPicture{kPngMediaType, std::vector<uint8_t>(png.begin(), png.end())};
}

bool isReadablePicture(const VcardPicture& picture) {
  return picture.bytes.size() <= static_cast<std::size_t>(INT32_MAX) && !imageOf(picture).isNull();
}

bool storeRecordPicture(const VcardPicture& picture, int32_t recordNumber) {
  if (picture.bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  const QImage image = imageOf(picture);
  if (image.isNull()) return false;
  return writePictureFile(pictureFileName(recordNumber), image);
}

}  // namespace venra::exchange
