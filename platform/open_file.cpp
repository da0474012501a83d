#include "platform/open_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/cp1252.h"
#include "platform/dialog.h"

namespace venra::platform {
namespace {

ScriptedOpenFile* gScripted = nullptr;

// Builds the form Qt parses, with patterns separated by spaces: the name "Import-Datei (*.txt)"
// with the pattern "*.txt;*.csv" gives "Import-Datei (*.txt *.csv)".
QString filterText(const FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.pattern);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  // As a wildcard, "*.*" asks for a dot in the name; "*" also matches files without an extension.
  if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
  // A name that shows its patterns already ("Import-Datei (*.txt)") gets them once, as Qt reads
  // them.
  QString name = fromCp1252(filter.name);
  if (name.endsWith(QLatin1Char(')'))) {
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open >= 0) name = name.left(open).trimmed();
  }
  return name + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// Folder, filters and default suffix of either dialog; the filters as the dialog shows them.
QStringList prepare(QFileDialog& dialog, const OpenFileRequest& request) {
  // Qt's own dialog, not the desktop's: it speaks German whatever the desktop's language is.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDirectory(request.initialDir.empty() ? QDir::currentPath()
                                                 : QFile::decodeName(request.initialDir.c_str()));
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << filterText(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // An index outside the list selects the first filter instead of reading past the end.
    const int index =
        request.filterIndex >= 0 && request.filterIndex < filters.size() ? request.filterIndex : 0;
    dialog.selectNameFilter(filters.at(index));
  }
  if (!request.defaultSuffix.empty())
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  // In the order of the request, so a position in this list is also an index into request.filters.
  return filters;
}

}  // namespace

std::optional<std::string> openFileDialog(Dialog* owner, const OpenFileRequest& request) {
  if (gScripted != nullptr) {
    gScripted->requests_.push_back(request);
    // Without a responder the answer is the same as a cancelled dialog.
    return gScripted->responder_ ? gScripted->responder_(request) : std::nullopt;
  }
  QFileDialog dialog(owner != nullptr ? owner->widget() : nullptr, fromCp1252(request.title));
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Keeps the user from renaming, deleting or creating entries inside the dialog.
  dialog.setOption(QFileDialog::ReadOnly, true);
  prepare(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.first()).toStdString();
}

std::optional<ChosenFile> saveFileDialog(Dialog* owner, const OpenFileRequest& request) {
  if (gScripted != nullptr) {
    gScripted->requests_.push_back(request);
    std::optional<std::string> path =
        gScripted->responder_ ? gScripted->responder_(request) : std::nullopt;
    if (!path) return std::nullopt;
    return ChosenFile{*path,
                      gScripted->chosenFilter >= 0 ? gScripted->chosenFilter : request.filterIndex};
  }
  QFileDialog dialog(owner != nullptr ? owner->widget() : nullptr, fromCp1252(request.title));
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = prepare(dialog, request);
  if (!request.initialName.empty()) dialog.selectFile(QFile::decodeName(request.initialName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return ChosenFile{QFile::encodeName(chosen.first()).toStdString(),
                    filterIndex >= 0 ? filterIndex : 0};
}

// previous_ takes the old pointer before the body replaces it, so scripts can nest.
ScriptedOpenFile::ScriptedOpenFile(Responder responder)
    : responder_(std::move(responder)), previous_(gScripted) {
  gScripted = this;
}

// Puts back the script that was active before, so nested ones must be destroyed in reverse order
// of creation.
ScriptedOpenFile::~ScriptedOpenFile() { gScripted = previous_; }

}  // namespace venra::platform
