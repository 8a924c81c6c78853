#pragma once

#include <QString>

// Prepares the SQLite library for this program before its first use: no memory
// statistics (they cost a lock around every allocation and nothing reads them),
// then the library started. Returns an empty text, or why the library cannot be used.
QString prepareSqliteEngine();
