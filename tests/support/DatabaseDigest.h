#pragma once

#include <QByteArray>
#include <QString>

// What a database file holds, as one digest: the name of every table and every
// value of every row in row order, with its type (of the audit log's entries, all
// but their moment and hash). Two files with equal digests hold the same data.
struct DatabaseDigest {
    QString problem;  // empty when SQLite reads the file and finds it undamaged
    QByteArray digest;
};

// Reads `path` without changing it (a file that needs recovery first is a problem).
DatabaseDigest databaseDigest(const QString& path);
