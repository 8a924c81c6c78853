#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writing export files into a folder without ever replacing an earlier one.
namespace ExportFiles {

// "dd-MM-yyyy-hh-mm-ss" with the hour on the 12-hour clock (01-12), no AM/PM mark.
QString timestamp(const QDateTime& when);

// A text fit to be part of a file name: path separators and control characters
// become "_", so a value typed by an operator cannot point the file elsewhere.
QString safeNamePart(const QString& text);

struct Written {
    bool ok = false;
    QString path;
    QString error;  // plain reason when not ok
};

// Writes `data` to dir/<stem><ending>, creating `dir` when missing. When that name
// is taken, "-2", "-3", ... go just before `ending`. The file appears whole or not
// at all.
Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const QByteArray& data);

}  // namespace ExportFiles
