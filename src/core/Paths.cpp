/*
 * Builds the program's file locations from the platform's standard folders and creates missing
 * folders one level at a time. The location functions only compose text; ensureDir() is the one
 * that changes the disk, and it goes through absolute() so that a relative path is split from the
 * root.
 */
#include "Paths.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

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

QString absolute(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) {
        return path;
    }
    return QDir::currentPath() + QLatin1Char('/') + path;
}

bool ensureDir(const QString& dir, QString* error) {
    if (QFileInfo(dir).isDir()) {
        return true;
    }
    // Each missing folder is made owner-only: the folders hold soldiers' data.
    const QString full = QDir::cleanPath(absolute(dir));
    const QStringList parts = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        // EEXIST is accepted for a plain file too: a file in the middle makes the next mkdir fail,
        // and one at the end is caught by the isDir() test after the loop.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        // Saved at once, because the isDir() call below may change errno before the message is
        // built.
        const int reason = errno;
        if (QFileInfo(path).isDir()) {
            continue;  // present but not ours to make (EACCES on a parent we may pass)
        }
        if (error) {
            *error = QStringLiteral("cannot create the folder %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(reason)));
        }
        return false;
    }
    if (QFileInfo(full).isDir()) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("cannot create the folder %1: a file of that name is in the way")
                     .arg(full);
    }
    return false;
}

}  // namespace Paths
