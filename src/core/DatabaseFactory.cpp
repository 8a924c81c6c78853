#include "DatabaseFactory.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "Paths.h"

std::unique_ptr<SQLite::Database> DatabaseFactory::open(const QString& path) const {
    QString error;
    if (!Paths::ensureDir(QFileInfo(path).absolutePath(), &error)) {
        throw std::runtime_error(error.toStdString());
    }
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            throw std::runtime_error(
                QStringLiteral("cannot create %1: %2").arg(path, file.errorString()).toStdString());
        }
    }
    // One thread uses the connection at a time, so SQLite's own locking of it is waste.
    auto db = std::make_unique<SQLite::Database>(
        QFile::encodeName(path).toStdString(),
        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    db->setBusyTimeout(5000);
    return db;
}
