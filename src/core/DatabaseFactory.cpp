#include "DatabaseFactory.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "DatabaseFile.h"
#include "Paths.h"

std::unique_ptr<SQLite::Database> DatabaseFactory::open(const QString& path) const {
    if (path.isEmpty()) {
        throw std::runtime_error("no database file named");
    }
    // An absolute path is never read as a URI ("file:x.db" stays a file name), and
    // the file must exist: new databases are made complete by startDatabase.
    const QString absolute = Paths::absolute(path);
    // SQLite applies a journal it finds beside the file at the first read; one that
    // belongs to a file no longer there would damage this one.
    const DatabaseFile::ForeignJournal foreign = DatabaseFile::setAsideForeignJournal(absolute);
    if (foreign.found && foreign.keptAs.isEmpty()) {
        throw std::runtime_error(foreign.error.toStdString());
    }
    auto db = std::make_unique<SQLite::Database>(QFile::encodeName(absolute).toStdString(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, 0,
                                                 DatabaseFile::vfsName());
    db->setBusyTimeout(5000);
    // No memory map: a map turns a file cut short by another process into a crash
    // (SIGBUS) of this one, where plain reads report the damage as an error.
    return db;
}

std::unique_ptr<SQLite::Database> DatabaseFactory::openReadOnly(const QString& path) const {
    if (path.isEmpty()) {
        throw std::runtime_error("no database file named");
    }
    auto db =
        std::make_unique<SQLite::Database>(QFile::encodeName(Paths::absolute(path)).toStdString(),
                                           SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
    db->setBusyTimeout(5000);
    return db;
}
