#pragma once

#include <QString>
#include <exception>

// The reason a database operation failed, in words the operator understands. SQLite
// reports a locked, read-only, full or replaced database file in its own terms
// ("database is locked", "attempt to write a readonly database"); the operator is
// told what happened to the file and what to do. Reasons that are not about the
// file (a refused value, a constraint) keep their own words.
namespace PlainErrors {

// The SQLite result code (extended or primary) and its message, in plain words.
QString sqliteReason(int extendedCode, const QString& message);
// Any exception: SQLite's in plain words, others by their own text.
QString reason(const std::exception& e);
// True when `e` says something about the database file or its disk (locked,
// read-only, full, unreadable, not a database, damaged) rather than about data.
bool aboutTheFile(const std::exception& e);

}  // namespace PlainErrors
