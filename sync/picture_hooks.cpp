#include "sync/picture_hooks.h"

#include <filesystem>
#include <system_error>

#include "exchange/vcard_pictures.h"
#include "pictures/picture_file.h"

namespace venra::sync {

void keepPicturesInStep(SyncHooks& hooks) {
  hooks.recordDeleted = [](int32_t number) {
    pictures::removePictureFile(pictures::pictureFileName(number));
  };
  hooks.pictureOf = [](int32_t number) { return exchange::recordPicturePng(number); };
  hooks.storePicture = [](int32_t number, const std::optional<exchange::VcardPicture>& photo) {
    if (photo) return exchange::storeRecordPicture(*photo, number);
    pictures::removePictureFile(pictures::pictureFileName(number));
    return true;
  };
  hooks.recordCopied = [](int32_t original, int32_t copy) {
    std::error_code none;  // a record without a picture file has nothing to copy
    std::filesystem::copy_file(pictures::pictureFileName(original), pictures::pictureFileName(copy),
                               std::filesystem::copy_options::overwrite_existing, none);
  };
}

}  // namespace venra::sync
