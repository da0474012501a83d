#include "sync/picture_hooks.h"

#include <filesystem>
#include <system_error>

#include "pictures/picture_file.h"

namespace venra::sync {

void keepPicturesInStep(SyncHooks& hooks) {
  hooks.recordDeleted = [](int32_t number) {
    pictures::removePictureFile(pictures::pictureFileName(number));
  };
  hooks.recordCopied = [](int32_t original, int32_t copy) {
    std::error_code none;  // a record without a picture file has nothing to copy
    std::filesystem::copy_file(pictures::pictureFileName(original), pictures::pictureFileName(copy),
                               std::filesystem::copy_options::overwrite_existing, none);
  };
}

}  // namespace venra::sync
