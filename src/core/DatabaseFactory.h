#pragma once

#include <SQLiteCpp/Database.h>
#include <QString>
#include <memory>

// Opens an existing SQLite file of the program read-write, by its plain path
// (never as a URI). Creating a new file is startDatabase's work.
class DatabaseFactory {
  public:
    // Throws SQLite::Exception or std::runtime_error with a reason the operator can read.
    std::unique_ptr<SQLite::Database> open(const QString& path) const;
    // The same file read-only, for a connection of its own on another thread: what it
    // reads is the committed state of the file, whatever the program's connection does.
    std::unique_ptr<SQLite::Database> openReadOnly(const QString& path) const;
};
