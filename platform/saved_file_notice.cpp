#include "platform/saved_file_notice.h"

#include <filesystem>

#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"

namespace venra::platform {

void tellSavedFile(std::string_view summary, const std::string& path) {
  const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
  const std::string folder = file.parent_path().string();
  const std::string shown = utf8ToCp1252Lossy(file.string());
  const std::string text = std::string(summary) + "\n\n" + kSavedFileWhereText + "\n" + shown +
                           "\n\n" + kSavedFileOpenFolderText;
  if (messageBox(text, kMbYesNo | kMbIconInformation) != kIdYes) return;
  if (!openUrl(folder)) {
    messageBox(std::string(kFolderNotOpenedText) + "\n" + utf8ToCp1252Lossy(folder),
               kMbOk | kMbIconExclamation);
  }
}

}  // namespace venra::platform
