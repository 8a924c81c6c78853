#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures and icons are compiled in as resources. A missing file never crashes:
// icons come back null and draw nothing, pictures come back as null pixmaps.
namespace Assets {

// ":/assets/images/<name>", e.g. imagePath("verify.gif").
QString imagePath(const QString& name);
// ":/assets/icons/<name>.svg", e.g. iconPath("eye-off").
QString iconPath(const QString& name);

// The named SVG icon, or a null icon when the file is not there.
QIcon icon(const QString& name);
// The named icon drawn at `size` logical pixels, recoloured to `tint` when it is valid.
// A null pixmap when the icon is missing.
QPixmap iconPixmap(const QString& name, int size, const QColor& tint = QColor(),
                   qreal devicePixelRatio = 1.0);

}  // namespace Assets
