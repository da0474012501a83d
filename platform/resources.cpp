/*
 * Looks up icons by name among the bundled SVG files first and then in the icon theme, as a QIcon
 * or as a pixmap drawn for the screen's pixel ratio.
 */
#include "platform/resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace venra::platform {
namespace {

QString resourcePath(std::string_view name) {
  // Only the name is lowered: "Open" gives ":/icons/open.svg".
  return QString::fromLatin1(kIconPrefix) +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower() +
         QStringLiteral(".svg");
}

}  // namespace

bool hasIconResource(std::string_view name) { return QFile::exists(resourcePath(name)); }

QIcon iconResource(std::string_view name) {
  if (name.empty()) return {};
  const QString path = resourcePath(name);
  if (QFile::exists(path)) return QIcon(path);
  // The theme is asked for the name as given, not in lower case.
  return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QPixmap pixmapResource(std::string_view name) {
  const QString path = resourcePath(name);
  if (QFile::exists(path)) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize natural = renderer.defaultSize();
    // At ratio 2, a 24 x 24 SVG is drawn into 48 x 48 pixels; the ratio set after painting makes
    // it take up 24 x 24 again.
    QPixmap pixmap(natural * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
  }
  const QIcon icon = iconResource(name);
  // A theme icon has no natural size to go by, so it is requested at 16 x 16.
  return icon.isNull() ? QPixmap() : icon.pixmap(QSize(16, 16));
}

}  // namespace venra::platform
