#pragma once

#include <QString>

// Where the program keeps its files. Everything hangs off the user's standard
// folders, so a different HOME gives a completely separate installation.
namespace Paths {

QString documentsDir();
QString downloadsDir();
// <Documents>/databases/BrevaneDB.db
QString databaseFile();
// The settings file: preferences and password hashes.
QString settingsFile();

// `path` made absolute against the working folder, as the file system reads it
// (a leading ":" is part of a name here, not a Qt resource).
QString absolute(const QString& path);

// Creates `dir` and its parents when missing; false when that is impossible.
bool ensureDir(const QString& dir, QString* error = nullptr);

}  // namespace Paths
