#pragma once

#include <QString>
#include <QStringList>

// The four tables. Table and column names used in statements come from here only,
// never from what an operator typed or a file supplied.
namespace Schema {

inline const QString Users = QStringLiteral("Users");
inline const QString Questionnaire = QStringLiteral("Questionnaire");
inline const QString Criteria = QStringLiteral("Criteria");
inline const QString Bataliyan = QStringLiteral("Bataliyan");

// Tables in the order in which a new database creates them.
const QStringList& tables();

// Columns after `id`, in table order.
const QStringList& columns(const QString& table);

bool isTable(const QString& table);
bool isColumn(const QString& table, const QString& column);

// CREATE TABLE statement: `id INTEGER PRIMARY KEY`, then every column as TEXT.
QString createStatement(const QString& table);

}  // namespace Schema
