#pragma once

#include <SQLiteCpp/Database.h>
#include <QString>
#include <memory>

// Opens the SQLite file of the program: read-write, created when absent (with
// owner-only permissions, since it holds health data), parent folders included.
class DatabaseFactory {
  public:
    // Throws SQLite::Exception or std::runtime_error with a reason the operator can read.
    std::unique_ptr<SQLite::Database> open(const QString& path) const;
};
