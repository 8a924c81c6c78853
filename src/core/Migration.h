#pragma once

#include <SQLiteCpp/Database.h>
#include <QString>

// The schema's version, kept in `PRAGMA user_version`. Version 0 is a database of
// the four tables only. Each later version adds tables, indexes or triggers beside
// them; the four tables keep their columns. A start brings an older database up to
// date in one transaction before anything reads it, and refuses a newer one
// without writing to it.
namespace Migration {

// The version this program writes and understands.
int currentVersion();

// The version stored in `database`.
int storedVersion(SQLite::Database& database);

// Why the program must not use a database of `version` (newer than it knows), or
// an empty text when it may.
QString newerRefusal(int version);

// Brings `database` from `from` up to currentVersion(): every step after `from`,
// then the new version recorded. The caller holds a write transaction, so all of
// it is stored, or none. Throws on failure.
void applySteps(SQLite::Database& database, int from);

// Whether `database` holds the table `name`.
bool hasTable(SQLite::Database& database, const QString& name);

}  // namespace Migration
