#pragma once

#include <QString>

struct sqlite3;

// The database file as the connection opened it. Another program may rename
// another database over the file's name while a write runs: the rows would go into
// the removed file, and a journal left behind by a writer that dies then would be
// applied to the replacement at the next start and damage it.
//
// The program's connections use SQLite's file layer through a thin layer of our
// own ("brevane") that keeps the device and inode of the database file opened, and
// marks the journal of each write transaction with them (in the unused part of the
// journal's first header, which SQLite and its tools ignore).
namespace DatabaseFile {

// Why a write stored nothing when the file was replaced.
inline const QString ReplacedWhileSaving = QStringLiteral(
    "the database file was replaced while the data was being saved; nothing was saved");

// Name of the file layer, registered with SQLite on first use.
const char* vfsName();

// True when the file now at the path of `connection`'s main database is not the
// file it opened (renamed over or removed). A database in memory never is.
bool replaced(sqlite3* connection);

// Before a database at `path` is opened: a journal beside it that is marked as
// another file's is moved to a free name beside it (never applied, never removed).
struct ForeignJournal {
    bool found = false;  // a journal of another file lay beside it
    QString keptAs;      // where it was moved
    QString error;       // why it could not be moved (then the database must not be opened)
};
ForeignJournal setAsideForeignJournal(const QString& path);

}  // namespace DatabaseFile
