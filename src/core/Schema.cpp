/*
 * Answers questions about the database layout from fixed names. The column lists, the name checks
 * and the CREATE TABLE text all read one map, so they cannot drift apart. tables() keeps a list of
 * its own because a hash has no fixed order, so a new table has to be added in both places.
 */
#include "Schema.h"

#include <QHash>

namespace Schema {

namespace {

const QHash<QString, QStringList>& columnMap() {
    static const QHash<QString, QStringList> map{
        {Users,
         {"rank",       "name",       "coy_sqn_bty",   "bn",        "service",        "dt_of_indn",
          "med_cat",    "leave",      "marital_staus", "army_no",   "suggestion",     "score",
          "ExamStatus", "answerlist", "isjcoreview",   "jcoreview", "jcoanswervalue", "loanstatus",
          "loancount",  "simcount",   "simcardstatus"}},
        {Questionnaire,
         {"question", "labela", "labelb", "labelc", "labeld", "valuea", "valueb", "valuec",
          "valued"}},
        {Criteria, {"name", "firstvalue", "secondvalue"}},
        {Bataliyan, {"bnname", "postedstr"}},
    };
    return map;
}

}  // namespace

const QStringList& tables() {
    static const QStringList list{Users, Questionnaire, Criteria, Bataliyan};
    return list;
}

const QStringList& columns(const QString& table) {
    // An unknown table gets this shared empty list; it is static so that the returned reference
    // stays valid.
    static const QStringList none;
    const auto it = columnMap().constFind(table);
    return it == columnMap().cend() ? none : *it;
}

bool isTable(const QString& table) {
    return columnMap().contains(table);
}

bool isColumn(const QString& table, const QString& column) {
    // `id` is not in the map, so it is accepted for any table name, even an unknown one.
    return column == QLatin1String("id") || columns(table).contains(column);
}

// Bataliyan gives "CREATE TABLE Bataliyan (id INTEGER PRIMARY KEY, bnname TEXT, postedstr TEXT)".
QString createStatement(const QString& table) {
    QStringList parts{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (const QString& column : columns(table)) {
        parts << column + QStringLiteral(" TEXT");
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, parts.join(QStringLiteral(", ")));
}

}  // namespace Schema
