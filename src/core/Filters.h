#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "Records.h"

// Narrowing loaded soldiers by battalion, company, rank, service and category, for
// the query calculator and the charts. Pure functions: lists in, lists out, in the
// order of the input. Every comparison is exact (case and blanks count), and a
// selection equal to its heading entry restricts nothing.
namespace Filters {

inline const QString BnHeading = QStringLiteral("Bn");
inline const QString CoyHeading = QStringLiteral("COY/SQN/BTY");
inline const QString RankHeading = QStringLiteral("RANK");
inline const QString ServiceHeading = QStringLiteral("SERVICE");
inline const QString CriteriaHeading = QStringLiteral("CRITERIA");

// The particulars of the calculator's cascade, in its order.
enum class Level { Battalion, Company, Rank, Service };

// One selection per particular; each starts at its heading entry.
struct Selections {
    QString bn = BnHeading;
    QString coy = CoyHeading;
    QString rank = RankHeading;
    QString service = ServiceHeading;
};

// The soldiers whose `field` equals `value`; all of them when `value` is `heading`.
UserList keepEqual(const UserList& users, Text UsersModal::*field, const QString& value,
                   const QString& heading);

// The soldiers of battalion `bn`, exactly (no heading entry: the charts' battalion).
UserList inBattalion(const UserList& users, const QString& bn);

// Whether `category` is one of the parts of `label` split at "-".
bool hasPart(QStringView label, QStringView category);

// Whether the self-evaluation label or the review band of `user` bears `category`.
bool bearsCategory(const UsersModal& user, const QString& category);

// The soldiers that bear `category`; all of them when it is "CRITERIA".
UserList keepCategory(const UserList& users, const QString& category);

// The soldiers that match every selection up to and including `upTo`.
UserList matching(const UserList& users, const Selections& selections, Level upTo);

// Each `field` of `users` once, in list order, with `heading` in front.
QStringList choices(const UserList& users, Text UsersModal::*field, const QString& heading);

}  // namespace Filters
