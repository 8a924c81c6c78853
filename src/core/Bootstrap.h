#pragma once

#include <QString>

class CommonProvider;

// The data side of the program's start: open the database file, and when no file
// was there, create the tables and the seed rows.
struct DatabaseStart {
    bool ok = false;
    bool created = false;  // this start made a new database
    QString path;
    QString error;  // why it failed, in plain words
};

DatabaseStart startDatabase(CommonProvider& provider, const QString& path);

// Brings the database file at `path`, when there is one, up to the current schema
// on a connection of its own, so that a long migration can run off the interface
// thread before startDatabase opens it. Returns an empty text, or why the file
// cannot be used (startDatabase says the same when it is called).
QString bringFileUpToDate(const QString& path);
DatabaseStart startDatabase(CommonProvider& provider);
