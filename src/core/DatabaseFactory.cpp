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
    auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->setBusyTimeout(5000);
    // Read through a memory map: loading every soldier walks the answer lists' overflow
    // pages, and a map spares copying them out of the page cache on every load. SQLite
    // still writes through ordinary file writes.
    db->exec("PRAGMA mmap_size=2147483648");
    return db;
}
