#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

QString documentsDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath();
}

QString downloadsDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath();
}

QString databaseFile() {
    return documentsDir() + QStringLiteral("/databases/BrevaneDB.db");
}

QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brevane/brevane.conf");
}

bool ensureDir(const QString& dir, QString* error) {
    if (QFileInfo(dir).isDir()) {
        return true;
    }
    if (QDir().mkpath(dir)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("cannot create the folder %1").arg(dir);
    }
    return false;
}

}  // namespace Paths
