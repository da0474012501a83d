#pragma once
// The open-file dialog (QFileDialog) with title, filters and existence rule.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace venra::platform {

class Dialog;

struct FileFilter {
  std::string name;     // Windows-1252 bytes, e.g. "Import-Datei (*.txt)"
  std::string pattern;  // e.g. "*.txt"; several patterns separated by ";"
};

struct OpenFileRequest {
  std::string title;  // Windows-1252 bytes
  std::vector<FileFilter> filters;
  int filterIndex = 0;        // preselected filter
  std::string defaultSuffix;  // e.g. "txt", added when the typed name has none
  std::string initialDir;     // empty: the working directory
  bool mustExist = true;      // the file (and its folder) must exist
  std::string initialName;    // the name a save-file dialog proposes (file system encoding)
};

// The chosen path in the file system's own encoding, or nothing when the user cancelled.
std::optional<std::string> openFileDialog(Dialog* owner, const OpenFileRequest& request);

// The save-file dialog (an existing file is replaced after the dialog's own question): the
// chosen path and the filter the user chose, or nothing when the user cancelled.
struct ChosenFile {
  std::string path;
  int filterIndex = 0;
};
std::optional<ChosenFile> saveFileDialog(Dialog* owner, const OpenFileRequest& request);

// Test seam: while it lives, requests are recorded and answered by the responder.
class ScriptedOpenFile {
 public:
  using Responder = std::function<std::optional<std::string>(const OpenFileRequest&)>;
  explicit ScriptedOpenFile(Responder responder);
  ~ScriptedOpenFile();
  ScriptedOpenFile(const ScriptedOpenFile&) = delete;
  ScriptedOpenFile& operator=(const ScriptedOpenFile&) = delete;
  const std::vector<OpenFileRequest>& requests() const { return requests_; }
  // The filter a scripted save-file dialog reports as chosen; -1: the preselected one.
  int chosenFilter = -1;

 private:
  friend std::optional<std::string> openFileDialog(Dialog*, const OpenFileRequest&);
  friend std::optional<ChosenFile> saveFileDialog(Dialog*, const OpenFileRequest&);
  Responder responder_;
  std::vector<OpenFileRequest> requests_;
  ScriptedOpenFile* previous_ = nullptr;
};

}  // namespace venra::platform
