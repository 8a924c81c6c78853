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
DatabaseStart startDatabase(CommonProvider& provider);
