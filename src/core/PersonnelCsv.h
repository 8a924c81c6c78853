#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ExportFiles.h"
#include "Records.h"

struct sqlite3;

// The personnel file: a header row, then 20 cells per soldier. The import reads
// the columns back by position.
namespace PersonnelCsv {

// Fixed end of every personnel file name; the import looks for it.
inline const QString FileEnding = QStringLiteral("BREVANEAll-USERS.csv");

const QStringList& headers();
// "EXAM NOT GIVEN", "EXAM APPEARED", "EXAM LEFT IN MID WAY" for "0", "1", "2"; else "".
QString statusWords(const QString& examStatus);
QStringList row(const UsersModal& soldier);
QList<QStringList> table(const UserList& soldiers);

// The whole file of `soldiers`, written as it is made.
void write(ExportFiles::Writer& out, const UserList& soldiers);
// The file of every `Users` row in id order, read row by row from the database:
// the same bytes as write() gives for the records of those rows, with memory that
// does not grow with the number of soldiers. A failed read ends it through
// out.fail(). Returns the number of soldiers' rows read.
qint64 writeFromDatabase(ExportFiles::Writer& out, sqlite3* database);

}  // namespace PersonnelCsv

// One soldier's answers: QUESTION and ANSWER per answered question.
namespace ResultCsv {

QList<QStringList> table(const QList<Questiondata>& answers);

}  // namespace ResultCsv
