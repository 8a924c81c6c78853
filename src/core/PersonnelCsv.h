#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Records.h"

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

}  // namespace PersonnelCsv

// One soldier's answers: QUESTION and ANSWER per answered question.
namespace ResultCsv {

QList<QStringList> table(const QList<Questiondata>& answers);

}  // namespace ResultCsv
