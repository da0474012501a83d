#include "platform/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <array>
#include <memory>

namespace venra::platform {
namespace {

// The catalogues of the Qt modules whose windows the programs show.
constexpr std::array<const char*, 1> kCatalogues = {"qtbase"};

}  // namespace

bool useGermanToolkitTexts() {
  static const bool installed = [] {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char* catalogue : kCatalogues) {
      auto translator = std::make_unique<QTranslator>();
      if (!translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
        all = false;
        continue;
      }
      // The application keeps it: a translator lives as long as the texts it gives.
      translator->setParent(QCoreApplication::instance());
      QCoreApplication::installTranslator(translator.release());
    }
    return all;
  }();
  return installed;
}

}  // namespace venra::platform
