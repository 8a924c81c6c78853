/*
 * Turns short names into resource paths and loads icons from them, with iconPixmap() going through
 * icon() and then optionally recolouring the result.
 */
#include "Assets.h"

#include <QFile>
#include <QPainter>

namespace Assets {

QString imagePath(const QString& name) {
    return QStringLiteral(":/assets/images/") + name;
}

QString iconPath(const QString& name) {
    return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
}

QIcon icon(const QString& name) {
    const QString path = iconPath(name);
    // A QIcon built from a path can be non-null although nothing loads from it, so this check is
    // what lets iconPixmap() rely on isNull().
    if (!QFile::exists(path)) {
        return QIcon();
    }
    return QIcon(path);
}

QPixmap iconPixmap(const QString& name, int size, const QColor& tint, qreal devicePixelRatio) {
    const QIcon source = icon(name);
    if (source.isNull() || size <= 0) {
        return QPixmap();
    }
    QPixmap pixmap = source.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull() || !tint.isValid()) {
        return pixmap;
    }
    // Keep the icon's shape (its alpha) and paint the tint into it.
    QPixmap tinted(pixmap.size());
    // Taken from the pixmap itself, so both share one scale: 24 logical pixels at ratio 2 are 48
    // real ones.
    tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), tint);
    return tinted;
}

}  // namespace Assets
